// HEIF and HEIC through libheif. Sizes are checked on the file's own
// properties before anything is decoded; libheif applies the container's
// rotation and mirroring once, and no EXIF block is passed on, so the picture
// is never turned twice.

#include "photo_app/imaging/heif.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>

#include "photo_app/color/color_space.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

struct Deleter {
  void operator()(heif_context* p) const { heif_context_free(p); }
  void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
  void operator()(heif_image* p) const { heif_image_release(p); }
};
using Context = std::unique_ptr<heif_context, Deleter>;
using Handle = std::unique_ptr<heif_image_handle, Deleter>;
using Image = std::unique_ptr<heif_image, Deleter>;

ImageError no_codec() { return ImageError::no_system_codec("HEIF"); }

// libheif's own side limit when the file states no size.
constexpr int64_t kUnstatedSideLimit = 16384;

}  // namespace

void unpremultiply_u8(uint8_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    unsigned a = p[3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
  }
}

void unpremultiply_u16(uint16_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    if (p[3] == 0 || p[3] == 65535) continue;
    float alpha = p[3] / 65535.0f;
    for (int c = 0; c < 3; ++c)
      p[c] = uint16_t(std::clamp((p[c] / 65535.0f / alpha) * 65535.0f + 0.5f, 0.0f, 65535.0f));
  }
}

ImageResult<DecodedImage> decode_heif(const uint8_t* data, size_t size, const LoadLimits& limits) {
  Context ctx(heif_context_alloc());
  if (!ctx) return base::fail(no_codec());
  // Our own limits are checked on the stored size right after parsing; libheif
  // only has to let such a file through to that check.
  heif_context_set_maximum_image_size_limit(ctx.get(), 1 << 30);
  if (heif_context_read_from_memory_without_copy(ctx.get(), data, size, nullptr).code != heif_error_Ok)
    return base::fail(no_codec());
  if (heif_context_get_number_of_top_level_images(ctx.get()) < 1) return base::fail(no_codec());
  heif_image_handle* raw_handle = nullptr;
  if (heif_context_get_primary_image_handle(ctx.get(), &raw_handle).code != heif_error_Ok) return base::fail(no_codec());
  Handle handle(raw_handle);

  // The stored size, before rotation: the limits are the same on both axes.
  const int64_t pw = std::max(0, heif_image_handle_get_ispe_width(handle.get()));
  const int64_t ph = std::max(0, heif_image_handle_get_ispe_height(handle.get()));
  // libheif gives 0 for a missing property: the early checks are skipped then.
  if (pw > 0 && ph > 0)
    if (auto ok = check_size(uint64_t(pw), uint64_t(ph), 8, limits); !ok) return base::fail(ok.error());
  // A grid or overlay draws onto a canvas of its own stated size, which must
  // stay near the size checked above (coded pictures are padded to whole
  // coding blocks, so some margin is allowed).
  const int64_t side = std::max(pw, ph) > 0 ? 2 * std::max(pw, ph) + 1024 : kUnstatedSideLimit;
  heif_context_set_maximum_image_size_limit(ctx.get(), int(side));

  const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
  heif_decoding_options* options = heif_decoding_options_alloc();
  heif_image* raw_image = nullptr;
  heif_error err = heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                                     deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, options);
  heif_decoding_options_free(options);
  if (err.code != heif_error_Ok || !raw_image) return base::fail(no_codec());
  Image image(raw_image);

  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (w <= 0 || h <= 0) return base::fail(ImageError::damaged(kNoPixels));
  if (auto ok = check_size(uint64_t(w), uint64_t(h), deep ? 8 : 4, limits); !ok) return base::fail(ok.error());
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (!plane || stride <= 0) return base::fail(no_codec());
  const size_t row_bytes = size_t(w) * (deep ? 8 : 4);
  if (size_t(stride) < row_bytes) return base::fail(no_codec());

  DecodedImage out;
  out.format = ImageFormat::Heif;
  out.pixels.width = uint32_t(w);
  out.pixels.height = uint32_t(h);
  out.pixels.has_alpha = true;
  out.pixels.model = ColorModel::Rgb;
  const uint64_t count = uint64_t(w) * h * 4;
  auto alloc = alloc_samples(deep ? SampleKind::U16 : SampleKind::U8, count, limits.max_alloc);
  if (!alloc) return base::fail(alloc.error());
  const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get());
  if (deep) {
    auto& px = std::get<1>(alloc.value());
    const int bits = std::clamp(heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved), 9, 16);
    const uint32_t top = (1u << bits) - 1;
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = plane + size_t(y) * stride;
      uint16_t* d = px.data() + size_t(y) * w * 4;
      for (size_t i = 0; i < size_t(w) * 4; ++i) {
        uint32_t v = uint32_t(s[i * 2] | s[i * 2 + 1] << 8);
        d[i] = uint16_t((std::min(v, top) * 65535u + top / 2) / top);
      }
    }
    if (premultiplied) unpremultiply_u16(px.data(), size_t(w) * h);
  } else {
    auto& px = std::get<0>(alloc.value());
    for (int y = 0; y < h; ++y) std::copy_n(plane + size_t(y) * stride, row_bytes, px.data() + size_t(y) * row_bytes);
    if (premultiplied) unpremultiply_u8(px.data(), size_t(w) * h);
  }
  out.pixels.samples = std::move(alloc.value());

  // Colour: an RGB ICC profile is kept; nclx primaries of Display P3 get that
  // profile's bytes; anything else is taken as sRGB.
  switch (heif_image_handle_get_color_profile_type(handle.get())) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
      size_t len = heif_image_handle_get_raw_color_profile_size(handle.get());
      if (len >= 1 && len <= limits.max_metadata) {
        Bytes icc(len);
        if (heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok) {
          auto space = photo_app::color::from_icc(icc);
          if (space && (*space)->model() == ColorModel::Rgb && photo_app::color::profile_data_is_rgb(**space))
            out.icc = std::move(icc);
        }
      }
      break;
    }
    case heif_color_profile_type_nclx: {
      heif_color_profile_nclx* nclx = nullptr;
      if (heif_image_handle_get_nclx_color_profile(handle.get(), &nclx).code == heif_error_Ok && nclx) {
        if (nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1)
          if (const auto& icc = photo_app::color::display_p3()->icc()) out.icc = *icc;
        heif_nclx_color_profile_free(nclx);
      }
      break;
    }
    default: break;
  }
  return out;
}

}  // namespace photo_app::imaging
