/*
 * Draws small documents and checks which calls reach the drawing context. A test fills a Scene's
 * document and options, calls draw, then reads the recorded calls by kind, so the setup has to
 * come before the draw. Path, stroke, outline-mode and text tests build their nodes directly,
 * while image tests encode PNG bytes with Cairo and pass them in as document resources. One image
 * cache is shared by several scenes to show what is remembered between draws.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include "photo_app/vector/draw.h"
#include "photo_app/vector/image_decode.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using namespace testing;
using Op = RecordedCall::Op;

const Rgba kRed{1, 0, 0, 1};

// A path of `elements` elements whose control box spans `side` units.
Path detailed(size_t elements, double side) {
  // The loop leaves room for the Close, so 200 elements are one MoveTo, 198 curves and the Close.
  Path p = {PathElement::move_to({0, 0})};
  while (p.size() + 1 < elements) p.push_back(PathElement::curve_to({side, 0}, {side, side}, {0, side}));
  p.push_back(PathElement::close());
  return p;
}

bool has_curves(const Path& p) {
  return std::any_of(p.begin(), p.end(), [](const PathElement& e) { return e.kind == ElementKind::CurveTo; });
}

TEST(VectorDraw, SmallDetailedPathsAreFlattened) {
  struct Case {
    size_t elements;
    double side;
    bool flattened;
  } cases[] = {{199, 16, false}, {200, 16, true}, {200, 17, false}};
  // Both conditions have to hold: 199 elements in a 16 unit box keep their curves, and so do 200
  // elements in a 17 unit box.
  for (const Case& c : cases) {
    Scene s;
    s.doc->layers = {layer({path_node(detailed(c.elements, c.side), {solid_fill(kRed), solid_stroke(kRed, 1)})})};
    s.draw();
    ASSERT_EQ(s.calls(Op::FillPath).size(), 1u);
    EXPECT_EQ(!has_curves(s.calls(Op::FillPath)[0].path), c.flattened) << c.elements << " " << c.side;
    EXPECT_EQ(!has_curves(s.calls(Op::StrokePath)[0].path), c.flattened);
  }
}

TEST(VectorDraw, StyleEntriesTable) {
  StrokeStyle zero = solid_stroke(kRed, 0);
  StrokeStyle nearly_plain = solid_stroke(kRed, 1);
  // Factors that differ by 1e-10 count as constant and stay an ordinary stroke; a 1% difference
  // turns the stroke into a filled outline.
  nearly_plain.width_profile = std::vector<WidthStop>{{0, 1.0}, {1, 1.0000000001}};
  StrokeStyle profiled = solid_stroke(kRed, 1);
  profiled.width_profile = std::vector<WidthStop>{{0, 1.0}, {1, 1.01}};
  StrokeStyle marked = solid_stroke(kRed, 1);
  // Kind 0 is a real marker, not the absence of one: it too makes the stroke a filled outline.
  marked.end_marker.kind = 0;
  FillStyle disabled = solid_fill(kRed);
  disabled.enabled = false;
  struct Case {
    StyleEntry entry;
    size_t fills, strokes;
  } cases[] = {
      {disabled, 0, 0}, {zero, 0, 0}, {nearly_plain, 0, 1}, {profiled, 1, 0}, {marked, 1, 0}, {solid_fill(kRed, 0), 0, 0},
  };
  Path line = {PathElement::move_to({0, 0}), PathElement::line_to({10, 0})};
  for (const Case& c : cases) {
    Scene s;
    s.doc->layers = {layer({path_node(line, {c.entry}, 1)})};
    s.draw();
    auto fills = s.calls(Op::FillPath);
    EXPECT_EQ(fills.size(), c.fills) << c.entry.index();
    EXPECT_EQ(s.calls(Op::StrokePath).size(), c.strokes);
    if (!fills.empty()) {
      EXPECT_EQ(fills[0].fill_rule, FillRule::NonZero);  // outlines fill non-zero
    }
  }
}

TEST(VectorDraw, StrokesScaleWithTheNodeAndBlendIsReset) {
  Scene s;
  StrokeStyle st = solid_stroke(kRed, 2);
  st.blend = BlendMode::Screen;
  st.dashes = {3};
  auto n = path_node(square(0, 0, 10), {st});
  n->transform = Affine::scale(4, 4);
  s.doc->layers = {layer({n})};
  VectorRenderer r = s.draw();
  auto strokes = s.calls(Op::StrokePath);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].stroke.width, 2);
  // An odd dash list is repeated to an even length, {3} to {3, 3}. Width and dashes stay in node
  // units, because the transform passed along scales them by 4.
  EXPECT_EQ(strokes[0].stroke.dash_pattern, (std::vector<double>{3, 3}));
  EXPECT_EQ(strokes[0].transform, Affine::scale(4, 4));
  EXPECT_EQ(strokes[0].blend, BlendMode::Screen);
  // A further call through the same context records the blend mode the draw left behind, so Screen
  // must not leak into it.
  r.context->fill_rect({});
  EXPECT_EQ(s.log->back().blend, BlendMode::Normal);
}

TEST(VectorDraw, OutlineModeShowsOnePixelOutlines) {
  Scene s;
  s.options.outline = true;
  auto n = path_node(square(0, 0, 10), {});  // no styles still shows
  n->transform = Affine::scale(2, 2);
  auto img = node(ImageData{{"missing"}, {0, 0, 4, 2}});
  s.doc->layers = {layer({n, img})};
  s.draw();
  auto strokes = s.calls(Op::StrokePath);
  ASSERT_EQ(strokes.size(), 2u);
  // The node's scale is applied to the points and not to the context; otherwise a width of 1 would
  // come out two pixels wide.
  EXPECT_EQ(strokes[0].path, square(0, 0, 20));
  EXPECT_EQ(strokes[0].transform, Affine{});
  EXPECT_EQ(strokes[0].stroke.width, 1);
  EXPECT_EQ(strokes[0].stroke.join, LineJoin::Round);
  EXPECT_EQ(std::get<Rgba>(strokes[0].paint), (Rgba{0.1f, 0.1f, 0.12f, 1}));
  // The image: its box and both diagonals.
  EXPECT_EQ(std::count_if(strokes[1].path.begin(), strokes[1].path.end(),
                          [](const PathElement& e) { return e.kind == ElementKind::MoveTo; }),
            3);
  EXPECT_TRUE(s.calls(Op::FillRect).empty());
}

TEST(VectorDraw, TextNodes) {
  TextData text;
  text.anchor = {10, 20};
  // Two paragraphs, the second one empty: it still adds the 1.2 in the height checked below.
  text.paragraphs = {{{{"héllo", 10, {}}, {"ab", 20, Paint{kRed}}}}, {}};
  Scene none;
  none.doc->layers = {layer({node(text)})};
  none.draw();
  EXPECT_TRUE(none.log->empty());  // no provider, no outline mode: no mark

  Scene outline;
  outline.options.outline = true;
  outline.doc->layers = {layer({node(text)})};
  outline.draw();
  ASSERT_EQ(outline.calls(Op::StrokePath).size(), 1u);
  // Width: 5 × 10 × 0.6 + 2 × 20 × 0.6; height 1.2 × 20 + 1.2; top at y − 10.
  Rect box = *control_bounds(outline.calls(Op::StrokePath)[0].path);
  // Characters are counted, not bytes: é takes two bytes in UTF-8, and a byte count would give 36
  // + 24 = 60.
  EXPECT_NEAR(box.x1 - box.x0, 54, 1e-9);
  EXPECT_NEAR(box.y0, 10, 1e-9);
  EXPECT_NEAR(box.y1 - box.y0, 25.2, 1e-9);

  Scene provided;
  provided.options.text_outlines = [](const TextData&) {
    // The two numbers pick paragraph and span. Span 1 of paragraph 0 has its own paint, span 0 has
    // none and paragraph 7 doesn't exist, so the last two fall back to the node's styles.
    return std::vector<GlyphOutline>{{square(0, 0, 1), 0, 1}, {square(2, 0, 1), 0, 0}, {square(4, 0, 1), 7, 0}};
  };
  text.styles = {solid_fill({0, 0, 1, 1})};
  provided.doc->layers = {layer({node(text)})};
  provided.draw();
  auto fills = provided.calls(Op::FillPath);
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(std::get<Rgba>(fills[0].paint), kRed);  // the span's own paint
  EXPECT_EQ(std::get<Rgba>(fills[1].paint), (Rgba{0, 0, 1, 1}));
  EXPECT_EQ(std::get<Rgba>(fills[2].paint), (Rgba{0, 0, 1, 1}));
}

// PNG bytes of a w × h image, every pixel the given straight RGBA.
std::shared_ptr<const Bytes> png_bytes(int w, int h, uint32_t argb) {
  // The pixel value is stored as it is, in Cairo's premultiplied native-endian layout; the PNG
  // writer turns it into straight colour.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Flush before touching the pixels and mark dirty afterwards, or Cairo may miss the direct
  // writes.
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(data + y * stride)[x] = argb;
  cairo_surface_mark_dirty(s);
  auto out = std::make_shared<Bytes>();
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* d, unsigned int n) {
        auto* b = static_cast<Bytes*>(closure);
        b->insert(b->end(), d, d + n);
        return CAIRO_STATUS_SUCCESS;
      },
      out.get());
  cairo_surface_destroy(s);
  return out;
}

TEST(VectorImages, DecodeGivesPremultipliedRgba) {
  // Cairo stores premultiplied 0x80 alpha with 0x40 red: straight red 0x80 in the PNG.
  base::Result<PixmapRef> image = decode_image_bytes(*png_bytes(3, 2, 0x80400000));
  ASSERT_TRUE(image);
  EXPECT_EQ((*image)->width, 3);
  EXPECT_EQ((*image)->height, 2);
  EXPECT_EQ((*image)->rgba[0], 0x40);
  EXPECT_EQ((*image)->rgba[3], 0x80);
  EXPECT_FALSE(decode_image_bytes(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
  // A valid PNG of only 200,000 pixels is still refused, for its width.
  EXPECT_FALSE(decode_image_bytes(*png_bytes(20000, 10, 0xff000000)));
}

TEST(VectorImages, ImageNodesStretchToTheirRectangle) {
  Scene s;
  s.doc->resources["photo"] = png_bytes(100, 50, 0xff00ff00);
  auto n = node(ImageData{{"photo"}, {10, 10, 30, 20}});
  n->transform = Affine::translate(1, 2);
  s.doc->layers = {layer({n})};
  s.draw();
  auto rects = s.calls(Op::FillRect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect, (Rect{0, 0, 100, 50}));
  // The fill is in image pixels: 20 / 100 = 10 / 50 = 0.2 scales them to the rectangle, and its
  // corner (10, 10) moves by (1, 2) to (11, 12).
  EXPECT_EQ(rects[0].transform, (Affine{0.2, 0, 0, 0.2, 11, 12}));
  const auto& im = std::get<RasterImagePaint>(rects[0].paint);
  EXPECT_EQ(im.extend_x, Extend::Pad);
  EXPECT_EQ(im.quality, SamplingQuality::Medium);
  EXPECT_EQ(im.image->rgba[1], 255);
}

TEST(VectorImages, PlaceholdersAndTheCache) {
  auto cache = std::make_shared<ImageCache>();
  ImageSource external;
  external.external = true;
  external.external_reference = "/somewhere/photo.jpg";
  for (ImageSource source : {ImageSource{"wide"}, ImageSource{"junk"}, ImageSource{"absent"}, external}) {
    Scene s;
    s.options.image_cache = cache;
    s.doc->resources["wide"] = png_bytes(20000, 10, 0xff000000);
    s.doc->resources["junk"] = std::make_shared<Bytes>(Bytes{1, 2, 3});
    s.doc->layers = {layer({node(ImageData{source, {0, 0, 8, 4}})})};
    s.draw();
    auto rects = s.calls(Op::FillRect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, (Rect{0, 0, 8, 4}));
    EXPECT_EQ(std::get<Rgba>(rects[0].paint), (Rgba{0.8f, 0.8f, 0.82f, 1}));
    EXPECT_EQ(s.calls(Op::StrokePath).size(), 1u);
  }
  // Failures are remembered under their keys; an external reference without a key is never looked up.
  for (const char* key : {"wide", "junk", "absent"}) {
    // The outer optional says whether the key is remembered; a null inside it stands for a failed
    // load.
    std::optional<PixmapRef> hit = cache->find(key);
    ASSERT_TRUE(hit) << key;
    EXPECT_FALSE(*hit);
  }
  EXPECT_FALSE(cache->find("/somewhere/photo.jpg"));
  // A remembered entry is used without looking at the resources again.
  cache->store("wide", std::make_shared<const Pixmap>(Pixmap{1, 1, {0, 0, 255, 255}}));
  Scene again;
  again.options.image_cache = cache;
  // This document has no resources, so the raster paint can only come from the cache.
  again.doc->layers = {layer({node(ImageData{{"wide"}, {0, 0, 8, 4}})})};
  again.draw();
  ASSERT_EQ(again.calls(Op::FillRect).size(), 1u);
  EXPECT_TRUE(std::holds_alternative<RasterImagePaint>(again.calls(Op::FillRect)[0].paint));
}

}  // namespace
}  // namespace photo_app::vector
