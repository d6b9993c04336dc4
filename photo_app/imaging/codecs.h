#pragma once
// The codec road: one decoder per format, each in its own file. Every decoder
// checks the size against the limits before it allocates the sample buffer.

#include <cstddef>
#include <cstdint>

#include "photo_app/imaging/image.h"

namespace photo_app::imaging {

ImageResult<DecodedImage> decode_png(const uint8_t* data, size_t size, const LoadLimits& limits);
// Receives a JPEG's rows while they are decoded, so that their conversion can
// run beside the decoder.
class JpegRowSink {
 public:
  virtual ~JpegRowSink() = default;
  // The header is read and `image` holds the sample buffer, not yet filled;
  // false declines the rows.
  virtual bool begin(const DecodedImage& image) = 0;
  // Rows [0, done) of `image` hold their samples.
  virtual void rows_done(const DecodedImage& image, uint32_t done) = 0;
  // Called before the sample buffer can move or be freed, on every path.
  virtual void finish() = 0;
};

// `scale` 1, 2, 4 or 8 decodes the picture that many times smaller through
// libjpeg's DCT scaling.
ImageResult<DecodedImage> decode_jpeg(const uint8_t* data, size_t size, const LoadLimits& limits,
                                      JpegRowSink* sink = nullptr, uint32_t scale = 1);
// The frame size from the JPEG header alone, or nothing when it cannot be read.
std::optional<std::pair<uint32_t, uint32_t>> jpeg_dimensions(const uint8_t* data, size_t size);
ImageResult<DecodedImage> decode_tiff(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<DecodedImage> decode_webp(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<DecodedImage> decode_gif(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<DecodedImage> decode_bmp(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<DecodedImage> decode_tga(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<DecodedImage> decode_exr(const uint8_t* data, size_t size, const LoadLimits& limits);
ImageResult<DecodedImage> decode_hdr(const uint8_t* data, size_t size, const LoadLimits& limits);

// Step 5 of the codec road: the built image's checks (4 bytes per pixel for
// memory) and the sample count; drops metadata over max_metadata.
ImageResult<DecodedImage> finish_codec_image(DecodedImage image, const LoadLimits& limits);
// Step 5 for a decoder that has its samples: `out` carries the format and the
// metadata found so far.
ImageResult<DecodedImage> finish_codec_image(DecodedImage out, Samples samples, uint32_t width, uint32_t height,
                                             bool has_alpha, ColorModel model, const LoadLimits& limits);
void keep_metadata(std::optional<Bytes>& slot, const uint8_t* data, size_t size, const LoadLimits& limits);

}  // namespace photo_app::imaging
