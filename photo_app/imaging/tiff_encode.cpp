// TIFF through libtiff, written into memory: little-endian, uncompressed,
// strips of about a million bytes, alpha as an unassociated extra sample,
// 72 pixels per inch, the ICC profile in its tag. Pictures past classic
// TIFF's 4 GiB become BigTIFF.

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "photo_app/imaging/encoders.h"

namespace photo_app::imaging {
namespace {

struct Output {
  Bytes* out;
  uint64_t pos = 0;
  std::string error;
};

tmsize_t out_read(thandle_t h, void* buf, tmsize_t n) {
  auto* o = static_cast<Output*>(h);
  if (n <= 0 || o->pos >= o->out->size()) return 0;
  const size_t count = std::min<uint64_t>(uint64_t(n), o->out->size() - o->pos);
  std::memcpy(buf, o->out->data() + o->pos, count);
  o->pos += count;
  return tmsize_t(count);
}

tmsize_t out_write(thandle_t h, void* buf, tmsize_t n) {
  auto* o = static_cast<Output*>(h);
  if (n <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(buf);
  // libtiff mostly appends; appending copies each byte once, without the
  // zero fill a resize would make first.
  if (o->pos > o->out->size()) o->out->resize(o->pos);
  const size_t over = std::min<uint64_t>(uint64_t(n), o->out->size() - o->pos);
  std::memcpy(o->out->data() + o->pos, bytes, over);
  o->out->insert(o->out->end(), bytes + over, bytes + n);
  o->pos += uint64_t(n);
  return n;
}

toff_t out_seek(thandle_t h, toff_t off, int whence) {
  auto* o = static_cast<Output*>(h);
  const uint64_t base = whence == SEEK_CUR ? o->pos : whence == SEEK_END ? o->out->size() : 0;
  o->pos = base + off;
  return o->pos;
}

int out_close(thandle_t) { return 0; }
toff_t out_size(thandle_t h) { return static_cast<Output*>(h)->out->size(); }
int out_map(thandle_t, void**, toff_t*) { return 0; }
void out_unmap(thandle_t, void*, toff_t) {}

int on_error(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  auto* o = static_cast<Output*>(user);
  if (o->error.empty()) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    o->error = buf;
  }
  return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// The strips are handed to libtiff as they are, which needs a file of the
// machine's byte order.
static_assert(std::endian::native == std::endian::little);

constexpr uint64_t kStripBytes = 1000000;
// Room for the directory and the profile besides the pixels.
constexpr uint64_t kClassicLimit = 0xffffffffull - (64u << 20);

}  // namespace

ImageResult<Bytes> encode_tiff(const PackedPixels& pixels, const EncodeMetadata& metadata) {
  if (pixels.width == 0 || pixels.height == 0) return base::fail(ImageError::write_failed(kNoPixels));
  const uint32_t channels = pixels.channels();
  const uint32_t bytes_per_sample = pixels.sixteen_bit() ? 2 : 1;
  const uint64_t row_bytes = uint64_t(pixels.width) * channels * bytes_per_sample;
  const uint64_t image_bytes = row_bytes * pixels.height;
  const uint64_t icc_bytes = metadata.has_icc() ? metadata.icc->size() : 0;

  Bytes out;
  out.reserve(image_bytes + icc_bytes + 4096);
  Output output{&out};
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, &output);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, &output);
  const char* mode = image_bytes + icc_bytes > kClassicLimit ? "w8l" : "wl";
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("memory", mode, &output, out_read, out_write, out_seek,
                                                          out_close, out_size, out_map, out_unmap, options.get()));
  if (!tif) return base::fail(ImageError::write_failed(output.error.empty() ? "libtiff refused" : output.error));

  TIFF* t = tif.get();
  const uint32_t rows_per_strip = uint32_t(std::clamp<uint64_t>(kStripBytes / row_bytes, 1, pixels.height));
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, pixels.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, pixels.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bytes_per_sample * 8));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, pixels.gray() ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
  TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // Baseline TIFF requires a resolution; 72 per inch is what readers assume.
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 72.0f);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 72.0f);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (pixels.has_alpha()) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (metadata.has_icc()) TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(metadata.icc->size()), metadata.icc->data());

  const uint8_t* bytes =
      pixels.sixteen_bit() ? reinterpret_cast<const uint8_t*>(pixels.samples16()) : pixels.bytes8();
  for (uint32_t row = 0, strip = 0; row < pixels.height; row += rows_per_strip, ++strip) {
    const uint32_t rows = std::min(rows_per_strip, pixels.height - row);
    // libtiff may swap bytes in place for a file of the other byte order;
    // this one is little-endian like the machine, so the buffer is only read.
    if (TIFFWriteEncodedStrip(t, strip, const_cast<uint8_t*>(bytes + row * row_bytes), tmsize_t(rows * row_bytes)) < 0)
      return base::fail(ImageError::write_failed(output.error.empty() ? "a strip could not be written" : output.error));
  }
  if (!TIFFWriteDirectory(t))
    return base::fail(ImageError::write_failed(output.error.empty() ? "the directory could not be written" : output.error));
  tif.reset();
  if (!output.error.empty()) return base::fail(ImageError::write_failed(output.error));
  return out;
}

}  // namespace photo_app::imaging
