// JPEG through libjpeg-turbo: markers for the metadata, rows handed to a sink
// as they are decoded, CMYK and YCCK handed on as CMYK for the colour profiles.

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/psd.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// libjpeg knows only `pub`; on_error and on_progress cast cinfo->err back to the whole struct,
// which holds only while `pub` is the first member. `limits` makes decode_jpeg report the picture
// as too large instead of damaged.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool limits = false;
};

// Reached for libjpeg's fatal errors and, through on_message, for two of its warnings. It must not
// return, because the library relies on control leaving here. The text goes into ErrorManager
// first, so it outlives the destroyed cinfo.
void on_error(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // Whole-image coefficient buffers (progressive files) over the memory limit.
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) err->limits = true;
  std::longjmp(err->jump, 1);
}

// Warnings are ignored except those that say the entropy data ended before
// the picture did: such a file is damaged, not a picture with a grey lower
// part, and a few bytes must not make the decoder fill a huge frame.
void on_message(j_common_ptr cinfo, int level) {
  // Level -1 marks a warning; trace messages come with 0 or more and are dropped.
  if (level == -1 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
    on_error(cinfo);
}

// A progressive file with thousands of scans would decode for minutes.
constexpr int kMaxScans = 1000;

// Also runs while jpeg_start_decompress collects the scans of a progressive file, before any row
// comes out. Scan 1000 still passes, scan 1001 stops. It jumps by itself because on_error would
// replace the text with one formatted from the library's message code.
void on_progress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many scans");
    err->limits = true;
    std::longjmp(err->jump, 1);
  }
}

// The length is tested first so that memcmp stays inside a short marker. `len` includes the
// prefix's zero bytes, which strlen would miss.
bool marker_starts(const jpeg_saved_marker_ptr m, const char* prefix, size_t len) {
  return m->data_length >= len && std::memcmp(m->data, prefix, len) == 0;
}

// Needs the markers kept by jpeg_save_markers, so it runs after jpeg_read_header and before cinfo
// is destroyed. A filled slot is left alone, so an earlier marker wins over a later one of its
// kind.
void read_markers(j_decompress_ptr cinfo, DecodedImage& out, const LoadLimits& limits) {
  JOCTET* icc = nullptr;
  unsigned int icc_len = 0;
  if (jpeg_read_icc_profile(cinfo, &icc, &icc_len) && icc) {
    keep_metadata(out.icc, icc, icc_len, limits);
    // The library joins the APP2 chunks into one malloc'd buffer that the caller owns.
    std::free(icc);
  }
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    // EXIF and XMP share APP1 and differ only in their prefix, which is cut off before storing: an
    // EXIF marker of 106 bytes yields 100.
    if (m->marker == JPEG_APP0 + 1 && !out.exif && marker_starts(m, "Exif\0\0", 6)) {
      keep_metadata(out.exif, m->data + 6, m->data_length - 6, limits);
    } else if (m->marker == JPEG_APP0 + 1 && !out.xmp && marker_starts(m, "http://ns.adobe.com/xap/1.0/\0", 29)) {
      keep_metadata(out.xmp, m->data + 29, m->data_length - 29, limits);
    } else if (m->marker == JPEG_APP0 + 13 && !out.iptc && marker_starts(m, "Photoshop 3.0\0", 14)) {
      auto resources = read_image_resources(PsdCursor(m->data + 14, m->data_length - 14), limits.max_metadata);
      if (resources)
        for (const auto& r : resources.value())
          if (r.id == 1028) {
            keep_metadata(out.iptc, r.data.data(), r.data.size(), limits);
            break;
          }
    }
  }
}

}  // namespace

// Decodes into one interleaved 8-bit buffer of 1, 3 or 4 channels. Once the sink has accepted in
// begin, both the error path and the normal path call finish, so that its work on `out` has ended
// before `out` is moved or destroyed.
ImageResult<DecodedImage> decode_jpeg(const uint8_t* data, size_t size, const LoadLimits& limits,
                                      JpegRowSink* sink, uint32_t scale) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  err.pub.emit_message = on_message;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = on_progress;

  DecodedImage out;
  out.format = ImageFormat::Jpeg;
  // Volatile because it changes after setjmp and is read after a longjmp, when a plain local would
  // be indeterminate.
  volatile bool streaming = false;

  if (setjmp(err.jump)) {
    if (streaming) sink->finish();
    jpeg_destroy_decompress(&cinfo);
    if (err.limits) return base::fail(ImageError::too_large(kDecoderLimits));
    return base::fail(ImageError::damaged(err.message));
  }
  jpeg_create_decompress(&cinfo);
  // This and the progress hook are set after jpeg_create_decompress, which clears the struct
  // except for the error manager and client data.
  cinfo.mem->max_memory_to_use = long(std::min<uint64_t>(limits.max_alloc, uint64_t(LONG_MAX)));
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // Has to precede jpeg_read_header, which would otherwise skip these markers; 0xffff keeps them
  // at full length.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xffff);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xffff);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 13, 0xffff);
  jpeg_read_header(&cinfo, TRUE);

  ColorModel model = ColorModel::Rgb;
  size_t channels = 3;
  bool adobe_inverted = false;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE, model = ColorModel::Gray, channels = 1; break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK, model = ColorModel::Cmyk, channels = 4;
      adobe_inverted = cinfo.saw_Adobe_marker;
      break;
    default: cinfo.out_color_space = JCS_RGB; break;
  }
  // Tests the unscaled header size, even when a smaller decode is asked for.
  if (auto ok = check_size(cinfo.image_width, cinfo.image_height, channels, limits); !ok) {
    jpeg_destroy_decompress(&cinfo);
    return base::fail(ok.error());
  }
  read_markers(&cinfo, out, limits);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.scale_num = 1;
  // Any other scale means full size. libjpeg rounds the scaled size up: a width of 4001 at scale 4
  // gives 1001, and decode_photo counts on that rounding.
  cinfo.scale_denom = scale == 2 || scale == 4 || scale == 8 ? scale : 1;
  jpeg_start_decompress(&cinfo);
  const uint32_t w = cinfo.output_width, h = cinfo.output_height;
  const size_t stride = size_t(w) * channels;
  auto alloc = alloc_samples(SampleKind::U8, uint64_t(stride) * h, limits.max_alloc);
  if (!alloc) {
    jpeg_destroy_decompress(&cinfo);
    return base::fail(alloc.error());
  }
  out.pixels.samples = std::move(alloc.value());
  out.pixels.width = w;
  out.pixels.height = h;
  out.pixels.model = model;
  out.pixels.has_alpha = false;
  uint8_t* pixels = std::get<0>(out.pixels.samples).data();
  // Our CMYK samples say 1 for no ink, as Adobe's inverted files store them.
  const bool invert = model == ColorModel::Cmyk && !adobe_inverted;
  streaming = sink && sink->begin(out);
  uint32_t reported = 0;
  while (cinfo.output_scanline < h) {
    JSAMPROW rows[4];
    const uint32_t first = cinfo.output_scanline;
    // Pointers past the bottom are pinned to the last row to stay inside the buffer: with h = 10
    // and first = 8 they are rows 8, 9, 9, 9.
    for (int i = 0; i < 4; ++i) rows[i] = pixels + size_t(std::min<uint32_t>(first + i, h - 1)) * stride;
    const uint32_t got = jpeg_read_scanlines(&cinfo, rows, 4);
    // Flips just the rows delivered now, before the sink hears of them, since it may start reading
    // them at once.
    if (invert)
      for (size_t i = size_t(first) * stride; i < size_t(first + got) * stride; ++i) pixels[i] = uint8_t(255 - pixels[i]);
    if (streaming && cinfo.output_scanline >= reported + 16) {
      reported = cinfo.output_scanline;
      sink->rows_done(out, reported);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // The report of h covers the rows left since the last one in the loop. finish has to come before
  // `out` is moved, as the sink may hold a pointer to it.
  if (streaming) {
    sink->rows_done(out, h);
    sink->finish();
  }
  return finish_codec_image(std::move(out), limits);
}

// Reads the header alone, with no size limits applied. Any failure gives nullopt, and the size is
// the stored one, before any EXIF turn.
std::optional<std::pair<uint32_t, uint32_t>> jpeg_dimensions(const uint8_t* data, size_t size) {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  err.pub.emit_message = on_message;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  std::pair<uint32_t, uint32_t> dims{cinfo.image_width, cinfo.image_height};
  jpeg_destroy_decompress(&cinfo);
  return dims;
}

}  // namespace photo_app::imaging
