// Baseline JPEG through libjpeg-turbo: JFIF 1.02 header, then the EXIF block
// in APP1 and the ICC profile in APP2 chunks, then the frame. RGB is coded
// as YCbCr without chroma subsampling.

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "photo_app/imaging/encoders.h"
#include "shell/log.h"

namespace photo_app::imaging {
namespace {

// A JPEG segment's 16-bit length counts itself: 65533 bytes of data at most,
// six of them the "Exif\0\0" header.
constexpr size_t kMaxExifBlock = 65533 - 6;
// Each APP2 chunk carries 14 bytes of its own besides the profile's bytes.
constexpr size_t kIccChunk = 65519;
constexpr size_t kMaxIccProfile = 255 * kIccChunk;

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void on_message(j_common_ptr, int) {}

// A destination that grows the output vector itself.
struct VectorDestination {
  jpeg_destination_mgr pub;
  Bytes* out;
};

constexpr size_t kGrowth = 1 << 16;

void init_destination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  d->out->resize(kGrowth);
  d->pub.next_output_byte = d->out->data();
  d->pub.free_in_buffer = d->out->size();
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const size_t used = d->out->size();
  d->out->resize(used + std::max(kGrowth, used / 2));
  d->pub.next_output_byte = d->out->data() + used;
  d->pub.free_in_buffer = d->out->size() - used;
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  d->out->resize(d->out->size() - d->pub.free_in_buffer);
}

}  // namespace

ImageResult<Bytes> encode_jpeg(const PackedPixels& pixels, const EncodeMetadata& metadata, uint8_t quality) {
  if (metadata.has_icc() && metadata.icc->size() > kMaxIccProfile)
    return base::fail(ImageError::write_failed("the colour profile is too large for a JPEG file"));
  const Bytes* exif = metadata.has_exif() ? metadata.exif : nullptr;
  if (exif && exif->size() > kMaxExifBlock) {
    // One segment cannot hold it; the picture matters more than its capture data.
    shell::log::warn("photo_app::imaging", "an EXIF block of " + std::to_string(exif->size()) +
                                               " bytes does not fit a JPEG segment and is left out");
    exif = nullptr;
  }

  // Everything with a destructor exists before setjmp: a longjmp skips none.
  Bytes exif_segment;
  if (exif) {
    exif_segment = {'E', 'x', 'i', 'f', 0, 0};
    exif_segment.insert(exif_segment.end(), exif->begin(), exif->end());
  }
  Bytes out;
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  err.pub.emit_message = on_message;
  VectorDestination dest{};
  dest.out = &out;
  dest.pub.init_destination = init_destination;
  dest.pub.empty_output_buffer = empty_output_buffer;
  dest.pub.term_destination = term_destination;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return base::fail(ImageError::write_failed(err.message));
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &dest.pub;
  const bool gray = pixels.gray();
  cinfo.image_width = pixels.width;
  cinfo.image_height = pixels.height;
  cinfo.input_components = gray ? 1 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.write_JFIF_header = TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 2;
  cinfo.density_unit = 0;
  cinfo.X_density = 1;
  cinfo.Y_density = 1;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  if (!exif_segment.empty())
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif_segment.data(), unsigned(exif_segment.size()));
  if (metadata.has_icc()) jpeg_write_icc_profile(&cinfo, metadata.icc->data(), unsigned(metadata.icc->size()));
  const size_t stride = size_t(pixels.width) * cinfo.input_components;
  const uint8_t* rows = pixels.bytes8();
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW batch[16];
    const unsigned count = std::min<unsigned>(16, cinfo.image_height - cinfo.next_scanline);
    for (unsigned i = 0; i < count; ++i)
      batch[i] = const_cast<JSAMPROW>(rows + size_t(cinfo.next_scanline + i) * stride);
    jpeg_write_scanlines(&cinfo, batch, count);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return out;
}

}  // namespace photo_app::imaging
