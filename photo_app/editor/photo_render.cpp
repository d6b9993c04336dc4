#include "photo_app/editor/photo_render.h"

#include <algorithm>
#include <cmath>

#include "photo_app/develop/mask_weights.h"
#include "photo_app/develop/output.h"
#include "photo_app/develop/render.h"
#include "photo_app/masks/geometry.h"

namespace photo_app::editor {
namespace {

// Asked by the renderer between its stages.
bool stale(const void* context) {
  const auto* job = static_cast<const RenderJob*>(context);
  const auto counter = job->render_generation.lock();
  return !counter || counter->load() != job->generation;
}

struct Rgba {
  std::vector<std::uint8_t> bytes;  // R, G, B, A
  std::uint32_t width = 0, height = 0;
};

std::optional<Rgba> render_rgba(const RenderJob& job, const settings::Settings& settings) {
  const develop::SourceImage source{job.source.image, job.full_width, job.full_height};
  develop::RenderOptions options;
  options.has_long_edge = true;
  options.long_edge = job.long_edge;
  options.uncropped = job.uncropped;
  auto linear = develop::render_photo(source, settings, options, &job, &stale);
  if (!linear || linear->empty()) return std::nullopt;
  return Rgba{develop::linear_to_srgb8(*linear), linear->width, linear->height};
}

void swap_red_blue(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
}

// Clipped highlights red, crushed shadows blue; in R, G, B order.
void paint_clipping(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    std::uint8_t* p = &rgba[i];
    if (p[0] == 255 || p[1] == 255 || p[2] == 255) p[0] = 255, p[1] = 40, p[2] = 40, p[3] = 255;
    else if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[0] = 40, p[1] = 90, p[2] = 255, p[3] = 255;
  }
}

// Moves pixels towards red by 0.55 times the mask's weight; in R, G, B order.
void tint_mask(std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
               const develop::Geometry& geometry, const settings::Mask& mask, const RenderJob& job) {
  const masks::ResolvedArea area = masks::resolve_area(mask.area, job.full_width, job.full_height);
  const develop::Plane weights = develop::mask_weight_plane(geometry, area, mask.invert, 1.0f, width, height);
  const auto mix = [](float v, float target, float a) {
    return std::uint8_t(std::clamp(v * (1.0f - a) + target * a, 0.0f, 255.0f));
  };
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
    const float w = weights[i];
    if (!(w > 0.01f)) continue;
    const float a = 0.55f * w;
    std::uint8_t* p = &rgba[i * 4];
    p[0] = mix(p[0], 230.0f, a);
    p[1] = mix(p[1], 40.0f, a);
    p[2] = mix(p[2], 40.0f, a);
  }
}

SharedImage picture(std::vector<std::uint8_t> bgra, std::uint32_t width, std::uint32_t height) {
  return std::make_shared<const canvas::RgbaImage>(canvas::RgbaImage{std::move(bgra), width, height});
}

}  // namespace

std::pair<double, double> frame_extent(const develop::Geometry& geometry) {
  const double w = geometry.output_width(), h = geometry.output_height();
  const double L = std::max(std::round(std::max(w, h)), 1.0);
  const double aspect = w / h;
  if (aspect >= 1.0) return {L, std::max(std::round(L / aspect), 1.0)};
  return {std::max(std::round(aspect * L), 1.0), L};
}

std::optional<RenderedPicture> render_view(const RenderJob& job) {
  if (!job.source.image || job.source.image->empty() || stale(&job)) return std::nullopt;
  RenderedPicture out;
  out.geometry = develop::build_geometry(job.settings, job.full_width, job.full_height, job.uncropped);
  auto rgba = render_rgba(job, job.settings);
  if (!rgba) return std::nullopt;
  out.histogram = std::make_shared<const develop::Histogram>(develop::compute_histogram(rgba->bytes));
  if (job.show_clipping) paint_clipping(rgba->bytes);
  if (job.overlay_mask) tint_mask(rgba->bytes, rgba->width, rgba->height, out.geometry, *job.overlay_mask, job);
  swap_red_blue(rgba->bytes);
  out.image = picture(std::move(rgba->bytes), rgba->width, rgba->height);

  if (job.before_settings) {
    auto before = render_rgba(job, *job.before_settings);
    if (!before) return std::nullopt;
    swap_red_blue(before->bytes);
    out.before = picture(std::move(before->bytes), before->width, before->height);
  }
  std::tie(out.extent_width, out.extent_height) = frame_extent(out.geometry);
  return out;
}

}  // namespace photo_app::editor
