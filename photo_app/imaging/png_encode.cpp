// PNG through libpng: the fastest deflate setting with adaptive row filters,
// the profile in iCCP right after IHDR and the EXIF block in eXIf before the
// image data.

#include <png.h>

#include <bit>
#include <csetjmp>
#include <string>

#include "photo_app/imaging/encoders.h"

namespace photo_app::imaging {
namespace {

struct Writer {
  Bytes* out;
  std::string message;
};

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<Writer*>(png_get_io_ptr(png));
  w->out->insert(w->out->end(), data, data + length);
}

void on_flush(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
  static_cast<Writer*>(png_get_error_ptr(png))->message = message ? message : "error";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

int color_type(const PackedPixels& pixels) {
  if (pixels.gray()) return pixels.has_alpha() ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
  return pixels.has_alpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
}

}  // namespace

ImageResult<Bytes> encode_png(const PackedPixels& pixels, const EncodeMetadata& metadata) {
  Bytes out;
  Writer writer{&out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, on_error, on_warning);
  if (!png) return base::fail(ImageError::write_failed("out of memory"));
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return base::fail(ImageError::write_failed("out of memory"));
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return base::fail(ImageError::write_failed(writer.message));
  }
  png_set_write_fn(png, &writer, on_write, on_flush);
  // libpng's default limits are for reading; PNG itself holds 2^31 - 1.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  // A profile libpng finds inconsistent is left out rather than failing the file.
  png_set_benign_errors(png, 1);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  const int depth = pixels.sixteen_bit() ? 16 : 8;
  png_set_IHDR(png, info, pixels.width, pixels.height, depth, color_type(pixels), PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (metadata.has_icc())
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, metadata.icc->data(),
                 png_uint_32(metadata.icc->size()));
  if (metadata.has_exif())
    png_set_eXIf_1(png, info, png_uint_32(metadata.exif->size()), const_cast<png_bytep>(metadata.exif->data()));
  png_write_info(png, info);
  // PNG stores 16-bit samples big-endian; ours are in the machine's order.
  if (depth == 16 && std::endian::native == std::endian::little) png_set_swap(png);
  const size_t stride = size_t(pixels.width) * pixels.channels() * (depth / 8);
  const uint8_t* bytes = pixels.sixteen_bit() ? reinterpret_cast<const uint8_t*>(pixels.samples16()) : pixels.bytes8();
  for (uint32_t y = 0; y < pixels.height; ++y) png_write_row(png, bytes + size_t(y) * stride);
  // Without the info: libpng would write the eXIf chunk a second time after
  // the image data, which PNG allows only once. Nothing else follows IDAT.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace photo_app::imaging
