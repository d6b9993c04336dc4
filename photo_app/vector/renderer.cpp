/*
 * Walks the document tree and paints it through a Rasteriser. draw_node combines transforms,
 * rejects unusable leaves, wraps the node in a layer when its compositing needs one, then
 * dispatches on the node's kind; containers recurse through draw_children. Sub-renderers draw
 * offscreen content with their own context but share the parent's budget and scratch, so limits
 * hold across the whole render. Depth, sub-renderer level and the charged counters together keep
 * self-referencing content finite.
 */
#include "photo_app/vector/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "photo_app/vector/cairo_rasteriser.h"
#include "photo_app/vector/draw.h"

namespace photo_app::vector {

// An empty optional means the key was never stored, while a stored null image comes back as a
// found value. The returned pointer shares ownership, so the image outlives the lock.
std::optional<PixmapRef> ImageCache::find(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void ImageCache::store(const std::string& key, PixmapRef image) {
  std::lock_guard lock(mutex_);
  entries_[key] = std::move(image);
}

// Returns true once the total is over the limit. With counter 90, amount 20 and limit 100 the
// counter becomes 110 and stays there, so later charges fail too. The sum saturates, because
// wrapping round would reopen the budget.
bool charge(uint64_t& counter, uint64_t amount, uint64_t limit) {
  uint64_t max = std::numeric_limits<uint64_t>::max();
  counter = amount > max - counter ? max : counter + amount;
  return counter > limit;
}

VectorRenderer new_renderer(std::shared_ptr<const VectorDocument> document, RenderOptions options, uint16_t width,
                            uint16_t height, const Affine& view_transform) {
  return new_renderer(std::move(document), std::move(options), width, height, view_transform, make_cairo_rasteriser);
}

VectorRenderer new_renderer(std::shared_ptr<const VectorDocument> document, RenderOptions options, uint16_t width,
                            uint16_t height, const Affine& view_transform, RasteriserFactory factory) {
  VectorRenderer r;
  // The factory must be called before it is moved into the renderer below.
  r.context = factory(width, height);
  r.options = std::move(options);
  r.document = std::move(document);
  r.instance_budget = std::make_shared<uint64_t>(0);
  r.scratch = std::make_shared<RenderScratch>();
  r.view_transform = view_transform;
  r.canvas = {0, 0, double(width), double(height)};
  r.width = width;
  r.height = height;
  r.factory = std::move(factory);
  return r;
}

std::optional<VectorRenderer> new_sub_renderer(const VectorRenderer& parent, uint16_t width, uint16_t height,
                                               const Affine& view_transform, RenderOptions options) {
  if (parent.level > kMaxSubRendererLevel - 1) return std::nullopt;
  VectorRenderer r = new_renderer(parent.document, std::move(options), width, height, view_transform, parent.factory);
  // new_renderer made a fresh counter and scratch; replacing them charges nested work to the same
  // total and shares the cached tiles.
  r.instance_budget = parent.instance_budget;
  r.scratch = parent.scratch;
  r.level = parent.level + 1;
  return r;
}

// Node kinds without an outline here give no clip, and draw_clip_group then draws its children
// unclipped. An image clips by its rectangle, not by its pixels.
std::optional<ClipPath> node_clip_path(const VectorNode& clip) {
  if (auto* p = std::get_if<PathData>(&clip.kind)) return ClipPath{p->path, fill_rule_from_byte(p->fill_rule)};
  if (auto* s = std::get_if<ShapeData>(&clip.kind)) return ClipPath{shape_to_path(s->shape), FillRule::NonZero};
  if (auto* i = std::get_if<ImageData>(&clip.kind)) return ClipPath{rect_path(i->rect), FillRule::NonZero};
  return std::nullopt;
}

namespace {

// How far strokes reach beyond a path's points, times four.
double stroke_growth(const std::vector<StyleEntry>& styles) {
  double reach = 0;
  for (const StyleEntry& entry : styles) {
    auto* s = std::get_if<StrokeStyle>(&entry);
    if (!s || !s->enabled) continue;
    double w = s->width > 0 ? s->width : 0;
    if (s->width_profile && !s->width_profile->empty()) {
      // Starting at 1 means a profile can widen the estimate but never shrink it.
      double largest = 1;
      for (const WidthStop& stop : *s->width_profile) largest = std::max(largest, stop.multiplier);
      w *= largest;
    }
    // Alignment 0 reaches half the width beyond the path, 1 reaches nothing and other values the
    // full width. A centred stroke 10 wide thus returns 4 * 5 = 20, and with a marker 4 * 40 =
    // 160.
    double align = s->alignment == 0 ? w / 2 : s->alignment == 1 ? 0 : w;
    double marker = s->start_marker.kind != kNoMarker || s->end_marker.kind != kNoMarker ? 4 * w : 0;
    reach = std::max({reach, align, marker});
  }
  return 4 * reach;
}

// False when the leaf's device box is unusable or too large to rasterise.
bool leaf_is_drawable(const VectorNode& node, const Affine& t) {
  std::optional<Rect> local;
  double growth = 0;
  if (auto* p = std::get_if<PathData>(&node.kind)) {
    local = control_bounds(p->path);
    growth = stroke_growth(p->styles);
  } else if (auto* s = std::get_if<ShapeData>(&node.kind)) {
    local = control_bounds(shape_to_path(s->shape));
    growth = stroke_growth(s->styles);
  } else if (auto* i = std::get_if<ImageData>(&node.kind)) {
    local = i->rect;
  } else {
    // Other kinds have no box computed here, so they pass and are left to their own drawing code.
    return true;
  }
  if (!local) return false;  // no points: nothing to draw
  Rect device = transform_rect(local->grown(growth), t).grown(1);
  double w = device.width(), h = device.height();
  // std::max(w, h) returns w when only h is NaN, so the size comparison alone could accept such a
  // box.
  if (std::isnan(w) || std::isnan(h)) return false;
  return std::max(w, h) <= kMaxDeviceBoxSide;
}

void draw_children(VectorRenderer& r, const std::vector<NodeRef>& children, const Affine& t, int depth) {
  for (const NodeRef& child : children)
    if (child) draw_node(r, *child, t, depth);
}

void draw_clip_group(VectorRenderer& r, const ClipGroupData& group, const Affine& t, int depth) {
  // Outline mode shows the clip shape as an ordinary node after the children instead of cutting
  // them.
  if (r.options.outline) {
    draw_children(r, group.children, t, depth + 1);
    if (group.clip) draw_node(r, *group.clip, t, depth + 1);
    return;
  }
  std::optional<ClipPath> clip = group.clip ? node_clip_path(*group.clip) : std::nullopt;
  if (!clip) {
    draw_children(r, group.children, t, depth + 1);
    return;
  }
  // The clip path is in the clip node's own units, so that node's transform must be set before
  // push_clip.
  r.context->set_transform(compose_affine(t, group.clip->transform));
  r.context->set_fill_rule(clip->rule);
  r.context->push_clip(clip->path);
  draw_children(r, group.children, t, depth + 1);
  r.context->pop_layer();
}

void draw_symbol_instance(VectorRenderer& r, const SymbolInstanceData& instance, const Affine& t, int depth) {
  const SymbolDefinition* symbol = find_definition(r.document->symbols, instance.symbol_id);
  if (!symbol) return;
  // Each instance pays for the symbol's direct children; nested instances pay again when reached.
  // Over budget, the instance is left out.
  if (charge(*r.instance_budget, symbol->children.size(), kInstanceBudget)) return;
  draw_children(r, symbol->children, t, depth + 1);
}

}  // namespace

void draw_node(VectorRenderer& r, const VectorNode& node, const Affine& parent, int depth) {
  if (depth > kMaxDepth || !node.visible) return;
  auto* layer = std::get_if<LayerData>(&node.kind);
  if (layer && layer->template_layer && r.options.hide_templates) return;
  Affine t = compose_affine(parent, node.transform);
  // Tested before the mask and layer, so a rejected leaf costs neither.
  if (!leaf_is_drawable(node, t)) return;

  float opacity = node.opacity;
  // Template layers are dimmed by half, for example 0.8 becomes 0.4, except in outline mode, which
  // ignores opacity.
  if (layer && layer->template_layer && !r.options.outline) opacity *= 0.5f;

  MaskRef mask;
  if (node.mask && !r.options.outline) {
    std::optional<MaskRef> m = render_mask(r, *node.mask, t, depth);
    // No result hides the node altogether, rather than drawing it unmasked.
    if (!m) return;
    mask = *m;
  }

  bool isolated_group = false;
  if (auto* g = std::get_if<GroupData>(&node.kind)) isolated_group = g->isolated || g->knockout;
  // A layer is pushed only when the node must be composed as one unit; plain nodes draw straight
  // onto what lies below.
  bool push = !r.options.outline && (opacity < 1 || mask || node.blend != BlendMode::Normal || isolated_group);
  if (push) {
    // The mask is aligned to device pixels, so no node transform may be in force here.
    r.context->set_transform({});
    r.context->push_layer(node.blend, std::clamp(opacity, 0.0f, 1.0f), mask);
  }

  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, LayerData> || std::is_same_v<K, GroupData>) {
          draw_children(r, kind.children, t, depth + 1);
        } else if constexpr (std::is_same_v<K, PathData>) {
          draw_styled_path(r, kind.path, fill_rule_from_byte(kind.fill_rule), kind.styles, t);
        } else if constexpr (std::is_same_v<K, ShapeData>) {
          draw_styled_path(r, shape_to_path(kind.shape), FillRule::NonZero, kind.styles, t);
        } else if constexpr (std::is_same_v<K, TextData>) {
          draw_text_node(r, kind, t);
        } else if constexpr (std::is_same_v<K, ImageData>) {
          draw_image_node(r, kind, t);
        } else if constexpr (std::is_same_v<K, ClipGroupData>) {
          // Clip groups and symbol instances receive the unchanged depth because they add 1
          // themselves.
          draw_clip_group(r, kind, t, depth);
        } else if constexpr (std::is_same_v<K, SymbolInstanceData>) {
          draw_symbol_instance(r, kind, t, depth);
        }
      },
      node.kind);

  // Nothing returns between the push and this pop, which keeps the layer stack balanced.
  if (push) r.context->pop_layer();
}

}  // namespace photo_app::vector
