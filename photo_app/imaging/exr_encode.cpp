// OpenEXR through its C++ library, into memory: 32-bit float channels R, G,
// B (and A), run-length compression in 64 × 64 tiles. OpenEXR reports
// failures by exceptions; none leaves this file.

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfTiledOutputFile.h>

#include <cstring>
#include <exception>
#include <vector>

#include "photo_app/imaging/encoders.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// Gives OpenEXR a vector it can seek in: bytes written after a seek back replace the old ones, and
// the vector grows only when a write passes its end.
class VectorStream : public Imf::OStream {
 public:
  explicit VectorStream(Bytes& out) : Imf::OStream("memory"), out_(out) {}
  void write(const char c[], int n) override {
    const uint64_t end = pos_ + uint64_t(n);
    if (end > out_.size()) {
      // Doubling keeps many small writes from copying the data each time: with capacity 1000, a
      // write ending at 1001 reserves 2000.
      if (end > out_.capacity()) out_.reserve(std::max<uint64_t>(end, out_.capacity() * 2));
      out_.resize(end);
    }
    std::memcpy(out_.data() + pos_, c, size_t(n));
    pos_ = end;
  }
  uint64_t tellp() override { return pos_; }
  void seekp(uint64_t pos) override { pos_ = pos; }

 private:
  Bytes& out_;
  uint64_t pos_ = 0;
};

}  // namespace

// Expects three or four interleaved channels, in the order of the names below.
ImageResult<Bytes> encode_exr(const PixelImage& rgb) {
  if (rgb.width == 0 || rgb.height == 0) return base::fail(ImageError::write_failed(kNoPixels));
  const size_t channels = rgb.channels();
  std::vector<float> values(size_t(rgb.width) * rgb.height * channels);
  samples_to_f32(rgb.samples, 0, values.data(), values.size());
  try {
    Imf::Header header(int(rgb.width), int(rgb.height));
    header.compression() = Imf::RLE_COMPRESSION;
    header.setTileDescription(Imf::TileDescription(64, 64, Imf::ONE_LEVEL));
    const char* names[] = {"R", "G", "B", "A"};
    Imf::FrameBuffer frame;
    // Channels share one buffer, so each slice starts c floats in and steps over whole pixels: 16
    // bytes for RGBA, and 16000 per row at 1000 pixels wide.
    const size_t x_stride = channels * sizeof(float);
    for (size_t c = 0; c < channels; ++c) {
      header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
      frame.insert(names[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data() + c), x_stride,
                                        x_stride * rgb.width));
    }
    Bytes out;
    VectorStream stream(out);
    {
      // The inner scope matters: the file's destructor goes back and fills in the tile offsets,
      // which must happen before the bytes are returned.
      Imf::TiledOutputFile file(stream, header, 1);
      file.setFrameBuffer(frame);
      // Tile ranges include their last index: 130 pixels across make three tiles, 0 to 2.
      file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
    }
    return out;
  } catch (const std::exception& e) {
    return base::fail(ImageError::write_failed(e.what()));
  } catch (...) {
    return base::fail(ImageError::write_failed("the OpenEXR file could not be written"));
  }
}

}  // namespace photo_app::imaging
