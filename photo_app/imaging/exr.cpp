// OpenEXR through its RGBA interface, read from memory. OpenEXR reports
// failures by exceptions; none leaves this file.

#include <ImfArray.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <cstring>
#include <exception>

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
    // Room for the half-float rows OpenEXR fills as well as our floats.
    if (auto ok = check_size(uint64_t(w), uint64_t(h), channels * 4 + 8, limits); !ok) return base::fail(ok.error());
    Imf::Array2D<Imf::Rgba> rgba(h, w);
    file.setFrameBuffer(&rgba[0][0] - window.min.x - window.min.y * w, 1, size_t(w));
    file.readPixels(window.min.y, window.max.y);
    auto alloc = alloc_samples(SampleKind::F32, uint64_t(w) * h * channels, limits.max_alloc);
    if (!alloc) return base::fail(alloc.error());
    auto& px = std::get<3>(alloc.value());
    for (int64_t y = 0; y < h; ++y)
      for (int64_t x = 0; x < w; ++x) {
        const Imf::Rgba& p = rgba[y][x];
        float* d = px.data() + (size_t(y) * size_t(w) + size_t(x)) * channels;
        d[0] = p.r, d[1] = p.g, d[2] = p.b;
        if (alpha) d[3] = p.a;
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
