/*
 * Translates a style's paint into the drawing context's current paint and paint transform. Solid
 * colours and gradients map directly, while freeform gradients and patterns are first rasterised
 * to a bitmap that is then used as an image paint. Patterns draw their children through a
 * sub-renderer and keep the finished tile in the scratch cache shared with the parent renderer.
 * Opacity is folded into the paint itself, through the stop colours, the solid's alpha or the
 * image alpha.
 */
#include "photo_app/vector/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace photo_app::vector {

// The pixel size is part of the key, so one pattern drawn at two scales has two tiles. A null
// result means the tile still has to be drawn.
PixmapRef pattern_tile_get(const RenderScratch& cache, uint64_t pattern_id, uint32_t width, uint32_t height) {
  auto it = cache.pattern_tiles.find({pattern_id, width, height});
  return it == cache.pattern_tiles.end() ? nullptr : it->second;
}

void pattern_tile_insert(RenderScratch& cache, uint64_t pattern_id, uint32_t width, uint32_t height, PixmapRef tile) {
  cache.pattern_tiles[{pattern_id, width, height}] = std::move(tile);
}

std::vector<RasterStop> gradient_stops(const std::vector<GradientStop>& stops, float opacity) {
  std::vector<GradientStop> sorted = stops;
  // A NaN offset counts as 0.
  for (GradientStop& s : sorted) s.offset = std::isnan(s.offset) ? 0.0f : std::clamp(s.offset, 0.0f, 1.0f);
  // IEEE total order (−0 before +0) as a signed integer key.
  auto key = [](float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Negative floats have their low 31 bits flipped, so −0 gets key −1 and +0 gets key 0.
    return bits ^ ((bits >> 31) & 0x7FFFFFFF);
  };
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const GradientStop& a, const GradientStop& b) { return key(a.offset) < key(b.offset); });
  std::vector<RasterStop> out;
  for (size_t i = 0; i < sorted.size(); ++i) {
    out.push_back({sorted[i].offset, sorted[i].colour});
    // The last stop has no successor to blend with. The negated comparison also treats a NaN
    // midpoint as the default centre, adding no stop.
    if (i + 1 == sorted.size() || !(std::fabs(sorted[i].midpoint - 0.5f) > 0.001f)) continue;
    const GradientStop &a = sorted[i], &b = sorted[i + 1];
    // With offsets 0.2 and 0.6 and a midpoint of 0.25, the averaged colour sits at 0.2 + 0.4 *
    // 0.25 = 0.3. The clamp keeps it off both neighbours when their offsets differ noticeably.
    float at = a.offset + (b.offset - a.offset) * std::clamp(a.midpoint, 0.05f, 0.95f);
    out.push_back({at, {(a.colour.r + b.colour.r) / 2, (a.colour.g + b.colour.g) / 2,
                        (a.colour.b + b.colour.b) / 2, (a.colour.a + b.colour.a) / 2}});
  }
  if (out.empty()) out.push_back({0, {0, 0, 0, 1}});
  // Opacity comes last so that the midpoint stops and the black fallback get it exactly once.
  for (RasterStop& s : out) s.colour.a = std::clamp(s.colour.a * opacity, 0.0f, 1.0f);
  return out;
}

namespace {

// The negated test sends NaN to 0 as well, before the cast to an integer.
uint8_t channel_byte(double c) {
  if (!(c >= 0)) return 0;
  if (c > 1) return 255;
  return static_cast<uint8_t>(std::round(c * 255));
}

// Colours each pixel centre of the path's tight box by inverse-square weighting of the points.
// With strength 0.75 at distances 1 and 2 the weights are 1 and 0.25, so the nearer point supplies
// 80 percent.
bool apply_freeform(VectorRenderer& r, const FreeformGradient& g, const Path& path, const Affine& t, float opacity) {
  if (g.points.empty() || path.empty()) return false;
  std::optional<Rect> box = tight_bounds(path);
  if (!box || !(box->width() > 0) || !(box->height() > 0)) return false;
  double s = t.scale_factor();
  auto side = [](double v) {
    double c = std::ceil(v);
    // NaN and tiny sizes become 2 and large ones stop at kMaxFreeformSide, which also makes the
    // 16-bit casts below lossless.
    return !(c >= 2) ? 2u : c > kMaxFreeformSide ? kMaxFreeformSide : static_cast<uint32_t>(c);
  };
  uint32_t w = side(s * box->width()), h = side(s * box->height());
  auto px = std::make_shared<Pixmap>();
  px->width = static_cast<uint16_t>(w);
  px->height = static_cast<uint16_t>(h);
  px->rgba.resize(size_t(w) * h * 4);
  for (uint32_t j = 0; j < h; ++j) {
    double y = box->y0 + (j + 0.5) / h * box->height();
    for (uint32_t i = 0; i < w; ++i) {
      double x = box->x0 + (i + 0.5) / w * box->width();
      double sum[4] = {0, 0, 0, 0}, total = 0;
      const Rgba* exact = nullptr;
      for (const FreeformPoint& p : g.points) {
        double d2 = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
        // A pixel centre practically on a point takes that point's colour, since dividing by d2
        // would blow up.
        if (d2 < 1e-12) {
          exact = &p.colour;
          break;
        }
        double strength = std::isnan(p.strength) ? 0 : std::clamp(p.strength, 0.0, 4.0);
        // The added 0.25 lets a point of strength 0 still take part.
        double wgt = (strength + 0.25) / d2;
        sum[0] += wgt * p.colour.r;
        sum[1] += wgt * p.colour.g;
        sum[2] += wgt * p.colour.b;
        sum[3] += wgt * p.colour.a;
        total += wgt;
      }
      double c[4] = {0, 0, 0, 0};
      if (exact) c[0] = exact->r, c[1] = exact->g, c[2] = exact->b, c[3] = exact->a;
      else if (total > 0)
        for (int k = 0; k < 4; ++k) c[k] = sum[k] / total;
      uint8_t* out = &px->rgba[(size_t(j) * w + i) * 4];
      uint8_t a = channel_byte(c[3]);
      // Multiplying by the rounded alpha byte keeps each colour byte no greater than alpha, as
      // premultiplied pixels require.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((channel_byte(c[k]) * a + 127) / 255);
      out[3] = a;
    }
  }
  // Stretches the w by h bitmap back over the box in path units. Pad then continues the edge
  // colours where a stroke reaches outside the box.
  r.context->set_paint_transform({box->width() / w, 0, 0, box->height() / h, box->x0, box->y0});
  r.context->set_paint(RasterImagePaint{px, Extend::Pad, Extend::Pad, SamplingQuality::Medium, std::min(opacity, 1.0f)});
  return true;
}

bool apply_pattern(VectorRenderer& r, const PatternPaint& p, const Affine& t, float opacity) {
  const PatternDefinition* def = find_definition(r.document->patterns, p.pattern_id);
  if (!def) return false;
  Rect tile = def->tile.ordered();
  double tw = tile.width(), th = tile.height();
  if (!(tw > 1e-9) || !(th > 1e-9)) return false;
  Affine m = compose_affine(t, p.pattern_transform);
  double s = m.scale_factor();
  auto side = [](double v) {
    double c = std::ceil(v);
    return !(c >= 1) ? 1u : c > kMaxTileSide ? kMaxTileSide : static_cast<uint32_t>(c);
  };
  uint32_t w = side(s * tw), h = side(s * th);
  // Maps the tile's corner to pixel 0,0 and its size to whole pixels. A 10-unit tile at scale 2.05
  // needs 20.5 pixels, so it is drawn 21 wide at scale 2.1, and paint_transform brings those 21
  // pixels back to 10 units. The repeat period therefore stays exact.
  Affine tile_transform = compose_affine(Affine::scale(w / tw, h / th), Affine::translate(-tile.x0, -tile.y0));
  Affine paint_transform = compose_affine(compose_affine(p.pattern_transform, Affine::translate(tile.x0, tile.y0)),
                                          Affine::scale(tw / w, th / h));
  PixmapRef pixels = pattern_tile_get(*r.scratch, p.pattern_id, w, h);
  if (!pixels) {
    // Both charges apply only to a cache miss, so repeated use of a tile costs nothing more. The
    // counters are shared with sub-renderers, which bounds patterns nested in patterns.
    if (charge(*r.instance_budget, def->children.size(), kInstanceBudget)) return false;
    if (charge(r.scratch->tile_pixels, uint64_t(w) * h, kTilePixelBudget)) return false;
    RenderOptions options = r.options;
    options.background.reset();
    std::optional<VectorRenderer> sub =
        new_sub_renderer(r, static_cast<uint16_t>(w), static_cast<uint16_t>(h), tile_transform, options);
    if (!sub) return false;
    // Depth starts again at 1 for the tile; the sub-renderer's level is what limits nesting here.
    for (const NodeRef& child : def->children)
      if (child) draw_node(*sub, *child, tile_transform, 1);
    pixels = std::make_shared<const Pixmap>(sub->context->render());
    // Stored only once drawn, so a lookup can't meet a half-finished tile.
    pattern_tile_insert(*r.scratch, p.pattern_id, w, h, pixels);
  }
  r.context->set_paint_transform(paint_transform);
  r.context->set_paint(RasterImagePaint{pixels, Extend::Repeat, Extend::Repeat, SamplingQuality::Medium,
                                        std::min(opacity, 1.0f)});
  return true;
}

}  // namespace

bool apply_paint(VectorRenderer& r, const Paint& paint, const Path& path, const Affine& t, float opacity) {
  // This also rejects NaN. On false the context still holds its previous paint, so the caller must
  // skip the fill or stroke.
  if (!(opacity > 0)) return false;
  if (auto* c = std::get_if<Rgba>(&paint)) {
    // The paint transform persists between calls, so clear what an earlier gradient or image left.
    r.context->set_paint_transform({});
    r.context->set_paint(Rgba{c->r, c->g, c->b, std::clamp(c->a * opacity, 0.0f, 1.0f)});
    return true;
  }
  if (auto* g = std::get_if<Gradient>(&paint)) {
    RasterGradient out;
    out.stops = gradient_stops(g->stops, opacity);
    out.radial = g->radial != 0;
    out.start = g->start;
    out.end = g->end;
    out.focal = g->focal.value_or(g->start);
    // For a radial gradient the end point lies on the rim: start (10, 10) and end (13, 14) give
    // radius 5. The focal point falls back to the centre.
    out.radius = static_cast<float>(length(g->end - g->start));
    out.extend = g->extend == 1 ? Extend::Repeat : g->extend == 2 ? Extend::Reflect : Extend::Pad;
    r.context->set_paint_transform(g->gradient_transform);
    r.context->set_paint(out);
    return true;
  }
  if (auto* f = std::get_if<FreeformGradient>(&paint)) return apply_freeform(r, *f, path, t, opacity);
  if (auto* p = std::get_if<PatternPaint>(&paint)) return apply_pattern(r, *p, t, opacity);
  return false;
}

}  // namespace photo_app::vector
