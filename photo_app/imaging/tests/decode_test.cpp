/*
 * Checks the way from raw file bytes to linear-light float pixels: format detection, orientation,
 * sample access, size limits, PNG metadata and the working image. Small PNGs are assembled in
 * memory, so that chunk order and header sizes are under the test's control; larger pictures come
 * from make_with_convert. decode_image yields stored pixels with their profile and metadata,
 * convert_to_working_image turns those into three floats per pixel, and decode_photo covers both
 * steps. Later tests run the same bytes through both routes and demand identical floats.
 */
#include <gtest/gtest.h>

#include <thread>
#include <zlib.h>

#include <cmath>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/load.h"
#include "photo_app/imaging/samples.h"
#include "photo_app/imaging/tests/fixtures.h"
#include "photo_app/imaging/working_image.h"

namespace photo_app::imaging {
namespace {

using testing::ByteWriter;

std::optional<ImageFormat> sniff(const std::string& s) {
  return sniff_format(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Builds a lone ISO media file-type box. Its size field counts itself, the type, the major brand
// and the minor version, 16 bytes, plus 4 for each compatible brand.
std::string ftyp(const std::string& major, const std::vector<std::string>& compatible) {
  ByteWriter w;
  w.u32(uint32_t(16 + 4 * compatible.size())).str("ftyp").str(major).u32(0);
  for (const auto& c : compatible) w.str(c);
  return std::string(w.bytes.begin(), w.bytes.end());
}

TEST(ImagingSniff, Signatures) {
  struct Case {
    std::string bytes;
    std::optional<ImageFormat> format;
  };
  // Signatures with zero bytes inside are given an explicit length, because a plain literal would
  // end at the first zero. The two BM entries are 15 and 14 bytes long and pin the shortest input
  // accepted as BMP.
  const Case cases[] = {
      {std::string("\x89PNG\r\n\x1a\n", 8), ImageFormat::Png},
      {"\xff\xd8\xff", ImageFormat::Jpeg},
      {"\xff\xd8", std::nullopt},
      {std::string("II\x2a\0", 4), ImageFormat::Tiff},
      {std::string("MM\0\x2b", 4), ImageFormat::Tiff},
      {std::string("RIFF\x10\0\0\0WEBPVP8L", 16), ImageFormat::WebP},
      {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), std::nullopt},
      {"GIF89a", ImageFormat::Gif},
      {"BM0123456789abc", ImageFormat::Bmp},
      {"BM0123456789ab", std::nullopt},
      {"\x76\x2f\x31\x01", ImageFormat::OpenExr},
      {"#?RADIANCE\n", ImageFormat::Hdr},
      {"#?RGBE", ImageFormat::Hdr},
      {"8BPS", ImageFormat::Psd},
      {ftyp("heic", {}), ImageFormat::Heif},
      {ftyp("avif", {"mif1"}), ImageFormat::Heif},
      {ftyp("avif", {"avif"}), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.format) << c.bytes;
}

TEST(ImagingSniff, ExtensionsAndContentOrder) {
  EXPECT_EQ(format_from_extension("JPG"), ImageFormat::Jpeg);
  EXPECT_EQ(format_from_extension("tga"), ImageFormat::Tga);
  EXPECT_EQ(format_from_extension("avci"), ImageFormat::Heif);
  EXPECT_EQ(format_from_extension("psb"), ImageFormat::Psd);
  EXPECT_FALSE(format_from_extension("raw"));
  // Content wins over the extension: a PNG named .jpg decodes as PNG.
  auto png = testing::read_file(testing::make_with_convert("content.png", "-size 3x2 xc:white"));
  auto photo = decode_photo(png, "jpg", std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->format, ImageFormat::Png);
}

// A grey picture whose pixels hold their own index, so a moved pixel can be recognised by its
// value. Indexes wrap above 255, so values are unique only up to 256 pixels.
PixelImage numbered(uint32_t w, uint32_t h) {
  PixelImage p;
  p.width = w, p.height = h, p.model = ColorModel::Gray;
  std::vector<uint8_t> v(size_t(w) * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i);
  p.samples = v;
  return p;
}

TEST(ImagingOrient, EveryOrientation) {
  // Source 3 x 2:  0 1 2 / 3 4 5
  const std::vector<std::vector<uint8_t>> expected = {
      {0, 1, 2, 3, 4, 5},  // 1
      {2, 1, 0, 5, 4, 3},  // 2
      {5, 4, 3, 2, 1, 0},  // 3
      {3, 4, 5, 0, 1, 2},  // 4
      {0, 3, 1, 4, 2, 5},  // 5
      {3, 0, 4, 1, 5, 2},  // 6
      {5, 2, 4, 1, 3, 0},  // 7
      {2, 5, 1, 4, 0, 3},  // 8
  };
  // Orientations 5 to 8 swap the sides, so 3 x 2 becomes 2 x 3. Under 6, a quarter turn clockwise,
  // the first output row is 3, 0: the left column read from the bottom up.
  for (int o = 1; o <= 8; ++o) {
    PixelImage out = orient(numbered(3, 2), o);
    EXPECT_EQ(out.width, o >= 5 ? 2u : 3u) << o;
    EXPECT_EQ(std::get<0>(out.samples), expected[size_t(o - 1)]) << o;
  }
}

TEST(ImagingSamples, ReadWriteAndLimits) {
  Samples s = std::vector<uint8_t>{0, 128, 255};
  EXPECT_FLOAT_EQ(read_sample(s, 1), 128.0f / 255.0f);
  // Over-range input must saturate: 2.0 scales to 510.5 and is clamped to 255 instead of wrapping
  // in the 8-bit cast.
  write_sample(s, 0, 2.0f);
  EXPECT_EQ(std::get<0>(s)[0], 255);
  Samples h = std::vector<Half>(2);
  write_sample(h, 0, 0.333f);
  // Halves between 0.25 and 0.5 are 2^-12 apart, so rounding moves the value by at most about
  // 0.00012, inside the tolerance.
  EXPECT_NEAR(read_sample(h, 0), 0.333f, 2e-4f);
  EXPECT_EQ(float_to_half(1.0f), 0x3c00);
  EXPECT_EQ(float_to_half(65504.0f), 0x7bff);
  EXPECT_FLOAT_EQ(half_to_float(0x0001), std::ldexp(1.0f, -24));
  float out[4] = {-1, -1, -1, -1};
  // Four samples are asked for, but only one exists from index 1 on, so the count is 1.
  EXPECT_EQ(samples_to_f32(Samples(std::vector<uint16_t>{0, 65535}), 1, out, 4), 1u);
  EXPECT_FLOAT_EQ(out[0], 65535 * 0.000015259022f);
  // 2^62 samples of 4 bytes are 2^64 bytes, which wraps to 0 in 64 bits. A comparison with the
  // limit alone would let this through, so the case exercises the overflow check.
  auto big = alloc_samples(SampleKind::F32, uint64_t(1) << 62, 17179869184ull);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().message(), "the image is too large: decoded pixels exceed the memory limit");
}

// The signature and an IHDR chunk for 8-bit RGB, with nothing after it. As there is no image data,
// the size errors expected from it can only come from the header. The 13 counts the chunk's data
// without its type, while the checksum covers both.
std::vector<uint8_t> png_header_only(uint32_t w, uint32_t h) {
  ByteWriter png;
  png.str("\x89PNG\r\n\x1a\n");
  ByteWriter ihdr;
  ihdr.str("IHDR").u32(w).u32(h).u8(8).u8(2).u8(0).u8(0).u8(0);
  png.u32(13).raw(ihdr.bytes).u32(uint32_t(crc32(0, ihdr.bytes.data(), uInt(ihdr.size()))));
  return png.bytes;
}

// The first picture has few pixels but one very long side. The second has much shorter sides but
// 2.5 billion pixels, so each of the two limits is reached on its own, as the differing messages
// show.
TEST(ImagingLimits, PngSizesAreRefusedBeforeDecoding) {
  auto wide = decode_photo(png_header_only(300001, 1), "png", std::nullopt);
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error().message(), "the picture could not be read: the image is too large: one side is longer than allowed");
  auto many = decode_photo(png_header_only(50000, 50000), "png", std::nullopt);
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error().message(), "the picture could not be read: the image is too large: more pixels than allowed");
}

// A 2 x 1 RGB PNG whose ancillary chunks sit before or after its image data.
struct PngChunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Writes length, type, data and checksum. The length leaves out the four type bytes, but the
// checksum includes them, which is why type and data are gathered in one buffer first.
void put_png_chunk(ByteWriter& png, const PngChunk& chunk) {
  ByteWriter body;
  body.str(chunk.type).raw(chunk.data);
  png.u32(uint32_t(chunk.data.size())).raw(body.bytes).u32(uint32_t(crc32(0, body.bytes.data(), uInt(body.size()))));
}

// The header has to come first and IEND last; the caller's chunks go on either side of the single
// IDAT, in the order given.
std::vector<uint8_t> png_with_chunks(const std::vector<PngChunk>& before, const std::vector<PngChunk>& after) {
  ByteWriter png;
  png.str("\x89PNG\r\n\x1a\n");
  ByteWriter ihdr;
  ihdr.u32(2).u32(1).u8(8).u8(2).u8(0).u8(0).u8(0);
  put_png_chunk(png, {"IHDR", ihdr.bytes});
  for (const auto& c : before) put_png_chunk(png, c);
  const uint8_t row[] = {0, 10, 20, 30, 40, 50, 60};  // filter byte, then two pixels
  // compressBound gives room for the worst case. compress then stores the real length in
  // idat_size, and the buffer is cut to it so that no unused bytes end up in the chunk.
  std::vector<uint8_t> idat(compressBound(sizeof row));
  uLongf idat_size = idat.size();
  compress(idat.data(), &idat_size, row, sizeof row);
  idat.resize(idat_size);
  put_png_chunk(png, {"IDAT", idat});
  for (const auto& c : after) put_png_chunk(png, c);
  put_png_chunk(png, {"IEND", {}});
  return png.bytes;
}

PngChunk xmp_chunk(const std::string& packet) {
  ByteWriter itxt;
  // The five zeros are the end of the keyword, the compression flag and method (uncompressed), and
  // the ends of an empty language tag and an empty translated keyword. The packet must follow
  // directly.
  itxt.str("XML:com.adobe.xmp").u8(0).u8(0).u8(0).u8(0).u8(0).str(packet);
  return {"iTXt", itxt.bytes};
}

// A little-endian TIFF block holding only an orientation.
PngChunk exif_chunk(uint16_t orientation) {
  ByteWriter exif;
  // Has to be set before the first number is written, since the II mark promises little-endian
  // values.
  exif.little = true;
  // After the 8-byte header comes a directory with one entry: tag 0x0112, type 3 (16-bit), count
  // 1. The value fills two of the entry's four value bytes, so a zero pads it, and the last zero
  // says that no directory follows.
  exif.str("II").u16(42).u32(8).u16(1).u16(0x0112).u16(3).u32(1).u16(orientation).u16(0).u32(0);
  return {"eXIf", exif.bytes};
}

TEST(ImagingMetadata, PngBlocksBeforeAndAfterTheImageData) {
  const std::string first = "<x:xmpmeta>first</x:xmpmeta>", second = "<x:xmpmeta>second</x:xmpmeta>";
  struct Case {
    const char* what;
    std::vector<PngChunk> before, after;
    uint64_t max_metadata;
    std::optional<std::string> xmp;
    bool exif;
  };
  // The first packet is 28 bytes long, so the limit of 16 drops it while the picture itself still
  // has to decode. The large limit keeps size out of the other cases.
  const Case cases[] = {
      {"both after", {}, {exif_chunk(6), xmp_chunk(first)}, 67108864, first, true},
      {"both before", {exif_chunk(6), xmp_chunk(first)}, {}, 67108864, first, true},
      {"the earlier XMP wins", {xmp_chunk(first)}, {xmp_chunk(second)}, 67108864, first, false},
      {"an oversized XMP after is dropped", {}, {xmp_chunk(first)}, 16, std::nullopt, false},
      {"an oversized XMP before is dropped", {xmp_chunk(first)}, {}, 16, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto bytes = png_with_chunks(c.before, c.after);
    LoadLimits limits;
    limits.max_metadata = c.max_metadata;
    auto d = decode_image(bytes.data(), bytes.size(), ImageFormat::Png, limits);
    ASSERT_TRUE(d) << c.what << ": " << d.error().message();
    if (c.xmp) {
      ASSERT_TRUE(d->xmp) << c.what;
      EXPECT_EQ(std::string(d->xmp->begin(), d->xmp->end()), *c.xmp) << c.what;
    } else {
      EXPECT_FALSE(d->xmp) << c.what;
    }
    EXPECT_EQ(bool(d->exif), c.exif) << c.what;
    if (c.exif) {
      // Orientation 6 from the block was applied and then reset.
      EXPECT_EQ(d->pixels.width, 1u) << c.what;
      EXPECT_EQ(d->pixels.height, 2u) << c.what;
      EXPECT_EQ(read_exif(*d->exif)->orientation, 1) << c.what;
    } else {
      EXPECT_EQ(d->pixels.width, 2u) << c.what;
    }
  }
}

// The factor is the longer side divided by the wanted one, rounded up, so the result never exceeds
// the request: 6000 / 1024 is 5.86 and gives 6, while 2561 / 2560 already gives 2. Smaller
// pictures are not enlarged, and no wanted side means 1.
TEST(ImagingWorkingImage, ReductionFactors) {
  EXPECT_EQ(reduction_factor(6000, 4000, 1024), 6u);
  EXPECT_EQ(reduction_factor(2560, 1000, 2560), 1u);
  EXPECT_EQ(reduction_factor(2561, 1000, 2560), 2u);
  EXPECT_EQ(reduction_factor(800, 600, 1024), 1u);
  EXPECT_EQ(reduction_factor(6000, 4000, std::nullopt), 1u);
}

TEST(ImagingWorkingImage, EdgeBlocksAverageWhatTheyCover) {
  // 7 x 5 grey: rows alternate 0 and 255; factor 3 gives 3 x 2.
  PixelImage p;
  p.width = 7, p.height = 5, p.model = ColorModel::Gray;
  std::vector<uint8_t> v;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) v.push_back(y % 2 ? 255 : 0);
  p.samples = v;
  // The last argument is the longest side wanted, not the factor. Here 7 / 3 rounds up to a factor
  // of 3, and the partial blocks at the right and bottom make the result 3 x 2.
  auto img = convert_to_working_image(p, std::nullopt, 3);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 3u);
  EXPECT_EQ(img->height, 2u);
  EXPECT_NEAR(img->row(0)[0], 1.0f / 3.0f, 1e-6f);  // rows 0..2: one of three is white
  EXPECT_NEAR(img->row(1)[0], 0.5f, 1e-6f);         // rows 3..4: one of two
  // Index 6 is the first channel of the third pixel, as a row holds three floats per pixel even
  // for a grey source. Dividing by a full block of nine here would darken the edge.
  EXPECT_NEAR(img->row(1)[6], 0.5f, 1e-6f);         // the last column block covers one column
}

TEST(ImagingWorkingImage, PixelValues) {
  PixelImage p;
  p.width = 2, p.height = 1, p.model = ColorModel::Rgb, p.has_alpha = true;
  p.samples = std::vector<uint8_t>{255, 128, 0, 255, 0, 0, 0, 128};
  auto img = convert_to_working_image(p, std::nullopt, std::nullopt);
  ASSERT_TRUE(img);
  EXPECT_FLOAT_EQ(img->row(0)[0], 1.0f);
  // 128 / 255 is 0.502 as stored, and the sRGB curve takes it to 0.2159 in linear light.
  EXPECT_NEAR(img->row(0)[1], 0.2158605f, 1e-6f);
  EXPECT_FLOAT_EQ(img->row(0)[2], 0.0f);
  // The second pixel is black at alpha 128 / 255. Laid over white in the encoded values it becomes
  // 0.498, which decodes to 0.2122; blending in linear light would give 0.498 instead.
  EXPECT_NEAR(img->row(0)[3], 0.2122f, 5e-4f);

  // 16-bit values below 0 after a conversion become 0; floats above 1 stay.
  PixelImage f;
  f.width = 1, f.height = 1, f.model = ColorModel::Rgb;
  f.samples = std::vector<float>{2.0f, -1.0f, 0.5f};
  auto fi = convert_to_working_image(f, std::nullopt, std::nullopt);
  ASSERT_TRUE(fi);
  EXPECT_GT(fi->row(0)[0], 1.0f);
  EXPECT_EQ(fi->row(0)[1], 0.0f);
}

TEST(ImagingWorkingImage, DisplayP3ProfileIsConverted) {
  PixelImage p;
  p.width = 1, p.height = 1, p.model = ColorModel::Rgb;
  p.samples = std::vector<uint16_t>{0, 65535, 0};
  const auto& icc = *photo_app::color::display_p3()->icc();
  auto img = convert_to_working_image(p, Bytes(icc.begin(), icc.end()), std::nullopt);
  ASSERT_TRUE(img);
  // P3 green lies outside sRGB: red goes negative (clamped to 0), green above 1.
  EXPECT_EQ(img->row(0)[0], 0.0f);
  EXPECT_GT(img->row(0)[1], 1.0f);
  // A grey picture ignores its profile.
  PixelImage g;
  g.width = 1, g.height = 1, g.model = ColorModel::Gray;
  // 32896 is 128 * 257, the 16-bit form of the 8-bit grey 128, so the expected value is plain sRGB
  // decoding without the P3 profile.
  g.samples = std::vector<uint16_t>{32896};
  auto gi = convert_to_working_image(g, Bytes(icc.begin(), icc.end()), std::nullopt);
  ASSERT_TRUE(gi);
  EXPECT_NEAR(gi->row(0)[0], srgb_decode(32896 / 65535.0f), 1e-6f);
}

TEST(ImagingWorkingImage, CmykAndLab) {
  PixelImage c;
  c.width = 2, c.height = 1, c.model = ColorModel::Cmyk;
  // Ink values are stored inverted: 255 means no ink and 0 full ink. The second pixel differs only
  // in its last channel, black.
  c.samples = std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 0};  // no ink; full black
  auto ci = convert_to_working_image(c, std::nullopt, std::nullopt);
  ASSERT_TRUE(ci);
  EXPECT_NEAR(ci->row(0)[0], 1.0f, 0.01f);
  EXPECT_LT(ci->row(0)[3], 0.05f);

  PixelImage l;
  l.width = 1, l.height = 1, l.model = ColorModel::Lab;
  l.samples = std::vector<uint8_t>{255, 128, 128};  // L 100, a 0, b 0
  auto li = convert_to_working_image(l, std::nullopt, std::nullopt);
  ASSERT_TRUE(li);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(li->row(0)[k], 1.0f, 0.02f);
}

TEST(ImagingWorkingImage, RowsConvertedBesideTheDecoderMatchOnePass) {
  auto path = testing::make_with_convert("stream.jpg", "-size 1000x700 plasma:fractal -quality 90");
  auto bytes = testing::read_file(path);
  // Runs once at full size and once reduced. For 400, 1000 / 400 rounds up to a factor of 3, which
  // divides neither side evenly, so partial edge blocks are compared too.
  for (std::optional<uint32_t> side : {std::optional<uint32_t>(), std::optional<uint32_t>(400)}) {
    auto streamed = decode_photo(bytes, "jpg", side);
    ASSERT_TRUE(streamed) << streamed.error().message();
    auto decoded = decode_image(bytes.data(), bytes.size(), ImageFormat::Jpeg, LoadLimits{});
    ASSERT_TRUE(decoded);
    auto one_pass = convert_to_working_image(decoded->pixels, decoded->icc, side);
    ASSERT_TRUE(one_pass);
    EXPECT_EQ(streamed->image.width, one_pass->width);
    EXPECT_EQ(streamed->image.height, one_pass->height);
    // Compares the floats exactly, so both routes must do the same arithmetic in the same order; a
    // tolerance would hide differences where bands of rows meet.
    EXPECT_TRUE(streamed->image.pixels == one_pass->pixels) << "max side " << side.value_or(0);
  }
}

TEST(ImagingWorkingImage, RowsConvertedOnDemandMatchAWholeLoad) {
  // Converted in uneven ranges from several threads, each range's decoded
  // rows given back at once, the rows are those of a whole load; the JPEG is
  // turned by its EXIF orientation first.
  auto jpeg = testing::make_with_convert("rows.jpg", "-size 640x480 plasma:fractal -orient RightTop -quality 90");
  auto png = testing::make_with_convert("rows.png", "-size 300x200 gradient:red-blue");
  for (const auto& [path, ext] : {std::pair{jpeg, "jpg"}, std::pair{png, "png"}}) {
    SCOPED_TRACE(ext);
    auto bytes = testing::read_file(path);
    auto whole = decode_photo(bytes, ext, std::nullopt);
    ASSERT_TRUE(whole) << whole.error().message();
    auto load = RowLoad::decode(bytes, ext);
    ASSERT_TRUE(load) << load.error().message();
    ASSERT_EQ(load->width(), whole->image.width);
    ASSERT_EQ(load->height(), whole->image.height);
    FloatImage rows(load->width(), load->height());
    std::vector<std::thread> threads;
    // The cuts include the single rows 7 and 100 and stay below the smaller height, 200.
    // Neighbouring ranges share no row, so the threads write to separate parts of the same image
    // without a lock.
    const uint32_t cuts[] = {0, 7, 8, 100, 101, 155, load->height()};
    for (size_t k = 0; k + 1 < std::size(cuts); ++k)
      threads.emplace_back([&, k] { load->convert_rows(rows, cuts[k], cuts[k + 1]); });
    // All threads must be done before the pixels are compared, and before load and rows, which
    // they hold by reference, go out of scope.
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(rows.pixels == whole->image.pixels);
  }
}

TEST(ImagingWorkingImage, ReducedJpegAveragesInLinearLight) {
  // Alternating black and white pixels: the linear average is about 0.5,
  // where an average of the encoded values would give about 0.21.
  auto path = testing::make_with_convert("fine.jpg", "-size 1600x1200 pattern:gray50 -quality 98");
  auto bytes = testing::read_file(path);
  auto reduced = decode_photo(bytes, "jpg", 200);  // factor 8
  ASSERT_TRUE(reduced) << reduced.error().message();
  EXPECT_EQ(reduced->image.width, 200u);
  EXPECT_EQ(reduced->image.height, 150u);
  EXPECT_EQ(reduced->full_width, 1600u);
  auto decoded = decode_image(bytes.data(), bytes.size(), ImageFormat::Jpeg, LoadLimits{});
  ASSERT_TRUE(decoded);
  auto one_pass = convert_to_working_image(decoded->pixels, decoded->icc, 200);
  ASSERT_TRUE(one_pass);
  // The exact match covers the route, and the mean below covers the colour space: its tolerance of
  // 0.05 around 0.5 clearly excludes the 0.21 of encoded averaging.
  EXPECT_TRUE(reduced->image.pixels == one_pass->pixels);
  double sum = 0;
  for (float v : reduced->image.pixels) sum += v;
  EXPECT_NEAR(sum / double(reduced->image.pixels.size()), 0.5, 0.05);
}

}  // namespace
}  // namespace photo_app::imaging
