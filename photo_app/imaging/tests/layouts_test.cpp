// Stored layouts that need care: 24-bit bit-field bitmaps ending right at
// their last pixel, and TIFF extra samples on both TIFF roads.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/load.h"
#include "photo_app/imaging/tests/fixtures.h"
#include "photo_app/imaging/working_image.h"

namespace photo_app::imaging {
namespace {

using testing::ByteWriter;
using testing::read_file;
using testing::scratch_dir;

// Bytes placed so that the first byte past their end is an unmapped page: a
// read beyond them faults at once, sanitizer or not.
class GuardedBytes {
 public:
  explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    data_pages_ = (bytes.size() + page - 1) / page * page;
    length_ = data_pages_ + page;
    void* map = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    base_ = static_cast<uint8_t*>(map);
    ::mprotect(base_ + data_pages_, page, PROT_NONE);
    data_ = base_ + data_pages_ - bytes.size();
    std::memcpy(data_, bytes.data(), bytes.size());
    size_ = bytes.size();
  }
  ~GuardedBytes() {
    if (base_) ::munmap(base_, length_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t length_ = 0, data_pages_ = 0, size_ = 0;
};

// A 24-bit bitmap with bit fields, 4 x 2 pixels: each row is exactly 12 bytes
// and the file ends with the last pixel. Pixel i of the file holds the bytes
// (3i + 1, 3i + 2, 3i + 3) scaled by 10.
std::vector<uint8_t> bitfield_bmp(uint32_t compression, uint32_t rmask, uint32_t gmask, uint32_t bmask) {
  const uint32_t w = 4, h = 2, masks = compression == 6 ? 16 : 12;
  const uint32_t offset = 14 + 40 + masks, size = offset + w * 3 * h;
  ByteWriter b;
  b.little = true;
  b.str("BM").u32(size).u32(0).u32(offset);
  b.u32(40).u32(w).u32(h).u16(1).u16(24).u32(compression).u32(w * 3 * h).u32(2835).u32(2835).u32(0).u32(0);
  b.u32(rmask).u32(gmask).u32(bmask);
  if (compression == 6) b.u32(0);
  for (uint32_t i = 0; i < w * h * 3; ++i) b.u8((i + 1) * 10);
  return b.bytes;
}

TEST(ImagingBmp, TwentyFourBitBitFieldsReadOnlyThePixelsBytes) {
  struct Case {
    uint32_t compression, rmask, gmask, bmask;
    int r, g, b;  // which stored byte of a pixel each channel takes
  };
  const Case cases[] = {
      {3, 0x00ff0000, 0x0000ff00, 0x000000ff, 2, 1, 0},
      {6, 0x000000ff, 0x0000ff00, 0x00ff0000, 0, 1, 2},
  };
  for (const Case& c : cases) {
    const auto bytes = bitfield_bmp(c.compression, c.rmask, c.gmask, c.bmask);
    GuardedBytes guarded(bytes);
    ASSERT_NE(guarded.data(), nullptr);
    auto decoded = decode_image(guarded.data(), guarded.size(), ImageFormat::Bmp, LoadLimits{});
    ASSERT_TRUE(decoded) << c.compression << ": " << decoded.error().message();
    ASSERT_EQ(decoded->pixels.width, 4u);
    ASSERT_EQ(decoded->pixels.height, 2u);
    EXPECT_FALSE(decoded->pixels.has_alpha);
    const auto& px = std::get<0>(decoded->pixels.samples);
    // Rows are stored bottom-up: file pixel i lands in row 1 - i / 4.
    for (uint32_t i = 0; i < 8; ++i) {
      const uint8_t* stored = bytes.data() + (bytes.size() - 24) + i * 3;
      const uint8_t* p = px.data() + ((1 - i / 4) * 4 + i % 4) * 3;
      EXPECT_EQ(p[0], stored[c.r]) << c.compression << " pixel " << i;
      EXPECT_EQ(p[1], stored[c.g]) << c.compression << " pixel " << i;
      EXPECT_EQ(p[2], stored[c.b]) << c.compression << " pixel " << i;
    }
  }
}

// One TIFF pixel's samples, repeated over 16 x 16, written either in
// contiguous strips (read sample for sample) or in separate-plane tiles
// (read through libtiff's RGBA reader).
struct TiffPicture {
  const char* what;
  uint16_t photometric;
  std::vector<uint8_t> pixel;     // colour samples, then the extra samples
  std::vector<uint16_t> extras;   // the ExtraSamples values; empty: no tag
  bool alpha;                     // the first extra sample is alpha
  std::array<float, 3> straight;  // the colour with straight alpha, 0..1
  float opacity;
};

void write_tiff(const std::filesystem::path& path, const TiffPicture& picture, bool separate_tiles) {
  constexpr uint32_t side = 16;
  const uint16_t spp = uint16_t(picture.pixel.size());
  TIFF* t = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, picture.photometric);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, separate_tiles ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  if (!picture.extras.empty())
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(picture.extras.size()), picture.extras.data());
  if (separate_tiles) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(t, TIFFTAG_TILELENGTH, side);
    for (uint16_t s = 0; s < spp; ++s) {
      std::vector<uint8_t> plane(side * side, picture.pixel[s]);
      ASSERT_GE(TIFFWriteTile(t, plane.data(), 0, 0, 0, s), 0) << picture.what;
    }
  } else {
    std::vector<uint8_t> row;
    for (uint32_t x = 0; x < side; ++x) row.insert(row.end(), picture.pixel.begin(), picture.pixel.end());
    for (uint32_t y = 0; y < side; ++y) ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0) << picture.what;
  }
  TIFFClose(t);
}

// The working-image value of an 8-bit straight-alpha pixel over white.
float over_white(float colour, float opacity) {
  return srgb_decode(std::round(((1.0f - opacity) + opacity * colour) * 255.0f) / 255.0f);
}

TEST(ImagingTiff, ExtraSamplesOnBothRoads) {
  const float half = 128.0f / 255.0f;
  const TiffPicture pictures[] = {
      {"saved selection", PHOTOMETRIC_RGB, {200, 100, 50, 0}, {EXTRASAMPLE_UNSPECIFIED}, false,
       {200 / 255.0f, 100 / 255.0f, 50 / 255.0f}, 1.0f},
      {"undeclared extra sample", PHOTOMETRIC_RGB, {200, 100, 50, 0}, {}, false,
       {200 / 255.0f, 100 / 255.0f, 50 / 255.0f}, 1.0f},
      {"unassociated alpha", PHOTOMETRIC_RGB, {255, 200, 0, 128}, {EXTRASAMPLE_UNASSALPHA}, true,
       {1.0f, 200 / 255.0f, 0.0f}, half},
      // 255, 200, 0 premultiplied by 128/255.
      {"associated alpha", PHOTOMETRIC_RGB, {128, 100, 0, 128}, {EXTRASAMPLE_ASSOCALPHA}, true,
       {1.0f, 200 / 255.0f, 0.0f}, half},
      {"alpha, then a selection", PHOTOMETRIC_RGB, {255, 200, 0, 128, 0},
       {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED}, true, {1.0f, 200 / 255.0f, 0.0f}, half},
      {"a selection, then alpha", PHOTOMETRIC_RGB, {200, 100, 50, 0, 255},
       {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNASSALPHA}, false, {200 / 255.0f, 100 / 255.0f, 50 / 255.0f}, 1.0f},
      {"grey with a selection", PHOTOMETRIC_MINISBLACK, {100, 0}, {EXTRASAMPLE_UNSPECIFIED}, false,
       {100 / 255.0f, 100 / 255.0f, 100 / 255.0f}, 1.0f},
      {"grey with alpha", PHOTOMETRIC_MINISBLACK, {100, 64}, {EXTRASAMPLE_UNASSALPHA}, true,
       {100 / 255.0f, 100 / 255.0f, 100 / 255.0f}, 64 / 255.0f},
  };
  int index = 0;
  for (const TiffPicture& picture : pictures) {
    for (bool separate_tiles : {false, true}) {
      const std::string what = std::string(picture.what) + (separate_tiles ? ", RGBA reader" : ", samples");
      auto path = scratch_dir() / ("extra" + std::to_string(index++) + ".tif");
      write_tiff(path, picture, separate_tiles);
      const auto bytes = read_file(path);
      if (!separate_tiles) {
        // Read sample for sample: the flag and the channels follow the
        // declaration.
        auto decoded = decode_image(bytes.data(), bytes.size(), ImageFormat::Tiff, LoadLimits{});
        ASSERT_TRUE(decoded) << what << ": " << decoded.error().message();
        EXPECT_EQ(decoded->pixels.has_alpha, picture.alpha) << what;
        EXPECT_EQ(decoded->pixels.channels(),
                  (picture.photometric == PHOTOMETRIC_RGB ? 3u : 1u) + (picture.alpha ? 1u : 0u)) << what;
      }
      auto photo = decode_photo(bytes, "tif", std::nullopt);
      ASSERT_TRUE(photo) << what << ": " << photo.error().message();
      const float* p = photo->image.row(3) + 5 * 3;
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], over_white(picture.straight[c], picture.opacity), 4e-3f) << what << " channel " << c;
    }
  }
}

}  // namespace
}  // namespace photo_app::imaging
