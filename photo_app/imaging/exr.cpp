// OpenEXR through its RGBA interface, read from memory. OpenEXR reports
// failures by exceptions; none leaves this file.

#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

class MemoryStream : public Imf::IStream {
 public:
  MemoryStream(const uint8_t* data, size_t size) : Imf::IStream("memory"), data_(data), size_(size) {}
  bool read(char c[], int n) override {
    if (n < 0 || uint64_t(n) > size_ - std::min<uint64_t>(pos_, size_)) throw std::runtime_error("the file ends early");
    std::memcpy(c, data_ + pos_, size_t(n));
    pos_ += uint64_t(n);
    return pos_ < size_;
  }
  uint64_t tellg() override { return pos_; }
  void seekg(uint64_t pos) override { pos_ = pos; }
  void clear() override {}

 private:
  const uint8_t* data_;
  size_t size_;
  uint64_t pos_ = 0;
};

}  // namespace

ImageResult<DecodedImage> decode_exr(const uint8_t* data, size_t size, const LoadLimits& limits) {
  // OpenEXR refuses larger headers itself, before it sizes its chunk tables.
  static const bool bounded = [] {
    Imf::Header::setMaxImageSize(300000, 300000);
    Imf::Header::setMaxTileSize(65536, 65536);
    return true;
  }();
  (void)bounded;
  try {
    MemoryStream stream(data, size);
    Imf::RgbaInputFile file(stream, 1);
    const Imath::Box2i window = file.dataWindow();
    const int64_t w = int64_t(window.max.x) - window.min.x + 1, h = int64_t(window.max.y) - window.min.y + 1;
    if (w <= 0 || h <= 0) return base::fail(ImageError::damaged(kNoPixels));
    const bool alpha = file.channels() & Imf::WRITE_A;
    const size_t channels = alpha ? 4 : 3;
    if (auto ok = check_size(uint64_t(w), uint64_t(h), channels * 4, limits); !ok) return base::fail(ok.error());
    auto alloc = alloc_samples(SampleKind::F32, uint64_t(w) * h * channels, limits.max_alloc);
    if (!alloc) return base::fail(alloc.error());
    auto& px = std::get<3>(alloc.value());
    // The halves pass through a strip of rows, so the float buffer is the only
    // full-frame allocation. 64 rows hold whole chunks of every scan-line
    // compression but DWAB; very wide pictures take fewer rows.
    const int64_t strip_bytes = int64_t(32) << 20;
    const int64_t strip_rows =
        std::min<int64_t>(h, std::clamp<int64_t>(strip_bytes / (w * int64_t(sizeof(Imf::Rgba))), 1, 64));
    std::vector<Imf::Rgba> strip(size_t(strip_rows) * size_t(w));
    for (int64_t top = 0; top < h; top += strip_rows) {
      const int64_t rows = std::min(strip_rows, h - top);
      const int64_t y0 = window.min.y + top;
      // OpenEXR addresses the buffer by absolute pixel coordinates.
      file.setFrameBuffer(strip.data() - window.min.x - y0 * w, 1, size_t(w));
      file.readPixels(int(y0), int(y0 + rows - 1));
      for (int64_t y = 0; y < rows; ++y) {
        const Imf::Rgba* s = strip.data() + size_t(y) * size_t(w);
        float* d = px.data() + size_t(top + y) * size_t(w) * channels;
        for (int64_t x = 0; x < w; ++x, d += channels) {
          d[0] = s[x].r, d[1] = s[x].g, d[2] = s[x].b;
          if (alpha) d[3] = s[x].a;
        }
      }
    }
    DecodedImage out;
    out.format = ImageFormat::OpenExr;
    return finish_codec_image(std::move(out), std::move(alloc.value()), uint32_t(w), uint32_t(h), alpha,
                              ColorModel::Rgb, limits);
  } catch (const std::exception& e) {
    return base::fail(ImageError::damaged(e.what()));
  } catch (...) {
    return base::fail(ImageError::damaged("the OpenEXR data could not be read"));
  }
}

}  // namespace photo_app::imaging
