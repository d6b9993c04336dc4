// Image writing: every format read back by our decoders and by outside tools,
// the byte layout of JPEG segments and WebP chunks, and every failure text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "photo_app/color/color_space.h"
#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/samples.h"
#include "photo_app/imaging/tests/fixtures.h"

namespace photo_app::imaging {
namespace {

using testing::ByteWriter;
using testing::run_output;
using testing::write_file;

// A picture whose every sample differs a little from its neighbours, with
// alpha running from clear to opaque.
PixelImage picture(uint32_t w, uint32_t h, ColorModel model, bool alpha, SampleKind kind) {
  PixelImage image;
  image.width = w;
  image.height = h;
  image.model = model;
  image.has_alpha = alpha;
  const size_t n = image.channels();
  // The sample count is multiplied in 64 bits, so a large width and height cannot overflow a
  // 32-bit product. A 0 x 0 picture allocates no samples, and the loops below never run for it.
  image.samples = alloc_samples(kind, uint64_t(w) * h * n, ~0ull).value();
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (size_t c = 0; c < n; ++c) {
        const size_t i = (size_t(y) * w + x) * n + c;
        // Channel 0 rises along x, channel 1 along y, and a later one along the diagonal, so
        // swapped channels or axes show up as wrong values. In a 37 x 23 picture pixel (9, 11)
        // holds 9/36 = 0.25, 11/22 = 0.5 and 20/58. The divisors are held at 1 or more because a
        // one-pixel side would otherwise divide by zero.
        float v = c == 0 ? float(x) / float(std::max(w - 1, 1u))
                  : c == 1 ? float(y) / float(std::max(h - 1, 1u))
                           : float(x + y) / float(std::max(w + h - 2, 1u));
        // Alpha replaces whatever ramp the last channel got above. The divisor is the largest x *
        // 3 + y in the picture, so the bottom right pixel is exactly opaque: in 3 x 2 that is (2 *
        // 3 + 1) / (9 + 2 - 4) = 1.
        if (alpha && c == n - 1) v = float(x * 3 + y) / float(std::max(w * 3 + h - 4, 1u));
        write_sample(image.samples, i, v);
      }
  return image;
}

// Samples are interleaved row by row, and read_sample gives a float whatever the stored kind, so
// pictures of different depths can be compared. A stored 8-bit 200 is compared as 200/255.
float sample(const PixelImage& image, uint32_t x, uint32_t y, size_t channel) {
  return read_sample(image.samples, (size_t(y) * image.width + x) * image.channels() + channel);
}

// Compares the colours (gray against each of R, G, B) and, when both carry
// it, the alpha of two pictures of one size.
void expect_same_picture(const PixelImage& want, const PixelImage& got, float tolerance, const std::string& what) {
  // The loops below index both pictures with the wanted size, so a mismatch has to stop here. A
  // fatal assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  float worst = 0;
  for (uint32_t y = 0; y < want.height; ++y)
    for (uint32_t x = 0; x < want.width; ++x) {
      // The loop follows the decoded picture's channels. Gray that comes back as RGB is therefore
      // checked three times against the one gray channel, which also proves that R, G and B agree.
      for (size_t c = 0; c < got.color_channels(); ++c) {
        const size_t from = want.color_channels() == 1 ? 0 : std::min(c, want.color_channels() - 1);
        worst = std::max(worst, std::fabs(sample(got, x, y, c) - sample(want, x, y, from)));
      }
      if (want.has_alpha && got.has_alpha)
        worst = std::max(worst, std::fabs(sample(got, x, y, got.channels() - 1) - sample(want, x, y, want.channels() - 1)));
    }
  // Only the largest difference is tested, after the loops, so a bad picture reports one failure
  // with its label and not one for each sample.
  EXPECT_LE(worst, tolerance) << what;
}

// A fatal gtest assertion cannot be used in a function that returns a value, so a failed decode is
// recorded and an empty image is returned. Tests that index the result check its size or channels
// first where that matters.
DecodedImage decode(const Bytes& bytes, ImageFormat format) {
  auto decoded = decode_image(bytes.data(), bytes.size(), format, LoadLimits{});
  EXPECT_TRUE(decoded.ok()) << (decoded.ok() ? "" : decoded.error().message());
  return decoded.ok() ? std::move(decoded.value()) : DecodedImage{};
}

// As with decode, a failure is recorded and the test continues, here with empty bytes.
Bytes encode(const PixelImage& image, ImageFormat format, const EncodeOptions& options = {}) {
  auto bytes = encode_image(image, format, options);
  EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error().message());
  return bytes.ok() ? std::move(bytes.value()) : Bytes{};
}

// Success gives a fixed text instead of an empty string, so one string comparison covers both
// refused and accepted requests.
std::string error_of(const PixelImage& image, ImageFormat format, const EncodeOptions& options = {}) {
  auto bytes = encode_image(image, format, options);
  return bytes.ok() ? "(written)" : bytes.error().message();
}

Bytes srgb_profile() { return *photo_app::color::srgb()->icc(); }
Bytes p3_profile() { return *photo_app::color::display_p3()->icc(); }

// A little-endian EXIF block: Orientation, Make and optionally a long
// ImageDescription that pads the block to `size` bytes.
Bytes exif_block(uint16_t orientation, size_t size = 0) {
  ByteWriter w;
  // The byte order must be set before the first number is written, since it has to match the "II"
  // mark.
  w.little = true;
  const uint16_t entries = size ? 3 : 2;
  // Offset of the first byte after the directory: 8 header bytes, a 2-byte count, 12 bytes an
  // entry and a 4-byte link. Three entries give 8 + 2 + 36 + 4 = 50.
  const uint32_t data_at = 8 + 2 + entries * 12 + 4;
  w.str("II").u16(42).u32(8).u16(entries);
  // Three letters and the NUL make 4 bytes, which is the most an entry can hold without an offset.
  w.u16(271).u16(2).u32(4).str("Cam").u8(0);  // Make, in the entry itself
  // One 16-bit value fills half of the 4-byte value field; the second u16 pads the rest.
  w.u16(274).u16(3).u32(1).u16(orientation).u16(0);
  // The padding takes up what the directory leaves, so the block is exactly `size` bytes long:
  // 65527 gives 65477 bytes of description after the first 50. Callers pass either 0 or a size
  // above 50, because one byte of the padding is the closing NUL.
  const size_t padding = size > data_at ? size - data_at : 0;
  if (size) w.u16(270).u16(2).u32(uint32_t(padding)).u32(data_at);
  // A zero link ends the chain of directories.
  w.u32(0);
  if (size) {
    w.bytes.insert(w.bytes.end(), padding - 1, 'x');
    w.u8(0);
  }
  return w.bytes;
}

struct Segment {
  uint8_t marker;
  Bytes data;  // without the marker and length
};

// The segments from SOI up to and including SOS.
std::vector<Segment> jpeg_segments(const Bytes& jpeg) {
  std::vector<Segment> out;
  // SOI is a bare marker of two bytes with no length, so the walk starts behind it.
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
    // The big-endian length counts its own two bytes but not the marker. The payload thus runs
    // from at + 4 to at + 2 + length, and the next marker follows directly.
    const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    out.push_back({jpeg[at + 1], Bytes(jpeg.begin() + at + 4, jpeg.begin() + at + 2 + length)});
    // Entropy-coded data follows SOS and has no length field, so the walk cannot go further.
    if (jpeg[at + 1] == 0xda) break;
    at += 2 + length;
  }
  return out;
}

// The length comes from the string_view, so prefixes with NUL bytes inside compare in full. The
// size test comes first because memcmp would read past shorter data.
bool starts_with(const Bytes& data, std::string_view prefix) {
  return data.size() >= prefix.size() && std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

struct Chunk {
  std::string id;
  Bytes data;
};

std::vector<Chunk> webp_chunks(const Bytes& webp) {
  std::vector<Chunk> out;
  // The first 12 bytes are "RIFF", the file size and "WEBP"; chunks start after them.
  for (size_t at = 12; at + 8 <= webp.size();) {
    const uint32_t size = uint32_t(webp[at + 4]) | uint32_t(webp[at + 5]) << 8 | uint32_t(webp[at + 6]) << 16 |
                          uint32_t(webp[at + 7]) << 24;
    out.push_back({std::string(webp.begin() + at, webp.begin() + at + 4),
                   Bytes(webp.begin() + at + 8, webp.begin() + at + 8 + size)});
    // RIFF pads odd chunks to an even length without counting the pad byte in the size. A 7-byte
    // chunk advances by 8 + 7 + 1 = 16.
    at += 8 + size + (size & 1);
  }
  return out;
}

TEST(ImageEncoding, EveryFormatReadsBackThroughOurDecoders) {
  struct Case {
    ImageFormat format;
    ColorModel model;
    bool alpha;
    SampleKind kind;
    float tolerance;
  };
  // A tolerance of 0 asks for exact samples from lossless storage of integers. Float to PNG may
  // differ by 1e-4: 16-bit steps of about 0.000015 meet that, while 8-bit steps of about 0.0039
  // would not. JPEG and HEIF are lossy and get wider limits.
  const Case cases[] = {
      {ImageFormat::Png, ColorModel::Rgb, false, SampleKind::U8, 0},
      {ImageFormat::Png, ColorModel::Gray, true, SampleKind::U8, 0},
      {ImageFormat::Png, ColorModel::Rgb, true, SampleKind::U16, 0},
      {ImageFormat::Png, ColorModel::Rgb, false, SampleKind::F32, 1e-4f},
      {ImageFormat::Tiff, ColorModel::Rgb, true, SampleKind::U8, 0},
      {ImageFormat::Tiff, ColorModel::Gray, false, SampleKind::U16, 0},
      {ImageFormat::Tiff, ColorModel::Rgb, false, SampleKind::U16, 0},
      {ImageFormat::Jpeg, ColorModel::Rgb, false, SampleKind::U8, 0.04f},
      {ImageFormat::Jpeg, ColorModel::Gray, false, SampleKind::U16, 0.03f},
      {ImageFormat::WebP, ColorModel::Rgb, true, SampleKind::U8, 0},
      {ImageFormat::WebP, ColorModel::Gray, false, SampleKind::U8, 0},
      {ImageFormat::Bmp, ColorModel::Rgb, false, SampleKind::U8, 0},
      {ImageFormat::Bmp, ColorModel::Rgb, true, SampleKind::U8, 0},
      {ImageFormat::Tga, ColorModel::Rgb, true, SampleKind::U8, 0},
      {ImageFormat::Tga, ColorModel::Gray, false, SampleKind::U8, 0},
      {ImageFormat::OpenExr, ColorModel::Rgb, true, SampleKind::F32, 1e-3f},
      {ImageFormat::Heif, ColorModel::Rgb, false, SampleKind::U8, 0.08f},
  };
  for (const auto& c : cases) {
    const std::string what = "format " + std::to_string(int(c.format)) + " model " + std::to_string(int(c.model)) +
                             " alpha " + std::to_string(c.alpha) + " kind " + std::to_string(int(c.kind));
    // The odd width exercises row padding: a 24-bit BMP row of 37 * 3 = 111 bytes has to be filled
    // up to 112.
    const PixelImage image = picture(37, 23, c.model, c.alpha, c.kind);
    const Bytes bytes = encode(image, c.format, {.quality = 95});
    ASSERT_FALSE(bytes.empty()) << what;
    if (c.format != ImageFormat::Tga) {  // TGA has no signature
      EXPECT_EQ(sniff_format(bytes), c.format) << what;
    }
    // The decoder is told the format, so TGA goes through the same path as the formats that can be
    // sniffed.
    const DecodedImage back = decode(bytes, c.format);
    if (c.format != ImageFormat::Heif) {
      EXPECT_EQ(back.pixels.has_alpha, c.alpha) << what;
    }
    expect_same_picture(image, back.pixels, c.tolerance, what);
  }
}

TEST(ImageEncoding, SixteenBitsStayOnlyInPngAndTiff) {
  const PixelImage deep = picture(9, 7, ColorModel::Rgb, false, SampleKind::U16);
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Tiff}) {
    const Bytes bytes = encode(deep, f, {.icc_profile = srgb_profile()});
    EXPECT_EQ(sample_kind(decode(bytes, f).pixels.samples), SampleKind::U16);
    const auto path = write_file(f == ImageFormat::Png ? "deep.png" : "deep.tif", bytes);
    // An outside tool reads the file as well, since a mistake shared by our encoder and decoder
    // would cancel out in the round trip above.
    const std::string verbose = run_output("identify -verbose '" + path.string() + "'");
    EXPECT_NE(verbose.find("Depth: 16-bit"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("Profile-icc"), std::string::npos) << verbose;
  }
  // Deep input to these two formats is reduced to 8 bits and not refused.
  for (ImageFormat f : {ImageFormat::Jpeg, ImageFormat::WebP})
    EXPECT_EQ(sample_kind(decode(encode(deep, f), f).pixels.samples), SampleKind::U8);
}

TEST(ImageEncoding, JpegSegmentsInOrder) {
  const PixelImage image = picture(16, 16, ColorModel::Rgb, false, SampleKind::U8);
  // The block goes in with orientation 6, and the exiftool check at the end expects 1: the encoder
  // resets the orientation but keeps other entries such as Make.
  const Bytes exif = exif_block(6);
  const Bytes jpeg = encode(image, ImageFormat::Jpeg, {.icc_profile = p3_profile(), .exif = exif, .quality = 90});
  ASSERT_GE(jpeg.size(), 2u);
  EXPECT_EQ(jpeg[0], 0xff);
  EXPECT_EQ(jpeg[1], 0xd8);
  const auto segments = jpeg_segments(jpeg);
  // Guards the fixed indexes below: JFIF, EXIF and ICC must be the first three segments, in that
  // order.
  ASSERT_GE(segments.size(), 4u);
  // JFIF 1.02, no density unit, density 1 x 1, no thumbnail.
  EXPECT_EQ(segments[0].marker, 0xe0);
  EXPECT_EQ(segments[0].data, (Bytes{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(segments[1].marker, 0xe1);
  // The explicit length is needed because the two NULs would otherwise end the literal after
  // "Exif".
  EXPECT_TRUE(starts_with(segments[1].data, std::string_view("Exif\0\0", 6)));
  // The segment is the 6-byte prefix plus the block at its old length, so resetting the
  // orientation moves no offset inside it.
  EXPECT_EQ(segments[1].data.size(), 6 + exif.size());
  EXPECT_EQ(segments[2].marker, 0xe2);
  // The two bytes after the name are the chunk number and the chunk count, here 1 of 1.
  EXPECT_TRUE(starts_with(segments[2].data, std::string_view("ICC_PROFILE\0\x01\x01", 14)));
  // A baseline frame of three components, none subsampled.
  auto frame = std::find_if(segments.begin(), segments.end(), [](const Segment& s) { return s.marker >= 0xc0 && s.marker <= 0xcf && s.marker != 0xc4; });
  // The search skips 0xc4, which lies within the range of frame markers but introduces Huffman
  // tables.
  ASSERT_NE(frame, segments.end());
  EXPECT_EQ(frame->marker, 0xc0);
  // The component count follows one byte of precision and two bytes each of height and width,
  // hence index 5.
  ASSERT_EQ(frame->data[5], 3);
  // Each component takes three bytes: id, sampling factors and quantisation table. 0x11 means a
  // factor of 1 both ways, so with all three alike the chroma has full resolution.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(frame->data[6 + c * 3 + 1], 0x11);

  const DecodedImage back = decode(jpeg, ImageFormat::Jpeg);
  EXPECT_EQ(back.icc, p3_profile());
  const auto path = write_file("segments.jpg", jpeg);
  // With -s3 exiftool prints bare values and with -n plain numbers, so the whole output can be
  // compared.
  EXPECT_EQ(run_output("exiftool -s3 -n -Orientation -Make '" + path.string() + "'"), "1\nCam\n");
  EXPECT_NE(run_output("identify -verbose '" + path.string() + "'").find("Profile-icc"), std::string::npos);
}

TEST(ImageEncoding, JpegProfileChunksAndGrayFrames) {
  Bytes profile(200000);
  // The pattern repeats every 256 bytes, and 65519 is not a multiple of 256. Chunks therefore
  // start at different points of the pattern, and two swapped chunks would make the joined profile
  // differ.
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = uint8_t(i * 7);
  const Bytes jpeg = encode(picture(8, 8, ColorModel::Gray, false, SampleKind::U8), ImageFormat::Jpeg,
                            {.icc_profile = profile, .exif = Bytes{}});
  Bytes joined;
  int chunks = 0;
  for (const auto& s : jpeg_segments(jpeg)) {
    EXPECT_NE(s.marker, 0xe1) << "an empty EXIF block is no segment";
    if (s.marker != 0xe2) continue;
    ++chunks;
    // Chunks are numbered from 1 and each repeats the total. A chunk holds at most 65533 - 14 =
    // 65519 profile bytes, so 200000 bytes fill three chunks and leave 3443 for a fourth.
    EXPECT_EQ(s.data[12], chunks);
    EXPECT_EQ(s.data[13], 4);
    EXPECT_LE(s.data.size() - 14, 65519u);
    joined.insert(joined.end(), s.data.begin() + 14, s.data.end());
  }
  EXPECT_EQ(chunks, 4);
  EXPECT_EQ(joined, profile);
  for (const auto& s : jpeg_segments(jpeg))
    if (s.marker == 0xc0) {
      EXPECT_EQ(s.data[5], 1) << "one gray component";
    }

  // An empty profile counts as no profile: no APP2 segment is written.
  const Bytes empty = encode(picture(8, 8, ColorModel::Rgb, false, SampleKind::U8), ImageFormat::Jpeg,
                             {.icc_profile = Bytes{}});
  for (const auto& s : jpeg_segments(empty)) EXPECT_NE(s.marker, 0xe2);

  // The chunk count is a single byte, so 255 full chunks are the limit, and one byte more would
  // need a 256th.
  const Bytes huge(255 * 65519 + 1, 1);
  EXPECT_EQ(error_of(picture(8, 8, ColorModel::Rgb, false, SampleKind::U8), ImageFormat::Jpeg, {.icc_profile = huge}),
            "the image could not be written: the colour profile is too large for a JPEG file");
}

TEST(ImageEncoding, JpegDropsAnExifBlockNoSegmentHolds) {
  const PixelImage image = picture(8, 8, ColorModel::Rgb, false, SampleKind::U8);
  // Gives the payload size of the EXIF segment, or 0 when the file has none, after checking that a
  // file was written at all.
  auto exif_segment_size = [&](size_t block) -> size_t {
    const Bytes jpeg = encode(image, ImageFormat::Jpeg, {.exif = exif_block(1, block)});
    EXPECT_FALSE(jpeg.empty());
    for (const auto& s : jpeg_segments(jpeg))
      if (s.marker == 0xe1) return s.data.size();
    return 0;
  };
  // A segment length of at most 65535 includes its own 2 bytes, and "Exif" with two NULs takes 6
  // more: 65535 - 2 - 6 = 65527.
  EXPECT_EQ(exif_segment_size(65527), 65533u) << "the largest block that fits";
  EXPECT_EQ(exif_segment_size(65528), 0u) << "left out, the picture still written";
}

TEST(ImageEncoding, JpegFlattensOnWhiteAndClampsQuality) {
  PixelImage image = picture(8, 8, ColorModel::Rgb, true, SampleKind::U8);
  auto& px = std::get<0>(image.samples);
  // Both halves hold the same colour and differ only in alpha. If alpha were merely dropped, the
  // top half would read 200, 40, 10 and not white.
  for (size_t i = 0; i < 64; ++i) {
    px[i * 4 + 0] = 200, px[i * 4 + 1] = 40, px[i * 4 + 2] = 10;
    px[i * 4 + 3] = i < 32 ? 0 : 255;  // top half clear
  }
  const DecodedImage back = decode(encode(image, ImageFormat::Jpeg, {.quality = 100}), ImageFormat::Jpeg);
  ASSERT_EQ(back.pixels.channels(), 3u);
  // Row 1 lies in the clear half (rows 0 to 3) and row 6 in the opaque half, both away from the
  // border where compression smears the edge.
  EXPECT_NEAR(sample(back.pixels, 3, 1, 0), 1.0f, 0.03f);
  EXPECT_NEAR(sample(back.pixels, 3, 1, 1), 1.0f, 0.03f);
  EXPECT_NEAR(sample(back.pixels, 3, 1, 2), 1.0f, 0.03f);
  EXPECT_NEAR(sample(back.pixels, 3, 6, 0), 200 / 255.0f, 0.03f);
  EXPECT_NEAR(sample(back.pixels, 3, 6, 1), 40 / 255.0f, 0.03f);

  const PixelImage rgb = picture(24, 24, ColorModel::Rgb, false, SampleKind::U8);
  for (ImageFormat f : {ImageFormat::Jpeg, ImageFormat::Heif}) {
    // Qualities below 1 act as 1 and those above 100 as 100. Comparing whole files relies on the
    // encoders giving the same bytes for the same input.
    EXPECT_EQ(encode(rgb, f, {.quality = 0}), encode(rgb, f, {.quality = 1}));
    EXPECT_EQ(encode(rgb, f, {.quality = 150}), encode(rgb, f, {.quality = 100}));
    // Without this check the two equalities above would also hold for an encoder that ignored the
    // quality.
    EXPECT_NE(encode(rgb, f, {.quality = 10}), encode(rgb, f, {.quality = 90}));
  }
}

TEST(ImageEncoding, WebPChunks) {
  const PixelImage gray = picture(10, 6, ColorModel::Gray, false, SampleKind::U8);
  // Simple form without metadata (an empty profile is none).
  auto simple = encode(gray, ImageFormat::WebP, {.icc_profile = Bytes{}});
  auto chunks = webp_chunks(simple);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].id, "VP8L");
  // WebP has no gray form, so a gray picture comes back as RGB.
  EXPECT_EQ(decode(simple, ImageFormat::WebP).pixels.model, ColorModel::Rgb);

  // Extended form: VP8X, ICCP, VP8L, EXIF, with the canvas size less one.
  const Bytes profile = srgb_profile();
  auto extended = encode(gray, ImageFormat::WebP, {.icc_profile = profile, .exif = exif_block(8)});
  chunks = webp_chunks(extended);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].id, "VP8X");
  EXPECT_EQ(chunks[1].id, "ICCP");
  EXPECT_EQ(chunks[2].id, "VP8L");
  EXPECT_EQ(chunks[3].id, "EXIF");
  // The flag byte is 0x20 for the profile plus 0x08 for EXIF. Three reserved bytes follow, then
  // width and height less one as 24-bit little-endian numbers: 10 x 6 is stored as 9 and 5.
  EXPECT_EQ(chunks[0].data, (Bytes{0x28, 0, 0, 0, 9, 0, 0, 5, 0, 0}));
  EXPECT_EQ(chunks[1].data, profile);
  const auto path = write_file("chunks.webp", extended);
  EXPECT_NE(run_output("webpinfo '" + path.string() + "'").find("No error detected."), std::string::npos);
  // The block was given with orientation 8, so the reset to 1 applies to WebP too.
  EXPECT_EQ(run_output("exiftool -s3 -n -Orientation '" + path.string() + "'"), "1\n");

  // With alpha the flag says so.
  auto with_alpha = encode(picture(10, 6, ColorModel::Gray, true, SampleKind::U8), ImageFormat::WebP,
                           {.icc_profile = profile});
  // 0x20 for the profile plus 0x10 for alpha; without an EXIF block the 0x08 bit is clear.
  EXPECT_EQ(webp_chunks(with_alpha)[0].data[0], 0x30);
}

TEST(ImageEncoding, SidesTheFormatsCannotHold) {
  const PixelImage wide = picture(20000, 1, ColorModel::Rgb, false, SampleKind::U8);
  EXPECT_EQ(error_of(wide, ImageFormat::WebP), "the image could not be written: WebP holds 1 to 16383 pixels a side");
  // 16384 and 16383 pin the limit from both sides: the first is refused, the second written.
  EXPECT_EQ(error_of(picture(16384, 1, ColorModel::Rgb, false, SampleKind::U8), ImageFormat::WebP),
            "the image could not be written: WebP holds 1 to 16383 pixels a side");
  EXPECT_EQ(error_of(picture(16383, 1, ColorModel::Rgb, false, SampleKind::U8), ImageFormat::WebP), "(written)");
  for (ImageFormat f : {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Tiff}) EXPECT_EQ(error_of(wide, f), "(written)");
  const PixelImage none = picture(0, 0, ColorModel::Rgb, false, SampleKind::U8);
  // Only the prefix is compared for JPEG, leaving the rest of the text open, while the HEIF text
  // below is fixed in full.
  EXPECT_TRUE(error_of(none, ImageFormat::Jpeg).starts_with("the image could not be written: "));
  EXPECT_EQ(error_of(none, ImageFormat::Heif), "the image could not be written: the system could not write HEIF");
  // TGA stores each side in 16 bits, so 70000 does not fit.
  EXPECT_EQ(error_of(picture(70000, 1, ColorModel::Rgb, false, SampleKind::U8), ImageFormat::Tga),
            "the image could not be written: TGA holds 1 to 65535 pixels a side");
}

TEST(ImageEncoding, RefusedRequests) {
  PixelImage cmyk;
  cmyk.width = 2, cmyk.height = 2, cmyk.model = ColorModel::Cmyk;
  // Four channels for each of 2 x 2 pixels make 16 samples.
  cmyk.samples = std::vector<uint8_t>(16, 0);
  // An unsupported format is reported ahead of an unsuitable colour model: CMYK to HDR gives the
  // same text as RGB to HDR, not the advice to convert.
  EXPECT_EQ(error_of(cmyk, ImageFormat::Hdr), "this kind of image is not supported");
  EXPECT_EQ(error_of(picture(2, 2, ColorModel::Rgb, false, SampleKind::U8), ImageFormat::Hdr),
            "this kind of image is not supported");
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Tiff, ImageFormat::WebP, ImageFormat::Gif,
                        ImageFormat::Bmp, ImageFormat::Tga, ImageFormat::OpenExr})
    EXPECT_EQ(error_of(cmyk, f), "the image could not be written: convert the image to RGB or grayscale first");
  // HEIF has its own wording, which does not offer grayscale.
  EXPECT_EQ(error_of(cmyk, ImageFormat::Heif), "the image could not be written: convert the image to RGB first");
}

TEST(ImageEncoding, MetadataPerFormat) {
  const PixelImage image = picture(12, 8, ColorModel::Rgb, false, SampleKind::U8);
  const EncodeOptions options{.icc_profile = srgb_profile(), .exif = exif_block(6)};
  const auto png = write_file("meta.png", encode(image, ImageFormat::Png, options));
  EXPECT_EQ(run_output("exiftool -s3 -n -Orientation -Make '" + png.string() + "'"), "1\nCam\n");
  // PNG: iCCP right after IHDR, eXIf before the image data.
  const Bytes png_bytes = testing::read_file(png);
  // The 8-byte signature and the 25-byte IHDR chunk (length, type, 13 data bytes, CRC) end at 33.
  // The next chunk's 4-byte length puts its type at 37.
  EXPECT_EQ(std::string(png_bytes.begin() + 37, png_bytes.begin() + 41), "iCCP");
  const std::string text(png_bytes.begin(), png_bytes.end());
  EXPECT_LT(text.find("iCCP"), text.find("eXIf"));
  EXPECT_LT(text.find("eXIf"), text.find("IDAT"));

  const auto tiff = write_file("meta.tif", encode(image, ImageFormat::Tiff, options));
  EXPECT_EQ(run_output("exiftool -s3 -Make '" + tiff.string() + "'"), "") << "TIFF files carry no EXIF";
  EXPECT_NE(run_output("identify -verbose '" + tiff.string() + "'").find("Profile-icc"), std::string::npos);

  // These formats accept a profile and an EXIF block in the options and leave them out without an
  // error.
  for (ImageFormat f : {ImageFormat::Gif, ImageFormat::Bmp, ImageFormat::Tga, ImageFormat::OpenExr}) {
    const DecodedImage back = decode(encode(image, f, options), f);
    EXPECT_FALSE(back.icc.has_value()) << int(f);
    EXPECT_FALSE(back.exif.has_value()) << int(f);
  }
}

// The chunk types of a PNG file, in file order.
std::vector<std::string> png_chunks(const Bytes& png) {
  std::vector<std::string> types;
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length =
        uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    types.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
    // Length, type and CRC take 12 bytes besides the data. The length is widened before the
    // addition so that the sum is made in size_t.
    at += 12 + size_t(length);
  }
  return types;
}

TEST(ImageEncoding, ExportsPassTheFormatCheckersOfOtherTools) {
  const EncodeOptions options{.icc_profile = srgb_profile(), .exif = exif_block(6)};
  for (bool sixteen : {false, true}) {
    const PixelImage image = picture(12, 8, ColorModel::Rgb, false, sixteen ? SampleKind::U16 : SampleKind::U8);
    const Bytes png = encode(image, ImageFormat::Png, options);
    // The whole list is compared, so a second eXIf, an unexpected extra chunk or a split IDAT
    // would fail.
    const std::vector<std::string> want = {"IHDR", "iCCP", "eXIf", "IDAT", "IEND"};
    EXPECT_EQ(png_chunks(png), want) << "the EXIF block once, before the image data";
    const auto png_file = write_file(sixteen ? "checked16.png" : "checked.png", png);
    const std::string checked = run_output("pngcheck '" + png_file.string() + "'");
    EXPECT_TRUE(checked.starts_with("OK: ")) << checked;

    // Baseline TIFF asks for the resolution: 72 pixels per inch.
    const auto tiff = write_file(sixteen ? "checked16.tif" : "checked.tif", encode(image, ImageFormat::Tiff, options));
    // The last value, 2, is the TIFF code for inches as the resolution unit.
    EXPECT_EQ(run_output("exiftool -s3 -n -XResolution -YResolution -ResolutionUnit '" + tiff.string() + "'"),
              "72\n72\n2\n");
    EXPECT_EQ(run_output("exiftool -validate -warning -a -s3 '" + tiff.string() + "'"), "OK\n");
  }
}

TEST(ImageEncoding, HeicColourAndAlpha) {
  // Straight alpha: a white pixel at half alpha stays white.
  PixelImage gray = picture(64, 64, ColorModel::Gray, true, SampleKind::U8);
  auto& px = std::get<0>(gray.samples);
  // Samples come in gray and alpha pairs, hence the step of 2.
  for (size_t i = 0; i < px.size(); i += 2) px[i] = 255, px[i + 1] = 128;
  const Bytes heic = encode(gray, ImageFormat::Heif, {.quality = 90});
  const DecodedImage back = decode(heic, ImageFormat::Heif);
  ASSERT_EQ(back.pixels.channels(), 4u);
  // Colour multiplied by alpha would read about 0.5 here instead of 1.
  EXPECT_NEAR(sample(back.pixels, 10, 10, 0), 1.0f, 0.02f);
  EXPECT_NEAR(sample(back.pixels, 10, 10, 3), 128 / 255.0f, 0.02f);

  const PixelImage rgb = picture(64, 48, ColorModel::Rgb, false, SampleKind::U8);
  const auto with_profile = write_file("p3.heic", encode(rgb, ImageFormat::Heif, {.icc_profile = p3_profile()}));
  const std::string info = run_output("heif-info '" + with_profile.string() + "'");
  EXPECT_NE(info.find("64x48"), std::string::npos) << info;
  EXPECT_NE(info.find("color profile: prof"), std::string::npos) << info;
  // The profile must come back byte for byte, not merely as an equivalent colour space.
  EXPECT_EQ(decode(testing::read_file(with_profile), ImageFormat::Heif).icc, p3_profile());

  // An empty or unreadable profile gives an sRGB file, not a failure.
  for (const Bytes& bad : {Bytes{}, Bytes(300, 7)}) {
    // The unusable profile is replaced without an error; nclx in the listing stands for colour
    // given by code numbers and not by an embedded ICC profile.
    const auto path = write_file("srgb.heic", encode(rgb, ImageFormat::Heif, {.icc_profile = bad}));
    EXPECT_NE(run_output("heif-info '" + path.string() + "'").find("color profile: nclx"), std::string::npos);
  }
  // Identical bytes with and without the block show that HEIF output ignores EXIF.
  EXPECT_EQ(encode(rgb, ImageFormat::Heif, {.exif = exif_block(6)}), encode(rgb, ImageFormat::Heif));
}

TEST(ImageEncoding, GifPalettes) {
  // Few colours are kept exactly; clear pixels become the transparent colour.
  PixelImage image = picture(20, 10, ColorModel::Rgb, true, SampleKind::U8);
  auto& px = std::get<0>(image.samples);
  for (size_t i = 0; i < 200; ++i) {
    // Red takes the five values 0 to 200 in steps of 50 while green and blue stay fixed. Five
    // colours and one transparent entry fit easily in a GIF palette of 256.
    px[i * 4 + 0] = uint8_t(i % 5 * 50), px[i * 4 + 1] = 128, px[i * 4 + 2] = 3;
    px[i * 4 + 3] = i % 7 == 0 ? 0 : 255;
  }
  const DecodedImage back = decode(encode(image, ImageFormat::Gif), ImageFormat::Gif);
  for (uint32_t i = 0; i < 200; ++i) {
    const uint32_t x = i % 20, y = i / 20;
    EXPECT_EQ(sample(back.pixels, x, y, 3), i % 7 == 0 ? 0.0f : 1.0f) << i;
    // The colour under a clear pixel is not kept, so only opaque pixels are compared, and those
    // exactly.
    if (i % 7) {
      EXPECT_EQ(sample(back.pixels, x, y, 0), float(i % 5 * 50) / 255.0f) << i;
    }
  }
  // Many colours go through the palette quantiser: close on the whole.
  const PixelImage many = picture(64, 64, ColorModel::Rgb, false, SampleKind::U8);
  // The 64 x 64 ramps give 4096 different colours, far more than a palette holds.
  const PixelImage quantised = decode(encode(many, ImageFormat::Gif), ImageFormat::Gif).pixels;
  ASSERT_EQ(quantised.width, 64u);
  double error = 0;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x)
      for (size_t c = 0; c < 3; ++c) error += std::fabs(sample(quantised, x, y, c) - sample(many, x, y, c));
  // The mean is taken over 64 * 64 * 3 = 12288 samples. Single pixels may be further off than
  // 0.03, which is about 8 steps of 255.
  EXPECT_LT(error / (64 * 64 * 3), 0.03);
}

TEST(ImageEncoding, ExrKeepsValuesOutsideZeroToOne) {
  PixelImage image = picture(3, 2, ColorModel::Rgb, false, SampleKind::F32);
  // Indexes 0 and 1 are the red and green of the first pixel. Both values are exact in half and
  // full precision, so any clamping to 0..1 would be plain.
  std::get<3>(image.samples)[0] = 1.5f;
  std::get<3>(image.samples)[1] = -0.25f;
  const DecodedImage back = decode(encode(image, ImageFormat::OpenExr), ImageFormat::OpenExr);
  EXPECT_FLOAT_EQ(sample(back.pixels, 0, 0, 0), 1.5f);
  EXPECT_FLOAT_EQ(sample(back.pixels, 0, 0, 1), -0.25f);
}

TEST(ImageEncoding, PackSamples) {
  PixelImage image;
  image.width = 2, image.height = 1, image.model = ColorModel::Gray, image.has_alpha = true;
  image.samples = std::vector<float>{0.5f, 0.0f, 0.25f, 1.0f};
  const PackedPixels flat = pack_samples(image, false, false, true);
  EXPECT_EQ(flat.layout, PackedLayout::Gray8);
  // The clear first pixel turns white whatever its gray was; the opaque second gives 0.25 * 255 =
  // 63.75, rounded to 64.
  EXPECT_EQ(std::get<0>(flat.samples), (std::vector<uint8_t>{255, 64}));
  const PackedPixels kept = pack_samples(image, true, true, true);
  EXPECT_EQ(kept.layout, PackedLayout::GrayAlpha16);
  // With alpha kept there is no blending, so the clear pixel retains its gray: 0.5 * 65535 =
  // 32767.5 rounds up to 32768, and 0.25 gives 16384.
  EXPECT_EQ(std::get<1>(kept.samples), (std::vector<uint16_t>{32768, 0, 16384, 65535}));
  const PackedPixels opaque = pack_samples(picture(1, 1, ColorModel::Rgb, false, SampleKind::U8), false, true, false);
  EXPECT_EQ(opaque.layout, PackedLayout::Rgba8);
  // Asking for alpha on a picture that has none fills it in as opaque.
  EXPECT_EQ(std::get<0>(opaque.samples)[3], 255);

  const PixelImage rgb = expand_gray_to_rgb(picture(3, 2, ColorModel::Gray, true, SampleKind::U16));
  EXPECT_EQ(rgb.model, ColorModel::Rgb);
  EXPECT_TRUE(rgb.has_alpha);
  // Gray is copied into each colour channel, so red and blue must match exactly.
  EXPECT_EQ(sample(rgb, 2, 1, 0), sample(rgb, 2, 1, 2));
  // The alpha ramp ends at 1 in the bottom right corner, which shows that alpha moved from channel
  // 1 to channel 3 intact.
  EXPECT_EQ(sample(rgb, 2, 1, 3), 1.0f);
}

}  // namespace
}  // namespace photo_app::imaging
