// WebP through libwebp; the container's ICCP, EXIF and XMP chunks through its
// demuxer. An animation gives its first frame.

#include <webp/decode.h>
#include <webp/demux.h>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {

// The demuxer is a raw handle, so each return after it opens has to delete it first. Size limits
// are checked from the bitstream header before metadata or samples take memory.
ImageResult<DecodedImage> decode_webp(const uint8_t* data, size_t size, const LoadLimits& limits) {
  WebPData input{data, size};
  WebPDemuxer* demux = WebPDemux(&input);
  if (!demux) return base::fail(ImageError::damaged("not a readable WebP file"));
  DecodedImage out;
  out.format = ImageFormat::WebP;
  // Fills the slot when the file has such a chunk and leaves it empty otherwise. It reads through
  // the demuxer, so it must run before that is deleted.
  auto chunk = [&](const char* id, std::optional<Bytes>& slot) {
    WebPChunkIterator it;
    if (WebPDemuxGetChunk(demux, id, 1, &it)) {
      keep_metadata(slot, it.chunk.bytes, it.chunk.size, limits);
      WebPDemuxReleaseChunkIterator(&it);
    }
  };
  WebPIterator frame;
  // Frame numbers start at 1; 0 would ask for the last frame.
  if (!WebPDemuxGetFrame(demux, 1, &frame)) {
    WebPDemuxDelete(demux);
    return base::fail(ImageError::damaged("the WebP file has no picture"));
  }
  const uint8_t* bits = frame.fragment.bytes;
  const size_t bits_size = frame.fragment.size;
  // The fragment points into the caller's data, so it stays readable after the iterator is
  // released.
  WebPDemuxReleaseIterator(&frame);

  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bits, bits_size, &features) != VP8_STATUS_OK) {
    WebPDemuxDelete(demux);
    return base::fail(ImageError::damaged("the WebP picture could not be read"));
  }
  const bool alpha = features.has_alpha;
  const int channels = alpha ? 4 : 3;
  // A negative dimension becomes 0 here instead of a huge unsigned number.
  if (auto ok = check_size(uint64_t(std::max(0, features.width)), uint64_t(std::max(0, features.height)), channels, limits);
      !ok) {
    WebPDemuxDelete(demux);
    return base::fail(ok.error());
  }
  // The blocks are copied only once the size has passed.
  chunk("ICCP", out.icc);
  chunk("EXIF", out.exif);
  chunk("XMP ", out.xmp);
  const uint32_t w = uint32_t(features.width), h = uint32_t(features.height);
  auto alloc = alloc_samples(SampleKind::U8, uint64_t(w) * h * channels, limits.max_alloc);
  if (!alloc) {
    WebPDemuxDelete(demux);
    return base::fail(alloc.error());
  }
  auto& px = std::get<0>(alloc.value());
  // Rows are packed without padding, so the stride is width times channels, 400 bytes for 100 RGBA
  // pixels. A null result means decoding failed.
  const uint8_t* ok = alpha ? WebPDecodeRGBAInto(bits, bits_size, px.data(), px.size(), int(w * 4))
                            : WebPDecodeRGBInto(bits, bits_size, px.data(), px.size(), int(w * 3));
  WebPDemuxDelete(demux);
  if (!ok) return base::fail(ImageError::damaged("the WebP picture could not be decoded"));
  return finish_codec_image(std::move(out), std::move(alloc.value()), w, h, alpha,
                            ColorModel::Rgb, limits);
}

}  // namespace photo_app::imaging
