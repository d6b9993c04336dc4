// HEIF and HEIC through libheif. Sizes are checked on the file's own
// properties before anything is decoded; libheif applies the container's
// rotation and mirroring once, and no EXIF block is passed on, so the picture
// is never turned twice.

#include "photo_app/imaging/heif.h"

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "photo_app/color/color_space.h"
#include "photo_app/imaging/heif_owned.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

using Context = HeifOwned<heif_context>;
using Handle = HeifOwned<heif_image_handle>;
using Image = HeifOwned<heif_image>;

ImageError no_codec() { return ImageError::no_system_codec("HEIF"); }

// libheif's own side limit when the file states no size.
constexpr int64_t kUnstatedSideLimit = 16384;

namespace color = photo_app::color;

// Chromaticities of the ColourPrimaries codes of ITU-T H.273. The CIE XYZ
// primaries of SMPTE ST 428-1 (code 10) put blue at y = 0, which no
// matrix/curve profile holds.
std::optional<color::RgbPrimaries> nclx_primaries(int code) {
  constexpr std::array<double, 2> d65 = {0.3127, 0.3290}, illuminant_c = {0.310, 0.316};
  switch (code) {
    case heif_color_primaries_ITU_R_BT_709_5:
    case heif_color_primaries_unspecified: return color::kSrgbPrimaries;
    case heif_color_primaries_ITU_R_BT_470_6_System_M:
      return color::RgbPrimaries{{0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, illuminant_c};
    case heif_color_primaries_ITU_R_BT_470_6_System_B_G:
      return color::RgbPrimaries{{0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, d65};
    case heif_color_primaries_ITU_R_BT_601_6:
    case heif_color_primaries_SMPTE_240M:
      return color::RgbPrimaries{{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, d65};
    case heif_color_primaries_generic_film:
      return color::RgbPrimaries{{0.681, 0.319}, {0.243, 0.692}, {0.145, 0.049}, illuminant_c};
    case heif_color_primaries_ITU_R_BT_2020_2_and_2100_0:
      return color::RgbPrimaries{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, d65};
    case heif_color_primaries_SMPTE_RP_431_2: {
      color::RgbPrimaries dci = color::kDisplayP3Primaries;
      dci.white = {0.314, 0.351};  // the DCI white
      return dci;
    }
    case heif_color_primaries_SMPTE_EG_432_1: return color::kDisplayP3Primaries;
    case heif_color_primaries_EBU_Tech_3213_E:
      return color::RgbPrimaries{{0.630, 0.340}, {0.295, 0.605}, {0.155, 0.077}, d65};
    default: return std::nullopt;
  }
}

// The inverse of a camera curve V = alpha L^0.45 - (alpha - 1) above beta,
// V = slope L below it.
color::TransferCurve camera_curve(double alpha, double beta, double slope) {
  return {1.0 / 0.45, 1.0 / alpha, (alpha - 1.0) / alpha, 1.0 / slope, slope * beta};
}

// Decoding curves of the SDR TransferCharacteristics codes of H.273. The
// extended-range curves (IEC 61966-2-4, BT.1361) match BT.709 over 0..1.
// Unspecified is taken as sRGB, as a still picture's usual curve. The
// logarithmic curves and the HDR ones (PQ, HLG, ST 428) have no answer here.
std::optional<color::TransferCurve> nclx_transfer(int code) {
  switch (code) {
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_IEC_61966_2_4:
    case heif_transfer_characteristic_ITU_R_BT_1361: return camera_curve(1.099, 0.018, 4.5);
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: return camera_curve(1.09929682680944, 0.018053968510807, 4.5);
    case heif_transfer_characteristic_SMPTE_240M: return camera_curve(1.1115, 0.0228, 4.0);
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M: return color::TransferCurve{2.2, 1, 0, 0, 0};
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G: return color::TransferCurve{2.8, 1, 0, 0, 0};
    case heif_transfer_characteristic_linear: return color::TransferCurve{1, 1, 0, 0, 0};
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_unspecified: return color::kSrgbCurve;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Bytes> nclx_icc(int primaries, int transfer) {
  const auto rgb = nclx_primaries(primaries);
  const auto curve = nclx_transfer(transfer);
  const bool srgb_curve = curve == color::kSrgbCurve;
  // Display P3 with the sRGB curve is the built-in space itself.
  const bool p3 = primaries == heif_color_primaries_SMPTE_EG_432_1;
  if (p3 && (!curve || srgb_curve)) {
    // An HDR curve has no SDR answer: the P3 primaries keep the sRGB curve.
    if (const auto& icc = color::display_p3()->icc()) return *icc;
    return std::nullopt;
  }
  if (!rgb || !curve) return std::nullopt;  // taken as sRGB
  if (srgb_curve && (primaries == heif_color_primaries_ITU_R_BT_709_5 || primaries == heif_color_primaries_unspecified))
    return std::nullopt;
  const std::string name = "HEIF colour " + std::to_string(primaries) + "/" + std::to_string(transfer);
  return color::rgb_profile_icc(*rgb, *curve, name);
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

  // Colour: an RGB ICC profile is kept; an nclx description becomes a profile
  // of its own primaries and curve (see nclx_icc).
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
        out.icc = nclx_icc(nclx->color_primaries, nclx->transfer_characteristics);
        heif_nclx_color_profile_free(nclx);
      }
      break;
    }
    default: break;
  }
  return out;
}

}  // namespace photo_app::imaging
