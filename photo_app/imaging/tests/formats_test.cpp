// Every codec road on pictures made by ImageMagick at test time.

#include <gtest/gtest.h>

#include <ImfRgbaFile.h>

#include <tiffio.h>

#include <cmath>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/load.h"
#include "photo_app/imaging/samples.h"
#include "photo_app/imaging/tests/fixtures.h"

namespace photo_app::imaging {
namespace {

using testing::make_with_convert;
using testing::read_file;
using testing::scratch_dir;

// Loads pictures of known content and checks what comes out: the detected format, size, linear
// pixel values, metadata blocks and refusals. The inputs come from convert and exiftool run as
// shell commands, from OpenEXR and libtiff, or from bytes put together by hand, and the files
// share one scratch folder. A file made through make_with_convert is reused when its name already
// exists, so names must not clash between tests. load_photo and decode_photo serve where the
// finished picture matters, decode_image where raw samples, limits or blocks are examined.
struct Expect {
  float r, g, b;
};

// Compares one pixel, channel by channel, in linear light. The size assertions come first because
// the row pointer is read right after them. They end only this helper, not the calling test, which
// goes on to its next case.
void expect_pixel(const FloatImage& image, uint32_t x, uint32_t y, Expect e, float tolerance, const std::string& what) {
  ASSERT_LT(x, image.width) << what;
  ASSERT_LT(y, image.height) << what;
  // Rows hold three interleaved floats a pixel, so pixel x starts at float 3 * x.
  const float* p = image.row(y) + x * 3;
  EXPECT_NEAR(p[0], e.r, tolerance) << what;
  EXPECT_NEAR(p[1], e.g, tolerance) << what;
  EXPECT_NEAR(p[2], e.b, tolerance) << what;
}

// (255, 128, 0) in linear light.
constexpr Expect kOrange = {1.0f, 0.2158605f, 0.0f};

// One colour goes through each container and compression. Its green is the telling channel: 128 /
// 255 = 0.50196, and ((0.50196 + 0.055) / 1.055)^2.4 = 0.21586, so a road that skips the sRGB
// decoding or does it twice is far outside the tolerance, while red and blue would stay at 1 and
// 0.
TEST(ImagingFormats, SolidOrangeThroughEveryRoad) {
  struct Case {
    const char* name;
    const char* args;
    ImageFormat format;
    // Tight for lossless 8-bit files, looser for 16-bit ones, and widest for JPEG and HEIC, whose
    // compression shifts the colour itself.
    float tolerance;
  };
  const Case cases[] = {
      {"o.png", "-size 8x6 xc:#FF8000", ImageFormat::Png, 1e-6f},
      {"o16.png", "-size 8x6 xc:#FF8000 -depth 16", ImageFormat::Png, 1e-3f},
      {"o.tif", "-size 8x6 xc:#FF8000 -depth 8", ImageFormat::Tiff, 1e-6f},
      {"o16.tif", "-size 8x6 xc:#FF8000 -depth 16", ImageFormat::Tiff, 1e-3f},
      {"otile.tif", "-size 40x30 xc:#FF8000 -depth 8 -define tiff:tile-geometry=16x16", ImageFormat::Tiff, 1e-6f},
      {"ozip.tif", "-size 8x6 xc:#FF8000 -depth 8 -compress zip", ImageFormat::Tiff, 1e-6f},
      {"ojpg.tif", "-size 16x16 xc:#FF8000 -compress jpeg", ImageFormat::Tiff, 0.02f},
      {"o.webp", "-size 8x6 xc:#FF8000 -define webp:lossless=true", ImageFormat::WebP, 1e-6f},
      {"o.gif", "-size 8x6 xc:#FF8000", ImageFormat::Gif, 1e-6f},
      {"o.bmp", "-size 8x6 xc:#FF8000 -type truecolor", ImageFormat::Bmp, 1e-6f},
      {"o3.bmp", "-size 8x6 xc:#FF8000 -type truecolor BMP3:", ImageFormat::Bmp, 1e-6f},
      {"opal.bmp", "-size 8x6 xc:#FF8000 -type palette BMP3:", ImageFormat::Bmp, 1e-6f},
      {"o.tga", "-size 8x6 xc:#FF8000", ImageFormat::Tga, 1e-6f},
      {"orle.tga", "-size 8x6 xc:#FF8000 -compress rle", ImageFormat::Tga, 1e-6f},
      {"o.jpg", "-size 16x16 xc:#FF8000 -quality 95", ImageFormat::Jpeg, 0.02f},
      {"o.psd", "-size 8x6 xc:#FF8000", ImageFormat::Psd, 1e-6f},
      {"o.heic", "-size 64x64 xc:#FF8000 -quality 90", ImageFormat::Heif, 0.03f},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    std::string name = c.name;
    // "BMP3:" is a prefix of the output path.
    std::string prefix;
    // Moves the prefix from the arguments to the output path: "-type truecolor BMP3:" becomes
    // "-type truecolor", and the path becomes BMP3:/.../o3.bmp. Left in the arguments it would be
    // a separate word and would not select the BMP variant. The comma keeps both assignments under
    // the one condition.
    if (auto at = args.find(" BMP3:"); at != std::string::npos) prefix = "BMP3:", args.resize(at);
    auto path = scratch_dir() / name;
    if (!std::filesystem::exists(path)) {
      // Done here instead of through make_with_convert because of the prefix, and so that a failed
      // conversion is reported as such, not as a load error.
      ASSERT_TRUE(testing::run("/usr/bin/convert " + args + " '" + prefix + path.string() + "'")) << name;
    }
    auto photo = load_photo(path.string(), std::nullopt);
    ASSERT_TRUE(photo) << name << ": " << photo.error().message();
    EXPECT_EQ(photo->format, c.format) << name;
    expect_pixel(photo->image, 1, 1, kOrange, c.tolerance, name);
  }
}

// The Radiance file is checked only for format, width and red above green. The OpenEXR file has a
// known stored value: 0.5 must come out as ((0.5 + 0.055) / 1.055)^2.4 = 0.21404.
TEST(ImagingFormats, RadianceAndOpenExrFloats) {
  auto hdr = make_with_convert("o.hdr", "-size 8x6 xc:#FF8000");
  auto photo = load_photo(hdr.string(), std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->format, ImageFormat::Hdr);
  EXPECT_EQ(photo->image.width, 8u);
  EXPECT_GT(photo->image.row(0)[0], photo->image.row(0)[1]);

  auto exr = scratch_dir() / "o.exr";
  {
    // Six columns by four rows, matching the size given to the file and the row stride of 6 pixels
    // below.
    Imf::Rgba pixels[6 * 4];
    for (auto& p : pixels) p = Imf::Rgba(0.5f, 0.25f, 0.0f, 1.0f);
    // The enclosing block matters: the file is completed when this object is destroyed, which must
    // happen before load_photo opens it.
    Imf::RgbaOutputFile file(exr.c_str(), 6, 4, Imf::WRITE_RGBA);
    file.setFrameBuffer(pixels, 1, 6);
    file.writePixels(4);
  }
  auto e = load_photo(exr.string(), std::nullopt);
  ASSERT_TRUE(e) << e.error().message();
  EXPECT_EQ(e->format, ImageFormat::OpenExr);
  EXPECT_EQ(e->image.width, 6u);
  EXPECT_EQ(e->image.height, 4u);
  // Float samples go through the sRGB decoding like every other kind.
  EXPECT_NEAR(e->image.row(0)[0], 0.21404f, 1e-4f);
}

// An OpenEXR file whose data window starts at (3, 7); pixel (x, y) of the
// window holds (y / 256, x / 8, 0.5) and alpha 1 or 0.5 by row.
std::vector<uint8_t> exr_file(const std::string& name, int w, int h, Imf::RgbaChannels channels,
                              Imf::Compression compression) {
  // Both corners of the window are inclusive, hence the - 1: w = 5 gives columns 3 to 7. Starting
  // away from (0, 0) catches a decoder that takes window coordinates for buffer positions.
  const Imath::Box2i data(Imath::V2i(3, 7), Imath::V2i(3 + w - 1, 7 + h - 1));
  Imf::Header header(data, data);
  header.compression() = compression;
  std::vector<Imf::Rgba> pixels(size_t(w) * size_t(h));
  // The values are multiples of 1/256 and 1/8 small enough for a half float to hold exactly, so a
  // reader can compare with == after lossless compression. Red names the row and green the column
  // modulo 64: pixel (9, 3) holds 0.01171875 and 1.125.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[size_t(y) * size_t(w) + size_t(x)] = Imf::Rgba(float(y) / 256, float(x % 64) / 8, 0.5f, y % 2 ? 1.0f : 0.5f);
  auto path = scratch_dir() / name;
  {
    Imf::RgbaOutputFile file(path.c_str(), header, channels);
    // The library finds pixel (x, y) at base + x + y * w in window coordinates, so the base is
    // moved back to make (3, 7) land on the first element. For w = 5 the shift is 3 + 35 = 38, and
    // 3 + 7 * 5 - 38 = 0.
    file.setFrameBuffer(pixels.data() - 3 - 7 * w, 1, size_t(w));
    file.writePixels(h);
  }
  // Read only after the block above has closed the file.
  return read_file(path);
}

// Checks that rows decoded strip by strip end up in the right place, for strips that do not divide
// the height evenly and for a picture wide enough to change the strip height. A swapped or
// repeated row shows in red, a shifted column in green.
TEST(ImagingFormats, OpenExrRowsAcrossStrips) {
  struct Case {
    const char* name;
    int w, h;
    Imf::RgbaChannels channels;
    Imf::Compression compression;
  };
  // 150 rows take three strips; the wide picture takes strips of fewer rows.
  const Case cases[] = {
      {"rows.exr", 5, 150, Imf::WRITE_RGBA, Imf::NO_COMPRESSION},
      {"rows_zip.exr", 5, 150, Imf::WRITE_RGB, Imf::ZIP_COMPRESSION},
      {"rows_piz.exr", 7, 129, Imf::WRITE_RGBA, Imf::PIZ_COMPRESSION},
      {"wide.exr", 70000, 70, Imf::WRITE_RGB, Imf::ZIP_COMPRESSION},
  };
  for (const auto& c : cases) {
    const auto bytes = exr_file(c.name, c.w, c.h, c.channels, c.compression);
    // decode_image hands back the stored floats before any colour conversion, which is what makes
    // the exact comparison below possible.
    auto d = decode_image(bytes.data(), bytes.size(), ImageFormat::OpenExr, LoadLimits{});
    ASSERT_TRUE(d) << c.name << ": " << d.error().message();
    ASSERT_EQ(d->pixels.width, uint32_t(c.w)) << c.name;
    ASSERT_EQ(d->pixels.height, uint32_t(c.h)) << c.name;
    // A file written with WRITE_RGB must report no alpha and hold three floats a pixel, although
    // exr_file always fills in an alpha.
    const bool alpha = c.channels == Imf::WRITE_RGBA;
    EXPECT_EQ(d->pixels.has_alpha, alpha) << c.name;
    // std::get throws if the samples are of another kind, so this line also requires floats.
    const auto& px = std::get<std::vector<float>>(d->pixels.samples);
    const size_t ch = alpha ? 4 : 3;
    // Mismatches are counted and reported once; an expectation for each pixel would flood the
    // output when a whole strip is wrong.
    int wrong = 0;
    // The wide picture is sampled at every 997th column, 71 a row, to keep the test quick. 997 is
    // odd, so the columns modulo 64 keep changing: x = 997 gives 37 / 8 = 4.625.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; x += c.w > 64 ? 997 : 1) {
        const float* p = px.data() + (size_t(y) * size_t(c.w) + size_t(x)) * ch;
        wrong += p[0] != float(y) / 256 || p[1] != float(x % 64) / 8 || p[2] != 0.5f ||
                 (alpha && p[3] != (y % 2 ? 1.0f : 0.5f));
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// Pins the limit on both sides: 6 x 4 pixels need 288 bytes as RGB and 384 as RGBA. A decoder that
// also counted a temporary buffer of its own would fail the first half, one that counted too
// little the second.
TEST(ImagingLimits, OpenExrMemoryCheckCountsFloatsOnly) {
  // 12 bytes a pixel for RGB, 16 for RGBA: exactly that fits, a byte less does not.
  struct Case {
    Imf::RgbaChannels channels;
    uint64_t bytes_per_pixel;
  };
  for (const Case& c : {Case{Imf::WRITE_RGB, 12}, Case{Imf::WRITE_RGBA, 16}}) {
    // The name carries the pixel size, so the two cases write limit12.exr and limit16.exr.
    const auto bytes = exr_file("limit" + std::to_string(c.bytes_per_pixel) + ".exr", 6, 4, c.channels,
                                Imf::ZIP_COMPRESSION);
    LoadLimits limits;
    limits.max_alloc = 6 * 4 * c.bytes_per_pixel;
    auto fits = decode_image(bytes.data(), bytes.size(), ImageFormat::OpenExr, limits);
    // error() is asked for only when there is no value.
    EXPECT_TRUE(fits) << c.bytes_per_pixel << ": " << (fits ? "" : fits.error().message());
    // 287 or 383 bytes: one less than the picture needs.
    limits.max_alloc -= 1;
    auto over = decode_image(bytes.data(), bytes.size(), ImageFormat::OpenExr, limits);
    ASSERT_FALSE(over) << c.bytes_per_pixel;
    EXPECT_EQ(over.error().message(), "the image is too large: decoded pixels exceed the memory limit");
  }
}

// A WebP container around the lossless picture of `simple` (a plain VP8L
// file), with ICC, EXIF and XMP chunks.
std::vector<uint8_t> webp_with_metadata(const std::vector<uint8_t>& simple, uint32_t w, uint32_t h,
                                        const std::string& icc, const std::string& exif, const std::string& xmp) {
  testing::ByteWriter body;
  // RIFF numbers are little-endian, and ByteWriter starts out big-endian.
  body.little = true;
  // A chunk is its four-letter name, the data length, the data, and a zero byte when the length is
  // odd. The length leaves that byte out: the 11-byte ICC text is stored as length 11 followed by
  // 12 bytes. Without the padding each later chunk would start one byte off.
  auto chunk = [&](const std::string& id, const std::vector<uint8_t>& data) {
    body.str(id).u32(uint32_t(data.size())).raw(data);
    if (data.size() & 1) body.u8(0);
  };
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  testing::ByteWriter vp8x;
  vp8x.little = true;
  vp8x.u8(0x20 | 0x08 | 0x04).zeros(3);  // ICC, EXIF and XMP flags
  // Width and height are stored less one, in 24 bits each: the low byte first, then the upper 16
  // bits. 8 x 6 becomes 7 0 0 and 5 0 0.
  vp8x.u8((w - 1) & 0xff).u16((w - 1) >> 8).u8((h - 1) & 0xff).u16((h - 1) >> 8);
  // The container wants this order: VP8X first, the ICC profile before the picture, EXIF and XMP
  // after it.
  chunk("VP8X", vp8x.bytes);
  chunk("ICCP", text(icc));
  // Skips the 12 bytes of "RIFF", size and "WEBP" at the head of the simple file. The caller must
  // make sure that it is at least that long.
  body.raw(std::vector<uint8_t>(simple.begin() + 12, simple.end()));  // the VP8L chunk as it is
  chunk("EXIF", text(exif));
  chunk("XMP ", text(xmp));
  testing::ByteWriter file;
  file.little = true;
  // The RIFF size counts what follows it: the four letters "WEBP" and the chunks, but not the
  // first eight bytes.
  file.str("RIFF").u32(uint32_t(4 + body.size())).str("WEBP").raw(body.bytes);
  return file.bytes;
}

TEST(ImagingMetadata, WebPBlocksAfterTheSizeChecks) {
  auto simple = read_file(make_with_convert("meta_src.webp", "-size 8x6 xc:#FF8000 -define webp:lossless=true"));
  // Guards the fixed offsets used on the next line and in webp_with_metadata.
  ASSERT_GT(simple.size(), 20u);
  // A source that already had a VP8X header would end up with two of them in the rebuilt file.
  ASSERT_EQ(std::string(simple.begin() + 12, simple.begin() + 16), "VP8L");
  // The EXIF block is a TIFF header with an empty directory.
  const std::string icc = "icc profile", exif("II*\0\x08\0\0\0\0\0\0\0\0\0", 14), xmp = "<x:xmpmeta>webp</x:xmpmeta>";
  // The size must repeat that of the source picture, 8 x 6. The EXIF text was built with an
  // explicit length of 14, since its zero bytes would otherwise end it early.
  const auto bytes = webp_with_metadata(simple, 8, 6, icc, exif, xmp);
  auto d = decode_image(bytes.data(), bytes.size(), ImageFormat::WebP, LoadLimits{});
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_EQ(d->pixels.width, 8u);
  ASSERT_TRUE(d->icc && d->exif && d->xmp);
  EXPECT_EQ(std::string(d->icc->begin(), d->icc->end()), icc);
  EXPECT_EQ(std::string(d->exif->begin(), d->exif->end()), exif);
  EXPECT_EQ(std::string(d->xmp->begin(), d->xmp->end()), xmp);

  LoadLimits narrow;
  // One less than the width of 8, so the refusal rests on the width alone.
  narrow.max_width = 7;
  auto wide = decode_image(bytes.data(), bytes.size(), ImageFormat::WebP, narrow);
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error().message(), "the image is too large: one side is longer than allowed");
  // Only the blocks within the metadata limit are kept.
  LoadLimits small;
  // The blocks are 11 bytes of ICC, 14 of EXIF and 27 of XMP. The EXIF block sits right on the
  // limit and must be kept. The XMP block is over it and is dropped, without failing the decode.
  small.max_metadata = 14;
  auto kept = decode_image(bytes.data(), bytes.size(), ImageFormat::WebP, small);
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_TRUE(kept->icc && kept->exif);
  EXPECT_FALSE(kept->xmp);
}

// ImageMagick's float TIFF writer fails here, so the float files are
// written through libtiff.
void write_float_tiff(const std::filesystem::path& path, int bits, float r, float g, float b) {
  // The assertion below needs a function returning void, and it ends only this helper.
  TIFF* t = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 5);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 3);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  // Without this tag the samples would be read as unsigned integers.
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  for (uint32_t y = 0; y < 3; ++y) {
    // Each row must hold 5 x 3 samples of exactly the declared width, because TIFFWriteScanline
    // takes a bare pointer: 60 bytes for 32 bits, 30 for halves.
    if (bits == 32) {
      std::vector<float> row;
      for (int x = 0; x < 5; ++x) row.insert(row.end(), {r, g, b});
      TIFFWriteScanline(t, row.data(), y, 0);
    } else {
      // The 16-bit samples are the bit patterns of half floats, carried in integers.
      std::vector<uint16_t> row;
      for (int x = 0; x < 5; ++x) row.insert(row.end(), {float_to_half(r), float_to_half(g), float_to_half(b)});
      TIFFWriteScanline(t, row.data(), y, 0);
    }
  }
  // Closing writes out the remaining data and the directory, so the file can be read only after
  // this.
  TIFFClose(t);
}

// 0.5019608 is 128 / 255, so the floats must land on the same orange as the 8-bit files. The pixel
// checked, (4, 2), is the last one of the 5 x 3 picture. The tolerance leaves room for the
// rounding to a half, whose steps are about 0.0005 at this value.
TEST(ImagingFormats, FloatTiffs) {
  for (int bits : {32, 16}) {
    auto path = scratch_dir() / ("float" + std::to_string(bits) + ".tif");
    write_float_tiff(path, bits, 1.0f, 0.5019608f, 0.0f);
    auto photo = load_photo(path.string(), std::nullopt);
    ASSERT_TRUE(photo) << bits << photo.error().message();
    expect_pixel(photo->image, 4, 2, kOrange, 1e-3f, "float tiff");
  }
}

// Fully transparent pixels must come out white whatever colour is stored beneath them.
TEST(ImagingFormats, TransparencyOverWhite) {
  for (const char* name : {"clear.png", "clear.webp", "clear.gif", "clear.tga", "clear.bmp", "clear.tif", "clear.psd"}) {
    // The extension picks the format; the WebP setting has no effect on the others.
    auto path = make_with_convert(name, "-size 4x4 xc:none -define webp:lossless=true");
    auto photo = load_photo(path.string(), std::nullopt);
    ASSERT_TRUE(photo) << name << ": " << photo.error().message();
    expect_pixel(photo->image, 1, 1, {1, 1, 1}, 1e-6f, name);
  }
  // Shows that blending happens on the encoded values, before the step to linear light. Black at
  // alpha 128 / 255 over white leaves 1 - 0.502 = 0.498, which decodes to 0.2122. Blending in
  // linear light would have given about 0.498 instead.
  auto half = make_with_convert("half.png", "-size 4x4 xc:#00000080");
  auto h = load_photo(half.string(), std::nullopt);
  ASSERT_TRUE(h) << h.error().message();
  expect_pixel(h->image, 0, 0, {0.2122f, 0.2122f, 0.2122f}, 2e-3f, "half black");
}

// White and black are enough to catch inverted inks, which would swap the two.
TEST(ImagingFormats, CmykJpegAndTiffThroughTheBuiltInModel) {
  for (const char* name : {"cmyk.jpg", "cmyk.tif"}) {
    // The letter goes in front of the whole name, as in wcmyk.jpg, so the extension still picks
    // the format.
    auto white = make_with_convert(std::string("w") + name, "-size 8x8 xc:white -colorspace cmyk");
    auto black = make_with_convert(std::string("k") + name, "-size 8x8 xc:black -colorspace cmyk");
    auto w = load_photo(white.string(), std::nullopt);
    auto k = load_photo(black.string(), std::nullopt);
    ASSERT_TRUE(w) << name << w.error().message();
    ASSERT_TRUE(k) << name << k.error().message();
    expect_pixel(w->image, 2, 2, {1, 1, 1}, 0.03f, name);
    // Float 6 is the red of pixel 2. Black has only an upper bound here.
    EXPECT_LT(k->image.row(2)[6], 0.05f) << name;
  }
}

// A one-channel file must be spread over three equal channels: 0x80 is 128 / 255, the same value
// as the green of the orange.
TEST(ImagingFormats, GreyAndPaletteRoads) {
  auto grey = make_with_convert("g16.png", "-size 4x4 xc:#808080 -colorspace gray -depth 16");
  auto g = load_photo(grey.string(), std::nullopt);
  ASSERT_TRUE(g) << g.error().message();
  expect_pixel(g->image, 0, 0, {0.2158605f, 0.2158605f, 0.2158605f}, 2e-3f, "grey 16");
}

TEST(ImagingOrientation, JpegWithExifSixComesUpright) {
  // Left half red, right half blue: turned a quarter clockwise, red is on top.
  auto path = scratch_dir() / "rot6.jpg";
  // Run directly, since the drawing command and the pixels matter here: columns 0 to 19 stay red,
  // 20 to 39 turn blue.
  ASSERT_TRUE(testing::run("/usr/bin/convert -size 40x30 xc:red -fill blue -draw 'rectangle 20,0 39,29' -quality 95 '" +
                           path.string() + "'"));
  // The # makes exiftool take 6 as the raw tag value instead of a description.
  ASSERT_TRUE(testing::run("exiftool -overwrite_original -Orientation#=6 '" + path.string() + "'"));
  auto photo = load_photo(path.string(), std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  // Both the picture and the reported full size are those after the turn: 40 x 30 becomes 30 x 40.
  EXPECT_EQ(photo->image.width, 30u);
  EXPECT_EQ(photo->image.height, 40u);
  EXPECT_EQ(photo->full_width, 30u);
  EXPECT_EQ(photo->full_height, 40u);
  // Rows 0 to 19 should now be red and 20 to 39 blue; rows 5 and 35 stay clear of the blurred edge
  // between them.
  EXPECT_GT(photo->image.row(5)[15 * 3], 0.8f);       // red on top
  EXPECT_GT(photo->image.row(35)[15 * 3 + 2], 0.8f);  // blue below
  ASSERT_TRUE(photo->exif);
  auto info = read_exif(*photo->exif);
  ASSERT_TRUE(info);
  // The tag handed on is reset to 1, because the pixels are already upright and a reader that
  // obeyed a 6 would turn them again.
  EXPECT_EQ(info->orientation, 1);

  // The reduced load of the same file is turned the same way.
  auto small = load_photo(path.string(), 20);
  ASSERT_TRUE(small);
  // The longer side is brought to 20, so 30 x 40 becomes 15 x 20, while the full size stays that
  // of the whole picture.
  EXPECT_EQ(small->image.width, 15u);
  EXPECT_EQ(small->image.height, 20u);
  EXPECT_EQ(small->full_width, 30u);
  EXPECT_EQ(small->full_height, 40u);
}

// 801 / 8 and 803 / 8 both round up to 101, so the reduced size cannot tell whether the sides were
// swapped. Code that compared the two shapes to find out would report 801 x 803.
TEST(ImagingOrientation, ReducedLoadOfANearlySquareTurnedJpeg) {
  // Reduced by 8 the picture is 101 x 101 either way; the full size must
  // still come out turned.
  auto path = scratch_dir() / "rot6-square.jpg";
  ASSERT_TRUE(testing::run("/usr/bin/convert -size 801x803 xc:gray '" + path.string() + "'"));
  ASSERT_TRUE(testing::run("exiftool -overwrite_original -Orientation#=6 '" + path.string() + "'"));
  auto photo = load_photo(path.string(), 101);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->full_width, 803u);
  EXPECT_EQ(photo->full_height, 801u);
  EXPECT_EQ(photo->image.width, 101u);
  EXPECT_EQ(photo->image.height, 101u);
}

TEST(ImagingMetadata, JpegBlocksAreFound) {
  auto path = scratch_dir() / "meta.jpg";
  ASSERT_TRUE(testing::run("/usr/bin/convert -size 8x8 xc:gray '" + path.string() + "'"));
  // One command writes to three separate blocks: camera facts to EXIF, the title to XMP and the
  // keyword to IPTC.
  ASSERT_TRUE(testing::run("exiftool -overwrite_original -Make=Orvek -Model='Test Body' -FNumber=2.8 -ISO=400 "
                           "-XMP-dc:Title=Hello -IPTC:Keywords=tree '" + path.string() + "'"));
  auto photo = load_photo(path.string(), std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  ASSERT_TRUE(photo->exif);
  auto info = read_exif(*photo->exif);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->make, "Orvek");
  EXPECT_EQ(info->model, "Test Body");
  EXPECT_EQ(info->iso, 400u);
  // An absent value becomes 0 and fails the comparison.
  EXPECT_NEAR(info->f_number.value_or(0), 2.8, 1e-9);
  ASSERT_TRUE(photo->xmp);
  // The XMP block is raw XML, so the title is looked for as plain text.
  EXPECT_NE(std::string(photo->xmp->begin(), photo->xmp->end()).find("Hello"), std::string::npos);
  ASSERT_TRUE(photo->iptc);
}

// A TIFF keeps these facts in its own directories, yet the loader must offer them as an EXIF block
// that read_exif understands, just as for a JPEG.
TEST(ImagingMetadata, TiffFactsTravelAsExif) {
  auto path = make_with_convert("facts.tif", "-size 8x4 xc:white -depth 8");
  // Changes the file in place, so no other test should use facts.tif. Orientation 8 is also a
  // quarter turn, which makes 8 x 4 come out as 4 x 8.
  ASSERT_TRUE(testing::run("exiftool -overwrite_original -Make=Orvek -Orientation#=8 -ISO=200 -ExposureTime=1/60 "
                           "-LensModel='Zoom 24-70' -GPSLatitude=10.5 -GPSLatitudeRef=N -GPSLongitude=20.25 "
                           "-GPSLongitudeRef=W -MakerNotes= '" + path.string() + "'"));
  auto photo = load_photo(path.string(), std::nullopt);
  ASSERT_TRUE(photo) << photo.error().message();
  EXPECT_EQ(photo->image.width, 4u);
  EXPECT_EQ(photo->image.height, 8u);
  ASSERT_TRUE(photo->exif);
  auto info = read_exif(*photo->exif);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->make, "Orvek");
  EXPECT_EQ(info->orientation, 1);
  EXPECT_EQ(info->iso, 200u);
  EXPECT_EQ(info->lens, "Zoom 24-70");
  // Kept as a fraction, not a rounded decimal. The outer parentheses keep the macro from splitting
  // at the comma between the template arguments.
  EXPECT_EQ(info->exposure_time, (std::pair<uint32_t, uint32_t>(1, 60)));
  ASSERT_TRUE(info->gps);
  EXPECT_NEAR(info->gps->first, 10.5, 1e-6);
  // A western longitude comes back negative: 20.25 W is -20.25.
  EXPECT_NEAR(info->gps->second, -20.25, 1e-6);
  EXPECT_LT(photo->exif->size(), 4096u);
}

TEST(ImagingLimits, ProgressiveJpegCoefficientsCountAgainstTheMemoryLimit) {
  // 1200 x 1000 RGB: 3.6 MB of samples, but 7.2 MB of coefficients held
  // whole for the progressive scans.
  auto path = make_with_convert("progressive.jpg", "-size 1200x1000 gradient:red-blue -interlace JPEG -quality 90");
  auto bytes = read_file(path);
  LoadLimits limits;
  // 5,242,880 bytes: enough for the samples alone but not for the coefficients, so only a check
  // that counts the latter refuses.
  limits.max_alloc = 5u << 20;
  auto refused = decode_image(bytes.data(), bytes.size(), ImageFormat::Jpeg, limits);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "the image is too large: decoder limits");
  // 16,777,216 bytes hold both, about 10.8 MB together.
  limits.max_alloc = 16u << 20;
  auto decoded = decode_image(bytes.data(), bytes.size(), ImageFormat::Jpeg, limits);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->pixels.width, 1200u);
}

TEST(ImagingLimits, TruncatedJpegIsDamaged) {
  auto path = make_with_convert("full.jpg", "-size 64x64 gradient:red-blue -quality 90");
  auto bytes = read_file(path);
  // Half the file leaves the header whole and cuts the compressed data.
  bytes.resize(bytes.size() / 2);
  auto result = decode_photo(bytes, "jpg", std::nullopt);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().image.kind, ImageError::Kind::Damaged);
  // The scan cut short by an end marker: the frame is not filled with grey.
  bytes.push_back(0xff);
  bytes.push_back(0xd9);
  auto ended = decode_photo(bytes, "jpg", std::nullopt);
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().image.kind, ImageError::Kind::Damaged);
  // The first three bytes of a JPEG with nothing after them. Only the refusal is checked, not its
  // kind.
  Bytes stub = {0xff, 0xd8, 0xff};
  EXPECT_FALSE(decode_photo(stub, "", std::nullopt));
}

}  // namespace
}  // namespace photo_app::imaging
