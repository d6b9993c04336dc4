// PNG through libpng, with its own limits set to ours.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// Serves libpng as both the data source and the error slot. `pos` never exceeds `size`, so the
// subtraction in on_read cannot wrap.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;
  std::string message;
};

// libpng expects exactly `len` bytes or an error; png_error does not return, so a short copy never
// happens.
void on_read(png_structp png, png_bytep out, png_size_t len) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (len > r->size - r->pos) png_error(png, "the data ends early");
  std::memcpy(out, r->data + r->pos, len);
  r->pos += len;
}

// libpng requires that this does not return. The text is copied out first, because decode_png
// chooses its error from it after the jump.
void on_error(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  r->message = message ? message : "error";
  png_longjmp(png, 1);
}

// Without a handler libpng would print its warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

// The eXIf chunk and the first XMP text chunk of `info`, into the slots that
// are still empty.
void read_exif_and_xmp(png_structp png, png_infop info, DecodedImage& out, const LoadLimits& limits) {
#ifdef PNG_eXIf_SUPPORTED
  // The pointers from png_get_eXIf_1 and png_get_text belong to libpng and go away with `info`, so
  // nothing is freed here.
  png_bytep exif = nullptr;
  png_uint_32 exif_len = 0;
  if (!out.exif && png_get_eXIf_1(png, info, &exif_len, &exif)) keep_metadata(out.exif, exif, exif_len, limits);
#endif
  png_textp texts = nullptr;
  int text_count = 0;
  if (png_get_text(png, info, &texts, &text_count) > 0)
    for (int i = 0; i < text_count && !out.xmp; ++i)
      if (texts[i].key && std::strcmp(texts[i].key, "XML:com.adobe.xmp") == 0) {
        // Compression values from PNG_ITXT_COMPRESSION_NONE upwards mark iTXt chunks, whose length
        // libpng keeps in a field of its own; tEXt and zTXt use text_length.
        size_t len = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE ? texts[i].itxt_length : texts[i].text_length;
        keep_metadata(out.xmp, reinterpret_cast<const uint8_t*>(texts[i].text), len, limits);
      }
}

}  // namespace

ImageResult<DecodedImage> decode_png(const uint8_t* data, size_t size, const LoadLimits& limits) {
  // The size from IHDR, checked before libpng reads further chunks.
  if (size >= 33 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    // Big-endian: 00 00 04 B0 is 1200. The casts keep a first byte of 80 hex or more from
    // overflowing a signed int.
    auto be32 = [&](size_t at) {
      return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint8_t depth = data[24], colour = data[25];
    // A palette picture counts as 3 because it is expanded to RGB. Alpha from a tRNS chunk is not
    // known yet, so the size is checked again after the transformations.
    const uint64_t channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 3;
    if (auto ok = check_size(be32(16), be32(20), channels * (depth == 16 ? 2 : 1), limits); !ok)
      return base::fail(ok.error());
  }
  Reader reader{data, size, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
  if (!png) return base::fail(ImageError::unsupported());
  png_infop info = png_create_info_struct(png);
  // Chunks after the image data land in their own info.
  png_infop end = info ? png_create_info_struct(png) : nullptr;
  // Covers a failure of either info struct, as `end` is null when `info` is.
  if (!end) {
    png_destroy_read_struct(&png, &info, nullptr);
    return base::fail(ImageError::unsupported());
  }
  DecodedImage out;
  out.format = ImageFormat::Png;
  std::unique_ptr<Samples> samples;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, &end);
    // libpng reports errors only as text, so its wording decides between too large and damaged.
    if (reader.message.find("exceeds") != std::string::npos || reader.message.find("too large") != std::string::npos)
      return base::fail(ImageError::too_large(kDecoderLimits));
    return base::fail(ImageError::damaged(reader.message));
  }
  png_set_read_fn(png, &reader, on_read);
  // Lifts libpng's default limit on width and height, leaving the decision to check_size.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(png, png_alloc_size_t(limits.max_metadata));
  // A wrong checksum in a critical chunk is still an error; in an ancillary one the data is used
  // all the same.
  png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_WARN_USE);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // These transformations leave 8 or 16 bits per sample and turn transparency into an alpha
  // channel. They have to be requested before png_read_update_info, which works out the layout
  // that the channel and depth queries below return.
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_swap(png);  // native order on little-endian
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const int channels = png_get_channels(png, info);
  const int out_depth = png_get_bit_depth(png, info);
  const bool sixteen = out_depth == 16;
  // Repeated with the real layout: a palette picture with tRNS has become 4 channels where the
  // first check counted 3.
  if (auto ok = check_size(width, height, uint64_t(channels) * (sixteen ? 2 : 1), limits); !ok) {
    png_destroy_read_struct(&png, &info, &end);
    return base::fail(ok.error());
  }

  png_charp icc_name = nullptr;
  int icc_compression = 0;
  png_bytep icc = nullptr;
  png_uint_32 icc_len = 0;
  if (png_get_iCCP(png, info, &icc_name, &icc_compression, &icc, &icc_len)) keep_metadata(out.icc, icc, icc_len, limits);
  read_exif_and_xmp(png, info, out, limits);

  // Counted in samples, not bytes: 100 pixels of 16-bit RGB make 300, and the row pointers below
  // double that to 600 bytes.
  const size_t stride = size_t(width) * channels;
  auto alloc = alloc_samples(sixteen ? SampleKind::U16 : SampleKind::U8, uint64_t(stride) * height, limits.max_alloc);
  if (!alloc) {
    png_destroy_read_struct(&png, &info, &end);
    return base::fail(alloc.error());
  }
  samples = std::make_unique<Samples>(std::move(alloc.value()));
  uint8_t* base_ptr = sixteen ? reinterpret_cast<uint8_t*>(std::get<1>(*samples).data()) : std::get<0>(*samples).data();
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = base_ptr + size_t(y) * stride * (sixteen ? 2 : 1);
  // Interlaced pictures take several passes over the same rows, so the whole buffer has to be
  // there with a pointer for each row.
  png_read_image(png, rows.data());
  // EXIF and text chunks may also follow the image data; the ones before it
  // come first in the file and win.
  png_read_end(png, end);
  // Reads `end`, not `info`, and fills only the slots still empty.
  read_exif_and_xmp(png, end, out, limits);
  png_destroy_read_struct(&png, &info, &end);

  out.pixels.samples = std::move(*samples);
  out.pixels.width = width;
  out.pixels.height = height;
  // After the expansion 2 channels are grey with alpha and 4 are RGB with alpha.
  out.pixels.has_alpha = channels == 2 || channels == 4;
  out.pixels.model = channels <= 2 ? ColorModel::Gray : ColorModel::Rgb;
  return finish_codec_image(std::move(out), limits);
}

}  // namespace photo_app::imaging
