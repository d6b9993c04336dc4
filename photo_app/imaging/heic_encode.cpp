// HEIC through libheif and its x265 encoder. The picture goes in as 8-bit
// RGB, or RGBA with straight (not premultiplied) alpha, which is what libheif
// takes. A readable ICC profile is stored as the `prof` colour box; without
// one (absent, empty or unreadable) the picture is marked sRGB by nclx.
// EXIF is not written into HEIC files.

#include <libheif/heif.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "photo_app/color/color_space.h"
#include "photo_app/imaging/heif.h"
#include "photo_app/imaging/heif_owned.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

template <class T>
using Owned = HeifOwned<T>;

ImageError refused() { return ImageError::write_failed("the system could not write HEIF"); }

// Grey and other non-RGB profiles also count as unreadable, because the picture is always handed
// over as RGB, even when its source is grey.
bool readable_rgb_profile(const Bytes& icc) {
  if (icc.empty()) return false;
  auto space = photo_app::color::from_icc(icc);
  return space && (*space)->model() == ColorModel::Rgb;
}

// Called by heif_context_write with the `user` pointer given there, a Bytes object. It appends, so
// output arriving in several pieces stays in order.
heif_error append_bytes(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<Bytes*>(user);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

bool ok(const heif_error& error) { return error.code == heif_error_Ok; }

// The picture as 8-bit RGB or RGBA rows; 8-bit RGB(A) samples are copied.
void fill_plane(const PixelImage& image, uint8_t* plane, size_t stride) {
  // `c` counts colour channels only and `n` includes alpha, so alpha sits at index `c` of a source
  // pixel. The caller has already limited the model to Gray or Rgb and matched the sample count to
  // the size.
  const size_t c = image.color_channels();
  const size_t n = image.channels();
  const size_t out_n = image.has_alpha ? 4 : 3;
  // Only here do source and target pixels have the same layout. Rows are still copied one by one,
  // since the plane's stride may be wider than a row.
  const bool copy = c == 3 && sample_kind(image.samples) == SampleKind::U8;
  // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 128. Values above 1 saturate at
  // 255.
  auto to8 = [](float v) { return uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
  // Each task writes its own rows and has its own `values`, so no locking is needed.
  tbb::parallel_for(tbb::blocked_range<uint32_t>(0, image.height), [&](const tbb::blocked_range<uint32_t>& rows) {
    float values[5];
    for (uint32_t y = rows.begin(); y < rows.end(); ++y) {
      uint8_t* row = plane + size_t(y) * stride;
      size_t in = size_t(y) * image.width * n;
      if (copy) {
        std::memcpy(row, std::get<0>(image.samples).data() + in, size_t(image.width) * n);
        continue;
      }
      for (uint32_t x = 0; x < image.width; ++x, in += n, row += out_n) {
        samples_to_f32(image.samples, in, values, n);
        // A grey sample is repeated into red, green and blue.
        for (size_t k = 0; k < 3; ++k) row[k] = to8(values[c == 1 ? 0 : k]);
        if (image.has_alpha) row[3] = to8(values[c]);
      }
    }
  });
}

}  // namespace

// The pixels and colour description must be on the picture before it is encoded, and the encoded
// image must be in the context before the context is written. Owned pointers release the libheif
// objects on every early return.
ImageResult<Bytes> write_heic(const PixelImage& image, const EncodeOptions& options) {
  if (image.model != ColorModel::Gray && image.model != ColorModel::Rgb)
    return base::fail(ImageError::write_failed("convert the image to RGB first"));
  // libheif takes sides as int, so larger values must be stopped before the casts below.
  if (image.width == 0 || image.height == 0 || image.width > 0x7fffffffu || image.height > 0x7fffffffu)
    return base::fail(refused());
  // fill_plane indexes the samples without bounds checks and relies on this exact match.
  if (sample_count(image.samples) != size_t(image.width) * image.height * image.channels()) return base::fail(refused());

  const bool alpha = image.has_alpha;
  heif_image* raw_image = nullptr;
  if (!ok(heif_image_create(int(image.width), int(image.height), heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw_image)))
    return base::fail(refused());
  Owned<heif_image> picture(raw_image);
  if (!ok(heif_image_add_plane(picture.get(), heif_channel_interleaved, int(image.width), int(image.height), 8)))
    return base::fail(refused());
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
  if (!plane || stride <= 0) return base::fail(refused());

  fill_plane(image, plane, size_t(stride));

  if (options.icc_profile && readable_rgb_profile(*options.icc_profile)) {
    if (!ok(heif_image_set_raw_color_profile(picture.get(), "prof", options.icc_profile->data(),
                                             options.icc_profile->size())))
      return base::fail(refused());
  } else {
    // Primaries and curve describe sRGB. The matrix and full-range flag describe the YCbCr form in
    // which the pixels are coded.
    Owned<heif_color_profile_nclx> nclx(heif_nclx_color_profile_alloc());
    if (!nclx) return base::fail(refused());
    nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    if (!ok(heif_image_set_nclx_color_profile(picture.get(), nclx.get()))) return base::fail(refused());
  }

  Owned<heif_context> context(heif_context_alloc());
  if (!context) return base::fail(refused());
  heif_encoder* raw_encoder = nullptr;
  if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &raw_encoder)))
    return base::fail(refused());
  Owned<heif_encoder> encoder(raw_encoder);
  // Out-of-range quality is clamped, not refused: 0 becomes 1 and 150 becomes 100.
  const int quality = std::clamp<int>(options.quality, 1, 100);
  if (!ok(heif_encoder_set_lossy_quality(encoder.get(), quality))) return base::fail(refused());
  heif_encoder_set_logging_level(encoder.get(), 0);
  Owned<heif_encoding_options> encoding(heif_encoding_options_alloc());
  if (!encoding) return base::fail(refused());
  encoding->save_alpha_channel = alpha ? 1 : 0;
  // libheif leaves the nclx box out by default (an old macOS could not read
  // it); without it the file would say nothing of its colours.
  encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
  if (!ok(heif_context_encode_image(context.get(), picture.get(), encoder.get(), encoding.get(), nullptr)))
    return base::fail(refused());

  Bytes out;
  // The 1 is the version of libheif's writer interface; `out` reaches append_bytes as its `user`
  // argument.
  heif_writer writer{1, append_bytes};
  // A write that reports success but delivers no bytes also counts as a failure.
  if (!ok(heif_context_write(context.get(), &writer, &out)) || out.empty()) return base::fail(refused());
  return out;
}

}  // namespace photo_app::imaging
