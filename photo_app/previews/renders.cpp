/*
 * Renders photos into 8-bit BGRA pictures and works out automatic tone. A render goes from a
 * source image through develop::render_photo to a float image, which is then converted to bytes;
 * the canvas preview also takes its histogram in that conversion and paints clipping colours and
 * the mask on the bytes afterwards. Only the canvas preview can be cancelled, through the
 * generation counter in its request. The look previews share one source that was reduced
 * beforehand, and automatic tone loads its photos one after another.
 */
#include "photo_app/previews/renders.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>

#include "photo_app/develop/auto_tone.h"
#include "photo_app/develop/mask_weights.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/resample.h"
#include "photo_app/imaging/load.h"
#include "photo_app/masks/geometry.h"
#include "photo_app/previews/thumbnails.h"
#include "photo_app/settings/looks.h"

namespace photo_app::previews {
namespace {

// The context must be the CanvasPreviewRequest itself, since the cast is unchecked. A request
// without a generation counter is never overtaken. Relaxed order is enough because only the number
// is compared and no other data is read on the strength of it.
bool overtaken(const void* context) {
  const auto* request = static_cast<const CanvasPreviewRequest*>(context);
  return request->generation && request->generation->load(std::memory_order_relaxed) != request->generation_value;
}

// Gives nothing for a source without pixels, as well as when the render itself gives nothing.
// Callers that pass no context get a render that cannot be cancelled.
std::optional<imaging::FloatImage> render(const develop::SourceImage& source, const settings::Settings& settings,
                                          uint32_t long_edge, bool uncropped, const void* context = nullptr,
                                          develop::CancelCheck cancelled = develop::never_cancel) {
  if (!source.image || source.image->empty()) return std::nullopt;
  develop::RenderOptions options;
  options.has_long_edge = true;
  options.long_edge = long_edge;
  options.uncropped = uncropped;
  return develop::render_photo(source, settings, options, context, cancelled);
}

std::optional<Picture> render_picture(const develop::SourceImage& source, const settings::Settings& settings,
                                      uint32_t long_edge, bool uncropped, const void* context = nullptr,
                                      develop::CancelCheck cancelled = develop::never_cancel) {
  auto rendered = render(source, settings, long_edge, uncropped, context, cancelled);
  if (!rendered) return std::nullopt;
  Picture picture = picture_of(*rendered);
  // The picture has its own bytes by now, so the float pixels can go before it is returned.
  develop::free_in_parallel(rendered->pixels);
  return picture;
}

// Rows run at the same time and in no fixed order, so the callback may write only to its own row.
// The call returns once all rows are done, which lets callbacks capture locals by reference.
template <class Row>
void for_each_row(uint32_t height, Row&& row) {
  tbb::parallel_for(tbb::blocked_range<uint32_t>(0, height), [&](const tbb::blocked_range<uint32_t>& rows) {
    for (uint32_t y = rows.begin(); y < rows.end(); ++y) row(y);
  });
}

// Never below 1, so a very thin crop still has a side of one pixel: 0.3 gives 1, 2.5 gives 3.
uint32_t rounded(double v) { return uint32_t(std::max(1.0, std::round(v))); }

}  // namespace

Picture picture_of(const imaging::FloatImage& image) {
  // The conversion writes every byte, on the threads that convert the rows:
  // the buffer is not filled first.
  Picture picture{imaging::PixelBytes(size_t(image.width) * image.height * 4), image.width, image.height};
  develop::linear_to_srgb8(image, develop::PixelOrder::Bgra, picture.bgra.data());
  return picture;
}

void paint_clipping(Picture& picture) {
  for_each_row(picture.height, [&](uint32_t y) {
    uint8_t* p = picture.bgra.data() + size_t(y) * picture.width * 4;
    for (uint32_t x = 0; x < picture.width; ++x, p += 4) {
      // Bytes are blue, green, red, alpha, so 40, 40, 255 is red. The bright test comes first: a
      // pure red pixel has two channels at 0 and still counts as clipped at the top.
      if (p[0] == 255 || p[1] == 255 || p[2] == 255) p[0] = 40, p[1] = 40, p[2] = 255, p[3] = 255;
      else if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[0] = 255, p[1] = 90, p[2] = 40, p[3] = 255;
    }
  });
}

void paint_mask(Picture& picture, const develop::Geometry& geometry, const MaskToShow& mask, uint32_t full_width,
                uint32_t full_height) {
  if (picture.empty()) return;
  // The area is resolved once, against the full-size photo, and then only read by the rows; the
  // mapper likewise turns a position in the picture into a point on the source for each pixel.
  const masks::ResolvedArea area = masks::resolve_area(mask.area, double(full_width), double(full_height));
  const develop::OutputMapper map(geometry);
  for_each_row(picture.height, [&](uint32_t y) {
    uint8_t* p = picture.bgra.data() + size_t(y) * picture.width * 4;
    // Positions are fractions taken at pixel centres: in a picture 4 pixels high the rows lie at
    // 0.125, 0.375, 0.625 and 0.875.
    const double v = (y + 0.5) / picture.height;
    for (uint32_t x = 0; x < picture.width; ++x, p += 4) {
      const develop::Point source = map((x + 0.5) / picture.width, v);
      float weight = develop::mask_weight_at(area, source.x, source.y);
      if (mask.invert) weight = 1.0f - weight;
      // Written as a negation so that a NaN weight is skipped too.
      if (!(weight > 0.01f)) continue;
      const float a = 0.55f * weight;
      auto toward = [a](uint8_t value, float target) {
        // At weight 1 the share is 0.55, so a blue value of 200 becomes 200 × 0.45 + 40 × 0.55 =
        // 112. The cast drops the fraction, and alpha is left as it was.
        return uint8_t(std::clamp(float(value) * (1.0f - a) + target * a, 0.0f, 255.0f));
      };
      p[0] = toward(p[0], 40.0f), p[1] = toward(p[1], 40.0f), p[2] = toward(p[2], 230.0f);
    }
  });
}

std::pair<uint32_t, uint32_t> display_size(const develop::Geometry& geometry) {
  const double w = geometry.crop_width, h = geometry.crop_height;
  const uint32_t longer = rounded(std::max(w, h));
  // The shorter side follows the rounded longer one: a crop of 4000.6 by 3000.4 gives 4001 and
  // then 3000.7, so 3001, where rounding it alone would give 3000.
  if (w / h >= 1) return {longer, rounded(longer * h / w)};
  return {rounded(longer * w / h), longer};
}

CanvasPreview canvas_preview(const CanvasPreviewRequest& request) {
  CanvasPreview out;
  // The request is both the input and the context that overtaken reads, so it must outlive the
  // render.
  auto rendered = render(request.source, request.settings, request.long_edge, request.uncropped, &request, overtaken);
  // A source without pixels ends here too and is reported as cancelled.
  if (!rendered) {
    out.cancelled = true;
    return out;
  }
  // The buffer is sized before the next step, which moves the float image away.
  std::optional<Picture> picture =
      Picture{imaging::PixelBytes(size_t(rendered->width) * rendered->height * 4), rendered->width, rendered->height};
  out.histogram =
      develop::linear_to_srgb8_with_histogram(std::move(*rendered), develop::PixelOrder::Bgra, picture->bgra.data());
  rendered.reset();
  // Clipping is painted before the mask because it looks for exact 0 and 255 values, which the
  // mask's tint would change. Both come after the histogram, which therefore counts neither.
  if (request.show_clipping) paint_clipping(*picture);
  out.geometry =
      develop::build_geometry(develop::sanitized_settings(request.settings), request.full_width, request.full_height,
                              request.uncropped);
  if (request.mask) paint_mask(*picture, out.geometry, *request.mask, request.full_width, request.full_height);
  out.picture = std::move(*picture);
  // If a newer request arrives during this second render, "before" stays empty while the first
  // picture is still returned with cancelled false.
  if (request.before)
    out.before = render_picture(request.source, *request.before, request.long_edge, request.uncropped, &request,
                                overtaken);
  std::tie(out.display_width, out.display_height) = display_size(out.geometry);
  return out;
}

std::optional<Picture> large_view_picture(const std::string& path, const settings::Settings& settings) {
  auto photo = imaging::load_photo(path, 2560);
  if (!photo) return std::nullopt;
  return render_picture(source_image(std::move(photo.value())), settings, 2048, false);
}

namespace {

// The source reduced once for many renders of one edit at a small size, as
// far as each render would reduce it itself (1.5 to 3 loaded pixels per
// output pixel), so the renders do not each reduce the whole source again.
develop::SourceImage reduced_for(const develop::SourceImage& source, const settings::Settings& settings,
                                 uint32_t long_edge) {
  if (!source.image || source.image->empty()) return source;
  develop::RenderOptions options;
  options.has_long_edge = true;
  options.long_edge = long_edge;
  const develop::Geometry geometry =
      develop::build_geometry(develop::sanitized_settings(settings), source.full_width, source.full_height, false);
  const develop::OutputSize size = develop::compute_output_size(geometry, options);
  // Loaded pixels per output pixel. A 6000-pixel-wide photo loaded at 3000, with a natural long
  // edge of 6000 and an output of 160, gives 0.5 × 37.5 = 18.75; the factor below is then
  // floor(6.25) = 6.
  const double ratio = (double(source.image->width) / std::max<double>(source.full_width, 1)) *
                       (double(size.natural_long_edge) / double(size.long_edge));
  // Half the reduction the render would make leaves room for looks that
  // change the geometry a little (lens corrections, perspective).
  const double factor = std::floor(ratio / 3.0);
  // Below a ratio of 6 the factor is under 2 and the source is used as it is.
  if (factor < 2.0) return source;
  // The copy keeps the full-size dimensions, so geometry still works in full-size terms; only its
  // image pointer is replaced, and the caller's image stays untouched.
  develop::SourceImage reduced = source;
  reduced.image = std::make_shared<const imaging::FloatImage>(develop::downscale_by(*source.image, uint32_t(factor)));
  return reduced;
}

}  // namespace

std::vector<std::pair<std::string, Picture>> look_previews(const develop::SourceImage& source,
                                                           const settings::Settings& settings) {
  constexpr uint32_t kLongEdge = 160;
  const develop::SourceImage reduced = reduced_for(source, settings, kLongEdge);
  const auto& looks = settings::builtin_looks();
  // One slot per look: each task writes only its own, so no lock is needed and the looks keep
  // their order whichever finishes first.
  std::vector<std::optional<Picture>> pictures(looks.size());
  // The looks side by side on the pool; each render spreads over it too.
  tbb::parallel_for(std::size_t(0), looks.size(), [&](std::size_t i) {
    pictures[i] = render_picture(reduced, settings::apply_look(looks[i], settings, 1.0f), kLongEdge, false);
  });
  std::vector<std::pair<std::string, Picture>> out;
  for (std::size_t i = 0; i < looks.size(); ++i)
    if (pictures[i]) out.emplace_back(looks[i].id, std::move(*pictures[i]));
  return out;
}

std::vector<std::pair<int64_t, settings::Settings>> auto_tone_batch(const std::vector<AutoToneItem>& items) {
  std::vector<std::pair<int64_t, settings::Settings>> out;
  // The loaded photo is given up at the end of each round, so the batch does not hold all of them
  // at once. Repeated ids stay as separate entries here.
  for (const auto& item : items) {
    auto photo = imaging::load_photo(item.path, 1024);
    if (!photo) continue;
    out.emplace_back(item.id, develop::auto_tone(source_image(std::move(photo.value())), item.settings));
  }
  return out;
}

std::map<int64_t, settings::Settings> auto_tone_map(const std::vector<AutoToneItem>& items) {
  std::map<int64_t, settings::Settings> out;
  // insert_or_assign replaces an earlier entry, where insert would keep the first.
  for (auto& [id, s] : auto_tone_batch(items)) out.insert_or_assign(id, std::move(s));
  return out;
}

}  // namespace photo_app::previews
