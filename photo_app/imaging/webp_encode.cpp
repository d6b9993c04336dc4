// Lossless WebP through libwebp. Without metadata the file is the simple form
// (one VP8L chunk); with a profile or an EXIF block libwebp's muxer writes
// the extended form: VP8X, ICCP, VP8L, EXIF.

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>
#include <string>

#include "photo_app/imaging/encoders.h"

namespace photo_app::imaging {
namespace {

// Gives the text for a libwebp error. The size check in encode_webp borrows the dimension message
// before any encoding starts.
std::string encoder_text(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "WebP holds 1 to 16383 pixels a side";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return "the WebP file would be larger than 4 GiB";
    default: return "the WebP encoder failed (" + std::to_string(int(error)) + ")";
  }
}

// Frees the pixel memory the picture owns, not the struct itself, which lives on the stack of
// encode_webp.
struct PictureFree {
  void operator()(WebPPicture* p) const { WebPPictureFree(p); }
};
struct MuxDelete {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

}  // namespace

// Encodes into a memory writer first, then returns those bytes as they are or wraps them in a
// container together with the metadata.
ImageResult<Bytes> encode_webp(const PackedPixels& pixels, const EncodeMetadata& metadata) {
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > WEBP_MAX_DIMENSION || pixels.height > WEBP_MAX_DIMENSION)
    return base::fail(ImageError::write_failed(encoder_text(VP8_ENC_ERROR_BAD_DIMENSION)));
  WebPConfig config;
  if (!WebPConfigInit(&config)) return base::fail(ImageError::write_failed("libwebp does not match its headers"));
  config.lossless = 1;
  config.exact = 1;  // colours under transparent pixels are kept too
  config.thread_level = 1;

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return base::fail(ImageError::write_failed("libwebp does not match its headers"));
  // From here on each return frees the picture's pixels.
  std::unique_ptr<WebPPicture, PictureFree> owned(&picture);
  // Must be set before the import: without it the pixels would be converted to YUV, which loses
  // colour precision.
  picture.use_argb = 1;
  picture.width = int(pixels.width);
  picture.height = int(pixels.height);
  const int stride = int(pixels.width * pixels.channels());
  const int imported = pixels.has_alpha() ? WebPPictureImportRGBA(&picture, pixels.bytes8(), stride)
                                          : WebPPictureImportRGB(&picture, pixels.bytes8(), stride);
  if (!imported) return base::fail(ImageError::write_failed(encoder_text(picture.error_code)));

  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = WebPEncode(&config, &picture);
  // The code is saved before the picture is freed. Freeing it here also releases the imported
  // pixels before the output is copied.
  const WebPEncodingError error = picture.error_code;
  owned.reset();
  if (!encoded) {
    WebPMemoryWriterClear(&writer);
    return base::fail(ImageError::write_failed(encoder_text(error)));
  }
  if (!metadata.has_icc() && !metadata.has_exif()) {
    Bytes out(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return out;
  }

  std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxNew());
  // The mux gets pointers, not copies, because the copy flag is 0. The writer's memory and both
  // metadata blocks must therefore outlive the assembly below.
  const WebPData image{writer.mem, writer.size};
  bool ok = mux && WebPMuxSetImage(mux.get(), &image, 0) == WEBP_MUX_OK;
  if (ok && metadata.has_icc()) {
    const WebPData icc{metadata.icc->data(), metadata.icc->size()};
    ok = WebPMuxSetChunk(mux.get(), "ICCP", &icc, 0) == WEBP_MUX_OK;
  }
  if (ok && metadata.has_exif()) {
    const WebPData exif{metadata.exif->data(), metadata.exif->size()};
    ok = WebPMuxSetChunk(mux.get(), "EXIF", &exif, 0) == WEBP_MUX_OK;
  }
  WebPData assembled;
  // Starts empty, so clearing it is harmless when an earlier step failed and the assembly was
  // skipped.
  WebPDataInit(&assembled);
  ok = ok && WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK;
  // The mux goes first, since it still refers to the writer's memory.
  mux.reset();
  WebPMemoryWriterClear(&writer);
  if (!ok) {
    WebPDataClear(&assembled);
    return base::fail(ImageError::write_failed("the WebP container could not be assembled"));
  }
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

}  // namespace photo_app::imaging
