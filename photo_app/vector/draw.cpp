/*
 * Draws paths, text and images through calls on the renderer's Rasteriser, which keeps transform,
 * blend and paint between calls, so these must be set before each fill or stroke. Outline mode
 * sends all three kinds through draw_outline, in pixels; otherwise shapes stay in their own space
 * and the rasteriser gets the transform. Text reaches draw_styled_path glyph by glyph. A mask goes
 * back into the scene walk through draw_node on a second renderer, whose pixels become coverage.
 */
#include "photo_app/vector/draw.h"

#include <algorithm>
#include <cmath>

#include "photo_app/vector/image_decode.h"
#include "photo_app/vector/paint.h"
#include "photo_app/vector/stroke.h"

namespace photo_app::vector {
namespace {

const Rgba kOutlineColour{0.1f, 0.1f, 0.12f, 1.0f};
const Rgba kPlaceholderColour{0.8f, 0.8f, 0.82f, 1.0f};

StrokeParams outline_stroke() {
  StrokeParams s;
  s.width = 1.0;
  s.miter_limit = 4.0;
  s.join = LineJoin::Round;
  s.start_cap = s.end_cap = LineCap::Round;
  return s;
}

// Small detailed paths are drawn from a quarter-pixel polyline.
Path small_path_flattening(const Path& path, const Affine& t) {
  if (path.size() < kSmallPathElements) return path;
  std::optional<Rect> box = control_bounds(path);
  if (!box) return path;
  Rect device = transform_rect(*box, t);
  // The tests are negated so that a box with NaN sides fails them and the path comes back
  // untouched.
  if (!(device.width() <= kSmallPathPixels) || !(device.height() <= kSmallPathPixels)) return path;
  // Turns a quarter pixel into path units: at a scale of 0.05 the tolerance is 0.25 / 0.05 = 5.
  // The floor keeps the division finite when the transform has zero scale.
  return flatten_path(path, 0.25 / std::max(t.scale_factor(), 1e-12));
}

}  // namespace

void draw_outline(VectorRenderer& r, const Path& pixel_path) {
  Rasteriser& c = *r.context;
  // Callers have already applied the transform to the points; anything but identity here would
  // apply it twice and scale the pen too.
  c.set_transform({});
  c.set_paint_transform({});
  c.set_blend(BlendMode::Normal);
  c.set_stroke(outline_stroke());
  c.set_paint(kOutlineColour);
  c.stroke_path(pixel_path);
}

void draw_styled_path(VectorRenderer& r, const Path& path, FillRule rule, const std::vector<StyleEntry>& styles,
                      const Affine& t) {
  if (r.options.outline) {
    draw_outline(r, transform_path(path, t));
    return;
  }
  Rasteriser& c = *r.context;
  Path flat = small_path_flattening(path, t);
  for (const StyleEntry& entry : styles) {
    if (auto* fill = std::get_if<FillStyle>(&entry)) {
      if (!fill->enabled) continue;
      c.set_transform(t);
      c.set_fill_rule(rule);
      c.set_blend(fill->blend);
      if (apply_paint(r, fill->paint, flat, t, fill->opacity)) c.fill_path(flat);
    } else if (auto* stroke = std::get_if<StrokeStyle>(&entry)) {
      if (!stroke->enabled || !(stroke->width > 0)) continue;
      c.set_transform(t);
      c.set_blend(stroke->blend);
      if (is_plain_stroke(*stroke)) {
        c.set_stroke(stroke_for_style(*stroke, flat));
        if (apply_paint(r, stroke->paint, flat, t, stroke->opacity)) c.stroke_path(flat);
      } else {
        // Builds the stroke's shape from the full path, not the flattened one, and fills it. The
        // winding is NonZero whatever the path's own rule; a later fill entry sets its rule again,
        // so this does not leak into it.
        Path outline = stroke_outline(path, rule == FillRule::EvenOdd ? 1 : 0, *stroke);
        c.set_fill_rule(FillRule::NonZero);
        if (apply_paint(r, stroke->paint, outline, t, stroke->opacity)) c.fill_path(outline);
      }
    }
  }
  c.set_blend(BlendMode::Normal);
  c.set_paint_transform({});
}

std::optional<MaskRef> render_mask(VectorRenderer& r, const OpacityMask& mask, const Affine& t, int depth) {
  // A small mask is charged as 16384 pixels, so many tiny ones still use up the budget: 100 × 100
  // costs 16384, 300 × 200 costs 60000.
  uint64_t pixels = std::max<uint64_t>(uint64_t(r.width) * r.height, 16384);
  if (charge(r.scratch->mask_pixels, pixels, kMaskPixelBudget)) return std::nullopt;
  RenderOptions options;
  options.text_outlines = r.options.text_outlines;
  options.image_cache = r.options.image_cache;
  options.outline = r.options.outline;
  options.hide_templates = r.options.hide_templates;
  if (!mask.clip) options.background = Rgba{1, 1, 1, 1};
  std::optional<VectorRenderer> sub = new_sub_renderer(r, r.width, r.height, r.view_transform, options);
  if (!sub) return std::nullopt;
  // Unless the mask is a clip, the canvas starts white, so places its content leaves bare have
  // luminance 255: coverage 255, or 0 when inverted.
  if (!mask.clip) {
    sub->context->set_paint(Rgba{1, 1, 1, 1});
    sub->context->fill_rect({0, 0, double(r.width), double(r.height)});
  }
  if (mask.node) draw_node(*sub, *mask.node, t, depth + 1);
  Pixmap px = sub->context->render();
  std::vector<uint8_t> coverage(size_t(r.width) * r.height, 0);
  if (px.rgba.size() == coverage.size() * 4) {
    for (size_t i = 0; i < coverage.size(); ++i) {
      const uint8_t* p = &px.rgba[i * 4];
      // The weights add up to 1, so white stays 255. Pure red gives 0.2126 × 255 = 54.2, stored as
      // 54, or as 201 when inverted. Alpha plays no part.
      float l = std::round(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]);
      uint8_t v = static_cast<uint8_t>(std::clamp(l, 0.0f, 255.0f));
      coverage[i] = mask.invert ? 255 - v : v;
    }
  } else if (mask.invert) {
    std::fill(coverage.begin(), coverage.end(), 255);
  }
  return make_mask(r.width, r.height, std::move(coverage));
}

namespace {

// Counts code points by skipping continuation bytes (10xxxxxx): "é" is two bytes and counts once.
size_t scalar_count(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
  return n;
}

// Estimates the box of point text without font metrics, at 0.6 of the font size per character and
// 1.2 per line. "Hello" at size 20 is 5 × 20 × 0.6 = 60 wide and 24 high, from anchor.y - 20 to
// anchor.y + 4.
Rect text_placeholder(const TextData& text) {
  double s = 12;
  for (const TextParagraph& p : text.paragraphs)
    if (!p.spans.empty()) {
      s = p.spans.front().font_size;
      break;
    }
  switch (static_cast<TextLayout>(text.layout)) {
    case TextLayout::Point: {
      double w = 0, h = 0;
      for (const TextParagraph& p : text.paragraphs) {
        double line = 0, largest = 1;
        for (const TextSpan& span : p.spans) {
          line += double(scalar_count(span.text)) * span.font_size * 0.6;
          largest = std::max(largest, span.font_size);
        }
        w = std::max(w, line);
        h += 1.2 * largest;
      }
      return {text.anchor.x, text.anchor.y - s, text.anchor.x + w, text.anchor.y - s + h};
    }
    case TextLayout::Area: return text.area.ordered();
    default: {
      std::optional<Rect> box = tight_bounds(text.guide);
      return box ? box->grown(s) : Rect{}.grown(s);
    }
  }
}

}  // namespace

void draw_text_node(VectorRenderer& r, const TextData& text, const Affine& t) {
  if (r.options.text_outlines) {
    for (const GlyphOutline& glyph : r.options.text_outlines(text)) {
      const TextSpan* span = nullptr;
      // The indices come from the text_outlines callback, so they are checked; a glyph without a
      // matching span takes the text's own styles.
      if (glyph.paragraph < text.paragraphs.size() && glyph.span < text.paragraphs[glyph.paragraph].spans.size())
        span = &text.paragraphs[glyph.paragraph].spans[glyph.span];
      if (span && span->paint)
        draw_styled_path(r, glyph.path, FillRule::NonZero, {FillStyle{*span->paint, 1, true, BlendMode::Normal}}, t);
      else
        draw_styled_path(r, glyph.path, FillRule::NonZero, text.styles, t);
    }
    return;
  }
  if (!r.options.outline) return;
  draw_outline(r, transform_path(rect_path(text_placeholder(text)), t));
}

namespace {

// The decoded image under `key`, through the cache when there is one; null
// when the resource is missing or cannot be decoded.
PixmapRef image_for_key(VectorRenderer& r, const std::string& key) {
  if (r.options.image_cache)
    if (std::optional<PixmapRef> hit = r.options.image_cache->find(key)) return *hit;
  PixmapRef image;
  auto it = r.document->resources.find(key);
  if (it != r.document->resources.end() && it->second) {
    base::Result<PixmapRef> decoded = decode_image_bytes(*it->second);
    if (decoded) image = *decoded;
  }
  // A null is stored too, so that a missing or undecodable image can be answered from the cache
  // next time.
  if (r.options.image_cache) r.options.image_cache->store(key, image);
  return image;
}

}  // namespace

void draw_image_node(VectorRenderer& r, const ImageData& image, const Affine& t) {
  const Rect& rc = image.rect;
  Path box = transform_path(rect_path(rc), t);
  if (r.options.outline) {
    Path crossed = box;
    for (Path diagonal : {Path{PathElement::move_to({rc.x0, rc.y0}), PathElement::line_to({rc.x1, rc.y1})},
                          Path{PathElement::move_to({rc.x1, rc.y0}), PathElement::line_to({rc.x0, rc.y1})}})
      for (const PathElement& el : transform_path(diagonal, t)) crossed.push_back(el);
    draw_outline(r, crossed);
    return;
  }
  const std::string* key = nullptr;
  if (!image.source.external) key = &image.source.resource_key;
  else if (image.source.external_key) key = &*image.source.external_key;
  PixmapRef pixels = key ? image_for_key(r, *key) : nullptr;
  Rasteriser& c = *r.context;
  c.set_blend(BlendMode::Normal);
  c.set_paint_transform({});
  if (pixels && pixels->width > 0 && pixels->height > 0) {
    double w = pixels->width, h = pixels->height;
    // Maps pixel space onto the rectangle, then applies t. A 200 × 100 image in (10, 20)–(110, 70)
    // gets scale 0.5 and offset (10, 20), so the pixel corner (200, 100) lands on (110, 70).
    c.set_transform(compose_affine(t, {(rc.x1 - rc.x0) / w, 0, 0, (rc.y1 - rc.y0) / h, rc.x0, rc.y0}));
    c.set_paint(RasterImagePaint{pixels, Extend::Pad, Extend::Pad, SamplingQuality::Medium, 1});
    c.fill_rect({0, 0, w, h});
    return;
  }
  c.set_transform(t);
  c.set_paint(kPlaceholderColour);
  c.fill_rect(rc);
  draw_outline(r, box);
}

}  // namespace photo_app::vector
