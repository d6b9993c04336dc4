#include "photo_app/develop/render.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/check.h"
#include "photo_app/develop/mask_weights.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/resample.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/develop/stages/color.h"
#include "photo_app/develop/stages/dehaze.h"
#include "photo_app/develop/stages/effects.h"
#include "photo_app/develop/stages/fringe_removal.h"
#include "photo_app/develop/stages/highlights_shadows.h"
#include "photo_app/develop/stages/local_adjust.h"
#include "photo_app/develop/stages/noise_reduction.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/spots.h"
#include "photo_app/develop/stages/texture_clarity.h"
#include "photo_app/develop/stages/tone_curve.h"
#include "photo_app/develop/stages/warp.h"
#include "photo_app/develop/stages/white_balance.h"
#include "photo_app/imaging/page_release.h"
#include "photo_app/masks/geometry.h"

namespace photo_app::develop {

namespace {

using settings::Settings;

constexpr double kMaxU32 = 4294967295.0;

uint32_t round_to_u32(double v) {
  const double r = std::round(v);
  if (!(r >= 1.0)) return 1;
  return r >= kMaxU32 ? 4294967295u : uint32_t(r);
}

// The (temperature, tint) pair a white-balance choice stands for.
std::pair<float, float> white_balance_pair(const Settings& s) {
  using settings::WhiteBalance;
  switch (s.white_balance) {
    case WhiteBalance::AsShot: return {0.0f, 0.0f};
    case WhiteBalance::Daylight: return {4.0f, 0.0f};
    case WhiteBalance::Cloudy: return {12.0f, 3.0f};
    case WhiteBalance::Shade: return {22.0f, 6.0f};
    case WhiteBalance::Tungsten: return {-45.0f, 2.0f};
    case WhiteBalance::Fluorescent: return {-30.0f, 18.0f};
    case WhiteBalance::Flash: return {8.0f, 0.0f};
    case WhiteBalance::Auto:
    case WhiteBalance::Custom: break;
  }
  return {s.temperature, s.tint};
}

std::vector<CurvePoint> curve_points(const std::vector<settings::Point>& points) {
  std::vector<CurvePoint> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back({p.x, p.y});
  return out;
}

ToneCurveParams tone_params(const Settings& s) {
  ToneCurveParams p;
  p.contrast = s.contrast;
  p.whites = s.whites;
  p.blacks = s.blacks;
  p.highlights = s.curve.highlights;
  p.lights = s.curve.lights;
  p.darks = s.curve.darks;
  p.shadows = s.curve.shadows;
  p.splits = s.curve.splits;
  p.rgb = curve_points(s.curve.rgb);
  return p;
}

ColorParams color_inputs(const Settings& s) {
  ColorParams p;
  p.vibrance = s.vibrance;
  p.saturation = s.saturation;
  p.hsl_hue = s.hsl.hue;
  p.hsl_saturation = s.hsl.saturation;
  p.hsl_luminance = s.hsl.luminance;
  p.black_white = s.black_white;
  p.bw_mix = s.bw_mix;
  p.shadows = s.grading.shadows;
  p.midtones = s.grading.midtones;
  p.highlights = s.grading.highlights;
  p.global = s.grading.global;
  p.blending = s.grading.blending;
  p.balance = s.grading.balance;
  p.shadow_tint = s.calibration.shadow_tint;
  return p;
}

// What the render reads its pixels from: the caller's shared image, pixels
// the caller gave up, which the render may change or free, or rows converted
// on demand.
class HeldSource {
 public:
  explicit HeldSource(std::shared_ptr<const imaging::FloatImage> shared) : shared_(std::move(shared)) {}
  explicit HeldSource(imaging::FloatImage&& owned) : owned_(std::move(owned)) {}
  explicit HeldSource(SourceRows&& rows) : rows_(std::move(rows)) {}

  bool on_demand() const { return rows_.has_value(); }
  uint32_t width() const { return rows_ ? rows_->width : image().width; }
  SourceRows& rows() { return *rows_; }
  // Every row converted: the source becomes pixels the render owns.
  void convert_all() {
    imaging::FloatImage image(rows_->width, rows_->height);
    parallel_rows((size_t(image.height) + kRowsPerFill - 1) / kRowsPerFill, [&](size_t k) {
      const uint32_t first = uint32_t(k * kRowsPerFill);
      rows_->fill(image, first, std::min(first + kRowsPerFill, image.height));
    });
    rows_.reset();
    owned_ = std::move(image);
  }
  static constexpr uint32_t kRowsPerFill = 16;

  const imaging::FloatImage& image() const { return shared_ ? *shared_ : owned_; }
  bool owned() const { return !shared_ && !rows_; }
  // A reduced or healed copy, which the render owns, takes the source's place.
  void replace(imaging::FloatImage&& image) {
    shared_.reset();
    owned_ = std::move(image);
  }
  imaging::FloatImage take() {
    imaging::FloatImage out = std::move(owned_);
    owned_ = {};
    return out;
  }
  void release() {
    shared_.reset();
    owned_ = {};
    rows_.reset();
  }

 private:
  std::shared_ptr<const imaging::FloatImage> shared_;
  imaging::FloatImage owned_;
  std::optional<SourceRows> rows_;
};

// The geometry pass band by band over the output rows, converting each source
// row just before the first band that reads it and giving its memory back
// after the last one, so only about a band's worth of source rows is held.
// Every output row samples the same values as from the whole source.
imaging::FloatImage warp_by_bands(SourceRows& rows, const Geometry& geometry, const WarpParams& warp, uint32_t width,
                                  uint32_t height, const WarpRowDone& row_done) {
  constexpr uint32_t kBand = 64;
  imaging::FloatImage source(rows.width, rows.height);  // pages untouched until a row is converted
  imaging::FloatImage out(width, height);
  const uint32_t bands = (height + kBand - 1) / kBand;
  std::vector<std::pair<uint32_t, uint32_t>> reads(bands);
  constexpr uint32_t kUnused = UINT32_MAX;
  std::vector<uint32_t> last_band(rows.height, kUnused);
  for (uint32_t b = 0; b < bands; ++b) {
    reads[b] = warp_source_rows(rows.height, geometry, warp, width, height, b * kBand, std::min(height, (b + 1) * kBand));
    for (uint32_t r = reads[b].first; r < reads[b].second; ++r) last_band[r] = b;
  }
  std::vector<bool> converted(rows.height, false);
  const size_t row_bytes = size_t(rows.width) * 3 * sizeof(float);
  for (uint32_t b = 0; b < bands; ++b) {
    // The rows of this band not converted yet, as runs filled in parallel.
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (uint32_t r = reads[b].first; r < reads[b].second; ++r) {
      if (converted[r]) continue;
      converted[r] = true;
      if (!runs.empty() && runs.back().second == r && r - runs.back().first < HeldSource::kRowsPerFill)
        ++runs.back().second;
      else
        runs.emplace_back(r, r + 1);
    }
    parallel_rows(runs.size(), [&](size_t k) { rows.fill(source, runs[k].first, runs[k].second); });
    warp_rows(source, geometry, warp, out, b * kBand, std::min(height, (b + 1) * kBand), row_done);
    for (uint32_t r = reads[b].first; r < reads[b].second;) {
      if (last_band[r] != b) {
        ++r;
        continue;
      }
      const uint32_t from = r;
      while (r < reads[b].second && last_band[r] == b) ++r;
      imaging::release_pages(source.pixels.data(), from * row_bytes, r * row_bytes);
    }
  }
  return out;
}

std::optional<imaging::FloatImage> render_held(HeldSource&& source, uint32_t full_width, uint32_t full_height,
                                               const Settings& settings, const RenderOptions& options,
                                               const void* context, CancelCheck is_cancelled);

}  // namespace

bool never_cancel(const void*) { return false; }

Settings sanitized_settings(const Settings& settings) {
  Settings copy = settings;
  sanitize_settings(copy);
  return copy;
}

OutputSize compute_output_size(const Geometry& g, const RenderOptions& options) {
  OutputSize out;
  const double cw = g.crop_width, ch = g.crop_height;
  const uint32_t N = round_to_u32(std::max(cw, ch));
  const double a = cw / ch;
  uint32_t T = N;
  if (options.has_long_edge) {
    uint32_t w0, h0;
    if (a >= 1.0) {
      w0 = N;
      h0 = round_to_u32(N / a);
    } else {
      h0 = N;
      w0 = round_to_u32(N * a);
    }
    const double q = double(std::min(w0, h0)) / double(std::max(w0, h0));
    const double M = std::floor(std::sqrt(100000000.0 / std::max(q, 0.000001)));
    const double twice = std::min(2.0 * N, kMaxU32);
    const double C = std::max(double(N), std::min(twice, M));
    T = uint32_t(std::clamp(double(options.long_edge), 1.0, C));
  }
  if (a >= 1.0) {
    out.width = T;
    out.height = round_to_u32(T / a);
  } else {
    out.height = T;
    out.width = round_to_u32(T * a);
  }
  out.natural_long_edge = N;
  out.long_edge = T;
  out.scale = double(T) / double(N);
  return out;
}

std::optional<imaging::FloatImage> render_photo(const SourceImage& source, const Settings& settings,
                                                const RenderOptions& options, const void* context,
                                                CancelCheck is_cancelled) {
  base::check(source.image && !source.image->empty(), "rendering an empty source image");
  return render_held(HeldSource(source.image), source.full_width, source.full_height, settings, options, context,
                     is_cancelled);
}

std::optional<imaging::FloatImage> render_photo(SourceRows&& source, uint32_t full_width, uint32_t full_height,
                                                const Settings& settings, const RenderOptions& options,
                                                const void* context, CancelCheck is_cancelled) {
  base::check(source.width > 0 && source.height > 0 && source.fill, "rendering an empty source image");
  return render_held(HeldSource(std::move(source)), full_width, full_height, settings, options, context,
                     is_cancelled);
}

std::optional<imaging::FloatImage> render_photo(imaging::FloatImage&& source, uint32_t full_width,
                                                uint32_t full_height, const Settings& settings,
                                                const RenderOptions& options, const void* context,
                                                CancelCheck is_cancelled) {
  base::check(!source.empty(), "rendering an empty source image");
  return render_held(HeldSource(std::move(source)), full_width, full_height, settings, options, context,
                     is_cancelled);
}

namespace {

// Besides the four fixed checkpoints and the one after each applied mask, the
// render asks again after every stage that ran when another stage follows
// before the next checkpoint, so a superseded preview stops within one stage.
// Of the per-pixel stages that share one pass, those before checkpoint 4 are
// asked about, in the same order, before that pass runs.
std::optional<imaging::FloatImage> render_held(HeldSource&& src, uint32_t full_width, uint32_t full_height,
                                               const Settings& settings, const RenderOptions& options,
                                               const void* context, CancelCheck is_cancelled) {
  if (!is_cancelled) is_cancelled = never_cancel;
  auto cancelled = [&] { return is_cancelled(context); };
  const Settings s = sanitized_settings(settings);

  const Geometry geometry = build_geometry(s, full_width, full_height, options.uncropped);
  const OutputSize size = compute_output_size(geometry, options);

  // Pre-reduction: keep 1.5 to 3 loaded pixels per output pixel, so the
  // geometry pass's sampling does not skip source pixels.
  const double ratio = (double(src.width()) / std::max<double>(full_width, 1)) *
                       (double(size.natural_long_edge) / double(size.long_edge));
  // A factor of 1 would only copy the image.
  const bool reduce = ratio > 2.0 && std::floor(ratio / 1.5) >= 2.0;

  WarpParams warp;
  warp.bicubic = options.bicubic;
  warp.vignette = s.lens.vignette / 100.0f * 1.2f;
  warp.vignette_midpoint = s.lens.vignette_midpoint / 100.0f * 0.6f + 0.2f;
  const bool by_bands = src.on_demand() && !reduce && s.spots.empty() && !s.lens.remove_fringes &&
                        warp_reads_bands(geometry) &&
                        !warp_keeps_pixels(src.rows().width, src.rows().height, geometry, size.width, size.height, warp);
  if (src.on_demand() && !by_bands) src.convert_all();

  if (reduce) {
    const double factor = std::min(std::floor(ratio / 1.5), 4294967295.0);
    src.replace(downscale_by(src.image(), uint32_t(factor)));
  }

  // Spots follow the photo content, so they go onto the source before the warp.
  if (!s.spots.empty()) src.replace(apply_spots(src.image(), s.spots));

  if (cancelled()) return std::nullopt;  // checkpoint 1
  const TransferTables tables = build_transfer_tables();

  if (s.lens.remove_fringes) warp.fringe = find_fringe_shifts(src.image());
  // White balance, exposure and calibration change each warped row as soon
  // as it is written, while it is in cache.
  const auto [temperature, tint] = white_balance_pair(s);
  const ColorMatrix matrix = build_color_matrix(temperature, tint, s.exposure, s.calibration);
  WarpRowDone then;
  if (!matrix.identity) then = [&](float* row, uint32_t) { apply_color_matrix_run(matrix, row, size.width); };
  imaging::FloatImage image;
  if (by_bands) {
    image = warp_by_bands(src.rows(), geometry, warp, size.width, size.height, then);
  } else if (src.owned() &&
             warp_keeps_pixels(src.image().width, src.image().height, geometry, size.width, size.height, warp)) {
    image = src.take();
    warp_in_place(image, warp, then);
  } else {
    image = warp_image(src.image(), geometry, size.width, size.height, warp, then);
  }
  src.release();
  const double diagonal = std::hypot(double(size.width), double(size.height));
  PlanePool planes;  // scratch planes of this render's stages

  if (cancelled()) return std::nullopt;  // checkpoint 2, white balance included
  if (s.dehaze != 0) {
    apply_dehaze(image, s.dehaze, diagonal, tables);
    if (cancelled()) return std::nullopt;
  }
  // Highlights and shadows work out their planes from the image as it is
  // here; changing the pixels can wait for the per-pixel pass below unless
  // texture and clarity, which read the changed image, come in between.
  std::optional<HighlightsShadows> highlights_shadows;
  if (s.highlights != 0 || s.shadows != 0) {
    highlights_shadows.emplace(image, s.highlights, s.shadows, diagonal, tables, &planes);
    if (s.texture != 0.0f || s.clarity != 0.0f) {
      parallel_runs(image, [&](float* px, uint32_t n, size_t y, uint32_t x0) {
        highlights_shadows->apply_run(px, n, y, x0);
      });
      highlights_shadows->release(&planes);
      highlights_shadows.reset();
    }
    if (cancelled()) return std::nullopt;
  }
  apply_texture_clarity(image, s.texture, s.clarity, diagonal, tables);

  if (cancelled()) return std::nullopt;  // checkpoint 3

  const ToneLut master = build_master_table(tone_params(s));
  ChannelTables channels;
  channels[0] = build_channel_table(curve_points(s.curve.red));
  channels[1] = build_channel_table(curve_points(s.curve.green));
  channels[2] = build_channel_table(curve_points(s.curve.blue));
  const ToneCurvePass tone(master, channels, tables);

  const ColorParams color_params = color_inputs(s);
  std::optional<ColorPass> color;
  if (color_stage_active(color_params)) {
    if (cancelled()) return std::nullopt;
    color.emplace(color_params, tables);
  }

  auto mask_applies = [](const settings::Mask& mask) {
    return mask.visible && mask.amount > 0 && !local_neutral(mask.adjust);
  };
  const float sharpen_radius = float(s.detail.radius * std::max(size.scale, 0.35));
  // Sharpening of small previews changes each pixel on its own; with nothing
  // between it and the colour stage it joins their pass.
  const bool sharpen_in_pass = s.detail.sharpen > 0 && !std::any_of(s.masks.begin(), s.masks.end(), mask_applies) &&
                               !(s.detail.noise > 0 || s.detail.color_noise > 0) &&
                               sharpen_is_per_pixel(sharpen_radius, s.detail.masking);

  // The per-pixel stages from highlights and shadows to sharpening, in their
  // order, one run of pixels at a time: one trip through memory for all.
  parallel_runs(image, [&](float* px, uint32_t n, size_t y, uint32_t x0) {
    if (highlights_shadows) highlights_shadows->apply_run(px, n, y, x0);
    tone.apply_run(px, n);
    if (color) color->apply_run(px, n);
    if (sharpen_in_pass) sharpen_run_per_pixel(px, n, s.detail.sharpen, tables);
  });
  if (highlights_shadows) highlights_shadows->release(&planes);

  if (cancelled()) return std::nullopt;  // checkpoint 4

  imaging::FloatImage adjusted;  // reused by every mask of this render
  for (const settings::Mask& mask : s.masks) {
    if (!mask_applies(mask)) continue;
    // Areas live on the full-size source, whatever the loaded size.
    const masks::ResolvedArea area = masks::resolve_area(mask.area, full_width, full_height);
    Plane weights =
        mask_weight_plane(geometry, area, mask.invert, mask.amount / 100.0f, size.width, size.height, &planes);
    copy_image_into(image, adjusted);
    adjust_mask_copy(adjusted, mask.adjust, size.scale, diagonal, tables);
    mix_by_weight(image, adjusted, weights);
    planes.give(std::move(weights));
    if (cancelled()) return std::nullopt;
  }

  if (s.detail.noise > 0 || s.detail.color_noise > 0) {
    apply_noise_reduction(image, s.detail.noise, s.detail.color_noise, size.scale, tables);
    if (cancelled()) return std::nullopt;
  }
  if (s.detail.sharpen > 0) {
    if (!sharpen_in_pass) apply_sharpen(image, s.detail.sharpen, sharpen_radius, s.detail.masking, tables, &planes);
    if (cancelled()) return std::nullopt;
  }
  if (s.lens.purple > 0 || s.lens.green > 0) {
    apply_fringe_removal(image, s.lens.purple, s.lens.green, tables);
    if (cancelled()) return std::nullopt;
  }
  if (s.effects.vignette != 0 || s.effects.grain != 0) {
    const EffectsParams effects =
        make_effects_params(s.effects.vignette, s.effects.midpoint, s.effects.feather, s.effects.roundness,
                            s.effects.grain, s.effects.grain_size, s.effects.roughness, size.width, size.height,
                            double(size.natural_long_edge));
    apply_effects(image, effects, tables);
  }
  return image;
}

}  // namespace

}  // namespace photo_app::develop
