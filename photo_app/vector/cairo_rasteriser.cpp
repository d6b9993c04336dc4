/*
 * Implements the drawing interface on a Cairo image surface. The setters just store state; a draw
 * call applies it to Cairo between a save and a restore, so nothing leaks into the next call.
 * Layers and clips share one stack, which tells a pop whether to composite a group or to lift a
 * clip, so pushes and pops have to nest. Without a usable surface the context stays null, drawing
 * does nothing and the result is an empty pixmap.
 */
#include "photo_app/vector/cairo_rasteriser.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace photo_app::vector {
namespace {

// Cairo refuses larger image surfaces, while the 16-bit sizes taken here go up to 65535.
constexpr int kCairoMaxSide = 32767;

cairo_operator_t cairo_operator(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  return CAIRO_OPERATOR_OVER;
}

cairo_extend_t cairo_extend(Extend e) {
  switch (e) {
    case Extend::Pad: return CAIRO_EXTEND_PAD;
    case Extend::Repeat: return CAIRO_EXTEND_REPEAT;
    case Extend::Reflect: return CAIRO_EXTEND_REFLECT;
  }
  return CAIRO_EXTEND_PAD;
}

cairo_matrix_t to_cairo(const Affine& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.e, t.f);
  return m;
}

// A matrix that cannot be inverted puts a Cairo context into an error state it does not leave, so
// each transform is tested before Cairo sees it. The determinant also exposes values in a to d
// that are not finite.
bool usable(const Affine& t) {
  double det = t.determinant();
  return std::isfinite(t.e) && std::isfinite(t.f) && std::isfinite(det) && det != 0;
}

// Checks just the points that the element's kind uses; the others carry no meaning.
bool finite_path(const Path& path) {
  for (const PathElement& el : path)
    for (int i = 0; i < el.point_count(); ++i)
      if (!is_finite(el.p[i])) return false;
  return true;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Cairo's ARGB32 is premultiplied native-endian 0xAARRGGBB: B, G, R, A in
// memory on this little-endian target.
SurfacePtr surface_from_pixmap(const Pixmap& px) {
  // The colours are copied without multiplying by alpha, so the pixmap has to be premultiplied
  // already. Writing to the memory directly needs a flush before and a dirty mark after, or Cairo
  // may work with stale contents.
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.width, px.height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  uint8_t* data = cairo_image_surface_get_data(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < px.height; ++y) {
    const uint8_t* src = px.rgba.data() + size_t(y) * px.width * 4;
    uint8_t* dst = data + size_t(y) * stride;
    for (int x = 0; x < px.width; ++x, src += 4, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = src[3];
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

SurfacePtr surface_from_mask(const Mask& m, float opacity) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_A8, m.width, m.height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(s.get());
  uint8_t* data = cairo_image_surface_get_data(s.get());
  // Rows of an A8 surface are padded to a multiple of four bytes, so a mask 5 wide has a stride of
  // 8 and cannot be copied as one block.
  int stride = cairo_image_surface_get_stride(s.get());
  int scale = static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
  for (int y = 0; y < m.height; ++y) {
    const uint8_t* src = m.coverage.data() + size_t(y) * m.width;
    uint8_t* dst = data + size_t(y) * stride;
    if (scale == 255) std::memcpy(dst, src, m.width);
    else
      for (int x = 0; x < m.width; ++x) dst[x] = static_cast<uint8_t>((src[x] * scale + 127) / 255);
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

class CairoRasteriser final : public Rasteriser {
 public:
  // A failure leaves the context null without reporting it; the other methods test for that.
  CairoRasteriser(uint16_t width, uint16_t height) : width_(width), height_(height) {
    if (width > kCairoMaxSide || height > kCairoMaxSide) return;
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
      // Cairo returns an error object rather than null, so it is dropped here to let render
      // recognise the failure by the pointer.
      surface_.reset();
      return;
    }
    cr_ = cairo_create(surface_.get());
  }
  ~CairoRasteriser() override {
    // The body runs before the members are destroyed, so the context goes before its surface and
    // the cached images.
    if (cr_) cairo_destroy(cr_);
  }

  uint16_t width() const override { return width_; }
  uint16_t height() const override { return height_; }

  void set_transform(const Affine& t) override { transform_ = t; }
  void set_paint(const RasterPaint& paint) override { paint_ = paint; }
  void set_paint_transform(const Affine& t) override { paint_transform_ = t; }
  void set_fill_rule(FillRule rule) override { fill_rule_ = rule; }
  void set_blend(BlendMode mode) override { blend_ = mode; }
  void set_stroke(const StrokeParams& stroke) override { stroke_ = stroke; }

  void fill_path(const Path& path) override { draw(path, false); }
  void stroke_path(const Path& path) override { draw(path, true); }
  void fill_rect(const Rect& r) override { draw(rect_path(r), false); }

  void push_layer(BlendMode mode, float opacity, const MaskRef& mask) override {
    // Recorded even without a context, so that each later pop still finds its own entry. Blend,
    // opacity and mask are kept until then, because they apply to the finished layer.
    stack_.push_back({false, mode, opacity, mask});
    // Drawing now goes to a temporary surface until the matching pop.
    if (cr_) cairo_push_group(cr_);
  }

  void push_clip(const Path& path) override {
    stack_.push_back({true, BlendMode::Normal, 1, nullptr});
    if (!cr_) return;
    // Left open on purpose: the matching pop restores it, which is what removes the clip.
    cairo_save(cr_);
    cairo_new_path(cr_);
    // An unusable clip path or transform clips everything away.
    if (usable(transform_) && finite_path(path)) {
      cairo_matrix_t m = to_cairo(transform_);
      cairo_set_matrix(cr_, &m);
      append(path);
    }
    // Cairo has already converted the path to device space, so resetting the matrix does not move
    // it. If nothing was appended, the empty path clips everything.
    cairo_identity_matrix(cr_);
    cairo_set_fill_rule(cr_, fill_rule_ == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
  }

  void pop_layer() override {
    // A pop without a push is ignored.
    if (stack_.empty()) return;
    // Copied, as removing the entry would leave a reference dangling.
    Entry e = stack_.back();
    stack_.pop_back();
    if (!cr_) return;
    if (e.clip) {
      cairo_restore(cr_);
      return;
    }
    PatternPtr group(cairo_pop_group(cr_));
    cairo_save(cr_);
    // The group and the mask are both in device pixels, so they must be laid down without any
    // scaling.
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, cairo_operator(e.blend));
    cairo_set_source(cr_, group.get());
    // A mask of another size is not stretched to fit; the layer is then painted with its opacity
    // alone.
    if (e.mask && e.mask->width == width_ && e.mask->height == height_) {
      SurfacePtr m = surface_from_mask(*e.mask, e.opacity);
      if (m) cairo_mask_surface(cr_, m.get(), 0, 0);
    } else {
      cairo_paint_with_alpha(cr_, std::clamp(e.opacity, 0.0f, 1.0f));
    }
    cairo_restore(cr_);
  }

  // The pixels stay premultiplied, with just their byte order changed back. What was drawn in a
  // layer that has not been popped is still in its own group and does not appear.
  Pixmap render() override {
    Pixmap out;
    if (!surface_) return out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(size_t(width_) * height_ * 4);
    // Completes pending drawing before the memory is read.
    cairo_surface_flush(surface_.get());
    const uint8_t* data = cairo_image_surface_get_data(surface_.get());
    int stride = cairo_image_surface_get_stride(surface_.get());
    for (int y = 0; y < height_; ++y) {
      const uint8_t* src = data + size_t(y) * stride;
      uint8_t* dst = out.rgba.data() + size_t(y) * width_ * 4;
      for (int x = 0; x < width_; ++x, src += 4, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
      }
    }
    return out;
  }

 private:
  // For a clip, just the flag matters and the other fields hold neutral values.
  struct Entry {
    bool clip;
    BlendMode blend;
    float opacity;
    MaskRef mask;
  };

  // Cairo converts points with the matrix in force when they are added, so the transform has to be
  // set first.
  void append(const Path& path) {
    walk_subpaths(
        path, [&](Point p) { cairo_move_to(cr_, p.x, p.y); },
        [&](const PathElement& el, Point from) {
          if (el.kind == ElementKind::LineTo) {
            cairo_line_to(cr_, el.p[0].x, el.p[0].y);
            return;
          }
          // Cairo has no quadratic curves, so they are raised to cubics, which needs the point
          // where the previous element ended.
          Segment c = el.kind == ElementKind::QuadTo ? Segment::quad(from, el.p[0], el.p[1]).to_cubic()
                                                     : Segment::cubic(from, el.p[0], el.p[1], el.p[2]);
          cairo_curve_to(cr_, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
        },
        [&] { cairo_close_path(cr_); });
  }

  // The current paint as a Cairo source in the current user space; false
  // when it cannot be drawn.
  bool set_source(float& alpha) {
    // Solid colours and gradient stops carry their own alpha, so this stays 1 except for images.
    alpha = 1;
    if (auto* c = std::get_if<Rgba>(&paint_)) {
      cairo_set_source_rgba(cr_, c->r, c->g, c->b, std::clamp(c->a, 0.0f, 1.0f));
      return true;
    }
    // Cairo's pattern matrix leads from user space to the pattern, the opposite of the paint
    // transform. With a paint scaled by 2, user x 10 has to read pattern x 5.
    auto inverse = paint_transform_.inverse();
    if (!inverse || !usable(*inverse)) return false;
    cairo_matrix_t m = to_cairo(*inverse);
    PatternPtr pattern;
    if (auto* g = std::get_if<RasterGradient>(&paint_)) {
      if (g->radial)
        pattern.reset(cairo_pattern_create_radial(g->focal.x, g->focal.y, 0, g->start.x, g->start.y, g->radius));
      else
        pattern.reset(cairo_pattern_create_linear(g->start.x, g->start.y, g->end.x, g->end.y));
      for (const RasterStop& s : g->stops)
        cairo_pattern_add_color_stop_rgba(pattern.get(), s.offset, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
      cairo_pattern_set_extend(pattern.get(), cairo_extend(g->extend));
    } else if (auto* im = std::get_if<RasterImagePaint>(&paint_)) {
      if (!im->image || im->image->width == 0 || im->image->height == 0) return false;
      cairo_surface_t* surface = image_surface(im->image);
      if (!surface) return false;
      pattern.reset(cairo_pattern_create_for_surface(surface));
      // Cairo has one extend for both directions: repeat wins when either asks.
      bool repeat = im->extend_x != Extend::Pad || im->extend_y != Extend::Pad;
      cairo_pattern_set_extend(pattern.get(), repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(pattern.get(), im->quality == SamplingQuality::Low    ? CAIRO_FILTER_FAST
                                              : im->quality == SamplingQuality::High ? CAIRO_FILTER_BEST
                                                                                     : CAIRO_FILTER_GOOD);
      alpha = std::clamp(im->alpha, 0.0f, 1.0f);
    }
    // Also catches a pattern that Cairo returned in an error state, which would otherwise spoil
    // the context.
    if (!pattern || cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS) return false;
    cairo_pattern_set_matrix(pattern.get(), &m);
    // The context takes its own reference, so the pattern can be released when this function
    // returns.
    cairo_set_source(cr_, pattern.get());
    return true;
  }

  // Surfaces of the images drawn in this context, made once per image.
  cairo_surface_t* image_surface(const PixmapRef& image) {
    auto it = images_.find(image.get());
    // The key is an address, which a new pixmap may reuse once the old one is freed. The expired
    // owner shows that the stored surface belongs to the old one, and it is then replaced.
    if (it != images_.end() && !it->second.owner.expired()) return it->second.surface.get();
    SurfacePtr s = surface_from_pixmap(*image);
    if (!s) return nullptr;
    // Taken before the move; the surface stays owned by the cache, so callers must not destroy it.
    cairo_surface_t* raw = s.get();
    images_[image.get()] = {image, std::move(s)};
    return raw;
  }

  // Shared by fills and strokes. An empty or unusable path or transform draws nothing, unlike in
  // push_clip, where it hides everything.
  void draw(const Path& path, bool stroke) {
    if (!cr_ || path.empty() || !usable(transform_) || !finite_path(path)) return;
    // The negated test also rejects a width of NaN.
    if (stroke && !(stroke_.width > 0)) return;
    cairo_save(cr_);
    cairo_matrix_t m = to_cairo(transform_);
    cairo_set_matrix(cr_, &m);
    cairo_new_path(cr_);
    append(path);
    float alpha = 1;
    if (!set_source(alpha)) {
      // Restore does not bring back the path in Cairo, so it is cleared by hand lest it join the
      // next one.
      cairo_new_path(cr_);
      cairo_restore(cr_);
      return;
    }
    cairo_set_operator(cr_, cairo_operator(blend_));
    cairo_set_fill_rule(cr_, fill_rule_ == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (stroke) apply_stroke();
    if (alpha >= 1) {
      stroke ? cairo_stroke(cr_) : cairo_fill(cr_);
    } else if (!stroke) {
      // A fill takes no alpha of its own, so the path becomes a clip and the image is painted
      // through it. The restore below lifts that clip.
      cairo_clip(cr_);
      cairo_paint_with_alpha(cr_, alpha);
    } else {
      // A stroke cannot serve as a clip, so it is drawn at full strength into a group and the
      // group is painted with the alpha. Inside the group plain OVER is used, so that the blend
      // mode acts once, against the picture.
      cairo_push_group(cr_);
      cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
      cairo_stroke(cr_);
      cairo_pop_group_to_source(cr_);
      cairo_set_operator(cr_, cairo_operator(blend_));
      cairo_paint_with_alpha(cr_, alpha);
    }
    cairo_restore(cr_);
  }

  void apply_stroke() {
    cairo_set_line_width(cr_, stroke_.width);
    cairo_set_line_join(cr_, stroke_.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : stroke_.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                               : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, stroke_.miter_limit);
    // Cairo has one cap style for both ends of a line, and the start cap decides it.
    cairo_set_line_cap(cr_, stroke_.start_cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : stroke_.start_cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                   : CAIRO_LINE_CAP_BUTT);
    // Cairo stops drawing for good after an invalid dash list, so only a usable one is passed.
    double sum = 0;
    bool valid = !stroke_.dash_pattern.empty();
    for (double d : stroke_.dash_pattern) {
      valid = valid && std::isfinite(d) && d >= 0;
      sum += d;
    }
    // Lengths that are all zero pass the test for each one but are an error to Cairo as well,
    // hence the sum. An unusable pattern gives a solid line.
    if (valid && sum > 0 && std::isfinite(stroke_.dash_offset))
      cairo_set_dash(cr_, stroke_.dash_pattern.data(), static_cast<int>(stroke_.dash_pattern.size()),
                     stroke_.dash_offset);
    else
      cairo_set_dash(cr_, nullptr, 0, 0);
  }

  // The weak pointer does not keep the pixmap alive; the surface has its own copy of the pixels.
  struct CachedImage {
    std::weak_ptr<const Pixmap> owner;
    SurfacePtr surface;
  };

  uint16_t width_, height_;
  SurfacePtr surface_;
  cairo_t* cr_ = nullptr;
  // The first places paths. The second places the paint within the space of the first, so a
  // gradient or image moves along with the shape it fills.
  Affine transform_, paint_transform_;
  RasterPaint paint_ = Rgba{0, 0, 0, 1};
  FillRule fill_rule_ = FillRule::NonZero;
  BlendMode blend_ = BlendMode::Normal;
  StrokeParams stroke_;
  std::vector<Entry> stack_;
  std::unordered_map<const Pixmap*, CachedImage> images_;
};

}  // namespace

// Never returns null; a size Cairo cannot handle shows up later as an empty pixmap from render.
std::unique_ptr<Rasteriser> make_cairo_rasteriser(uint16_t width, uint16_t height) {
  return std::make_unique<CairoRasteriser>(width, height);
}

}  // namespace photo_app::vector
