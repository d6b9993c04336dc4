/*
 * Checks the scene renderer with real Cairo output, by single pixels for small scenes and by
 * stored pictures for composed ones. The helper render does the shared work: it makes a renderer,
 * paints an optional backdrop, draws each layer and returns the pixels. The first group of tests
 * works out expected colours by hand for opacity, blending, masks, gradients, patterns, clips,
 * images and unusable input. The golden tests pass larger renderings to compare_with_golden, which
 * reads environment variables to export pictures or replace the stored ones. Pixel values are
 * premultiplied RGBA bytes throughout.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "photo_app/vector/cairo_rasteriser.h"
#include "photo_app/vector/draw.h"
#include "photo_app/vector/tests/coastline.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using namespace testing;

const Rgba kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// Ints rather than bytes, so that channels print as numbers and their differences can be negative.
struct Px {
  int r, g, b, a;
};

Px at(const Pixmap& p, int x, int y) {
  // Rows are packed without padding, four bytes a pixel. The point must lie inside the pixmap, as
  // nothing checks it.
  const uint8_t* q = &p.rgba[(size_t(y) * p.width + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

// Uses EXPECT, so all wrong channels are reported in one run. The default slack of 1 absorbs
// rounding, such as 127.5 becoming 127 or 128.
void expect_px(const Pixmap& p, int x, int y, Px want, int slack = 1) {
  Px got = at(p, x, y);
  EXPECT_NEAR(got.r, want.r, slack) << x << "," << y;
  EXPECT_NEAR(got.g, want.g, slack) << x << "," << y;
  EXPECT_NEAR(got.b, want.b, slack) << x << "," << y;
  EXPECT_NEAR(got.a, want.a, slack) << x << "," << y;
}

// Draws the document's layers with Cairo over an optional backdrop.
Pixmap render(const std::shared_ptr<VectorDocument>& doc, uint16_t w, uint16_t h, Affine view = {},
              std::optional<Rgba> backdrop = std::nullopt, RenderOptions options = {}) {
  // The view goes both to the renderer and to draw_node as the parent of each layer; the two must
  // match.
  VectorRenderer r = new_renderer(doc, options, w, h, view);
  if (backdrop) {
    // Painted straight onto the context before the layers, since the renderer does not paint
    // RenderOptions::background itself.
    r.context->set_paint(*backdrop);
    r.context->fill_rect({0, 0, double(w), double(h)});
  }
  for (const NodeRef& l : doc->layers) draw_node(r, *l, view, 0);
  return r.context->render();
}

// Half red over white keeps red at 255 and leaves green and blue at half of white, 127.5. The
// opacity sits on the group, not on the fill.
TEST(VectorCairo, HalfOpacityLayerOverAFill) {
  auto doc = std::make_shared<VectorDocument>();
  auto g = group({path_node(square(0, 0, 4), {solid_fill(kRed)})});
  g->opacity = 0.5f;
  doc->layers = {layer({g})};
  Pixmap p = render(doc, 4, 4, {}, kWhite);
  expect_px(p, 1, 1, {255, 128, 128, 255});
}

TEST(VectorCairo, BlendMixesComposeSourceOver) {
  auto doc = std::make_shared<VectorDocument>();
  auto multiply = path_node(square(0, 0, 2), {solid_fill({0.5f, 0.5f, 0.5f, 1})});
  multiply->blend = BlendMode::Multiply;
  auto screen = path_node(square(2, 0, 2), {solid_fill({0.5f, 0.5f, 0.5f, 1})});
  screen->blend = BlendMode::Screen;
  doc->layers = {layer({multiply, screen})};
  Pixmap p = render(doc, 4, 2, {}, Rgba{0.5f, 0.5f, 0.5f, 1});
  // Multiply gives 0.5 · 0.5 = 0.25, so 64; screen gives 1 - 0.5 · 0.5 = 0.75, so 191. Over an
  // opaque backdrop the blended colour is the result itself, with nothing else mixed in.
  expect_px(p, 0, 0, {64, 64, 64, 255});
  expect_px(p, 3, 0, {191, 191, 191, 255});
}

TEST(VectorCairo, LuminanceMasks) {
  // Draws one red square under the given mask on a transparent canvas, so alpha shows the mask's
  // coverage directly and red equals alpha.
  auto masked = [](OpacityMask m) {
    auto doc = std::make_shared<VectorDocument>();
    auto n = path_node(square(0, 0, 4), {solid_fill(kRed)});
    n->mask = std::move(m);
    doc->layers = {layer({n})};
    return render(doc, 4, 4);
  };
  // Grey content on the left half: coverage round(0.2126·128 + 0.7152·128 + 0.0722·128) = 128.
  auto grey_left = path_node(rect_path({0, 0, 2, 4}), {solid_fill({128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1})});
  Pixmap p = masked({grey_left, false, true});
  // Half coverage scales the colour as well as the alpha, hence red 128 rather than 255.
  expect_px(p, 0, 0, {128, 0, 0, 128});
  expect_px(p, 3, 0, {0, 0, 0, 0});
  // Without clip the backdrop is white: the right half stays fully visible.
  Pixmap unclipped = masked({grey_left, false, false});
  expect_px(unclipped, 0, 0, {128, 0, 0, 128});
  expect_px(unclipped, 3, 0, {255, 0, 0, 255});
  // Inverted white everywhere hides all; no content with clip off shows all, with clip on hides all.
  auto white = path_node(square(-10, -10, 40), {solid_fill(kWhite)});
  expect_px(masked({white, true, true}), 2, 2, {0, 0, 0, 0});
  // With no content and no clip, the white backdrop alone is the mask, so the square stays whole.
  expect_px(masked({nullptr, false, false}), 2, 2, {255, 0, 0, 255});
  expect_px(masked({nullptr, false, true}), 2, 2, {0, 0, 0, 0});
}

TEST(VectorCairo, HardGradientEdge) {
  auto doc = std::make_shared<VectorDocument>();
  Gradient g;
  g.start = {0, 0};
  g.end = {10, 0};
  // Two stops at the same offset make a sharp edge at x = 5. Pixels 4 and 5 touch it and are left
  // unchecked, as they may be blended.
  g.stops = {{kRed, 0.5f, 0.5f}, {kBlue, 0.5f, 0.5f}};
  doc->layers = {layer({path_node(rect_path({0, 0, 10, 1}), {FillStyle{g, 1, true}})})};
  Pixmap p = render(doc, 10, 1);
  for (int x = 0; x < 4; ++x) expect_px(p, x, 0, {255, 0, 0, 255});
  for (int x = 6; x < 10; ++x) expect_px(p, x, 0, {0, 0, 255, 255});
  // No stops: opaque black.
  g.stops.clear();
  // The fill holds its own copy of the gradient, so the layer is built again after the stops are
  // cleared.
  doc->layers = {layer({path_node(rect_path({0, 0, 10, 1}), {FillStyle{g, 1, true}})})};
  expect_px(render(doc, 10, 1), 5, 0, {0, 0, 0, 255});
}

TEST(VectorCairo, PatternTilesRepeat) {
  auto doc = std::make_shared<VectorDocument>();
  auto def = std::make_shared<PatternDefinition>();
  def->id = 1;
  def->tile = {0, 0, 2, 2};
  def->children = {path_node(square(0, 0, 1), {solid_fill(kRed)})};
  doc->patterns = {def};
  doc->layers = {layer({path_node(square(0, 0, 8), {FillStyle{PatternPaint{1, {}}, 1, true}})})};
  Pixmap p = render(doc, 8, 8, Affine::scale(2, 2));  // tile of 4 × 4 pixels, red quarter at its top left
  // The same place in other tiles: (5, 4) is (1, 0) within its tile and therefore red. (9, 9) lies
  // off the canvas and is skipped by the bounds test.
  for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {4, 0}, {5, 4}, {9, 9}})
    if (x < 8 && y < 8) expect_px(p, x, y, {255, 0, 0, 255});
  // Columns or rows 2 and 3 of a tile are empty: (6, 1) is (2, 1) within its tile.
  for (auto [x, y] : {std::pair{2, 0}, {3, 3}, {6, 1}, {0, 2}}) expect_px(p, x, y, {0, 0, 0, 0});
}

TEST(VectorCairo, FillRulesAndClips) {
  auto doc = std::make_shared<VectorDocument>();
  Path nested = square(0, 0, 6);
  Path hole = square(2, 2, 2);
  // Both squares are wound alike, so the non-zero rule would fill the inner one; only even-odd
  // leaves a hole.
  nested.insert(nested.end(), hole.begin(), hole.end());
  ClipGroupData clip;
  // The clip node has no fills, as only its outline is used. It ends at x = 3, so pixel 2 tests
  // the hole and pixel 4 tests the clip.
  clip.clip = path_node(rect_path({0, 0, 3, 6}), {});
  clip.children = {path_node(nested, {solid_fill(kRed)}, 1)};
  doc->layers = {layer({node(clip)})};
  Pixmap p = render(doc, 6, 6);
  expect_px(p, 0, 0, {255, 0, 0, 255});
  expect_px(p, 2, 2, {0, 0, 0, 0});  // the even-odd hole
  expect_px(p, 4, 0, {0, 0, 0, 0});  // clipped away
}

TEST(VectorCairo, ImagesAndUnusableCanvases) {
  auto doc = std::make_shared<VectorDocument>();
  auto img = std::make_shared<Bytes>();
  // A 2 × 1 PNG made by Cairo: red then blue.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 1);
  uint32_t* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so writing whole
  // words works on any byte order.
  d[0] = 0xffff0000;
  d[1] = 0xff0000ff;
  // Cairo must be told about pixels written behind its back before it uses the surface again.
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png_stream(
      s,
      [](void* c, const unsigned char* b, unsigned int n) {
        // Cairo may deliver the PNG in several chunks, so each is appended to the byte vector
        // passed as the closure.
        static_cast<Bytes*>(c)->insert(static_cast<Bytes*>(c)->end(), b, b + n);
        return CAIRO_STATUS_SUCCESS;
      },
      img.get());
  cairo_surface_destroy(s);
  doc->resources["pic"] = img;
  // Each source pixel covers four columns. The checks use opposite corners, far from the middle
  // where the two colours could blend.
  doc->layers = {layer({node(ImageData{{"pic"}, {0, 0, 8, 2}})})};
  Pixmap p = render(doc, 8, 2);
  expect_px(p, 0, 0, {255, 0, 0, 255});
  expect_px(p, 7, 1, {0, 0, 255, 255});

  // Wider than a Cairo image surface can be. Drawing on it must do no harm, and its rendering
  // comes back empty.
  std::unique_ptr<Rasteriser> too_wide = make_cairo_rasteriser(40000, 1);
  too_wide->fill_rect({0, 0, 10, 1});
  EXPECT_TRUE(too_wide->render().rgba.empty());
  // A degenerate transform or a non-finite path draws nothing and leaves the context usable.
  std::unique_ptr<Rasteriser> c = make_cairo_rasteriser(2, 2);
  c->set_paint(kRed);
  // A matrix of zeros has no inverse. Cairo keeps an error once it is set on a context, so passing
  // this on would stop all later drawing.
  c->set_transform({0, 0, 0, 0, 0, 0});
  c->fill_rect({0, 0, 2, 2});
  c->set_transform({});
  c->fill_path({PathElement::move_to({NAN, 0}), PathElement::line_to({2, 2})});
  StrokeParams bad;
  // Cairo rejects a dash list whose entries are all zero, with the same lasting error.
  bad.dash_pattern = {0, 0};
  c->set_stroke(bad);
  // Runs along the middle of row 1, so row 0 stays clear and shows that the earlier rectangle and
  // NaN path left nothing.
  c->stroke_path({PathElement::move_to({0, 1.5}), PathElement::line_to({2, 1.5})});
  Pixmap after = c->render();
  EXPECT_EQ(at(after, 0, 0).a, 0);
  EXPECT_GT(at(after, 0, 1).a, 0);  // the bad dash list drew solid
  // Uses the red set at the start, and shows that the context still draws after all the bad input.
  c->fill_rect({0, 0, 2, 2});
  expect_px(c->render(), 1, 0, {255, 0, 0, 255});
}

// Blue marks the unsound nodes and red the sound one, which is drawn last in the bottom right
// corner. The test asks only that this node still appears after the others.
TEST(VectorCairo, HostileScenesDrawWhatIsSound) {
  auto doc = std::make_shared<VectorDocument>();
  const double nan = NAN, inf = INFINITY;
  std::vector<NodeRef> nodes;
  auto bad_group = group({path_node(square(0, 0, 1), {solid_fill(kBlue)})});
  // Also serves as mask content further down, so the bad transform is met both in the main scene
  // and in an offscreen one.
  bad_group->transform = {nan, 0, 0, nan, 0, 0};
  nodes.push_back(bad_group);
  nodes.push_back(path_node({PathElement::move_to({1e300, 0}), PathElement::line_to({-1e300, 1e300})}, {solid_fill(kBlue)}));
  ClipGroupData clip;
  clip.clip = path_node({PathElement::move_to({nan, 0}), PathElement::line_to({1, 1})}, {});
  clip.children = {path_node(square(0, 0, 8), {solid_fill(kBlue)})};
  nodes.push_back(node(clip));
  Gradient g;
  g.stops = {{kBlue, nan, nan}};
  g.gradient_transform = {inf, 0, 0, 0, 0, 0};
  StrokeStyle st = solid_stroke(kBlue, nan);
  // Has a usable width, so it gets further than the NaN-wide stroke and exercises the handling of
  // dashes, profile and marker.
  StrokeStyle dashed = solid_stroke(kBlue, 1);
  dashed.dashes = {inf, 1};
  dashed.width_profile = std::vector<WidthStop>{{nan, 2}, {0, inf}};
  dashed.end_marker = {0, nan};
  auto def = std::make_shared<PatternDefinition>();
  def->id = 1;
  def->tile = {0, 0, inf, 1};
  doc->patterns = {def};
  FreeformGradient free{{{inf, nan, kBlue, inf}}};
  // All bad paints share one path, so a failure in one must not stop those after it.
  nodes.push_back(path_node(square(0, 0, 8), {FillStyle{g, 1, true}, st, dashed, FillStyle{PatternPaint{1, {}}, 1, true},
                                             FillStyle{free, 1, true}}));
  auto masked = path_node(square(0, 0, 8), {solid_fill(kBlue)});
  masked->mask = OpacityMask{bad_group, false, true};
  nodes.push_back(masked);
  nodes.push_back(path_node(rect_path({6, 6, 8, 8}), {solid_fill(kRed)}));  // the sound one
  doc->layers = {layer(nodes)};
  Pixmap p = render(doc, 8, 8);
  expect_px(p, 7, 7, {255, 0, 0, 255});
}

// Composed scenes compared with reviewed pictures in golden/; LF_UPDATE_GOLDENS=1
// writes them anew. Every rendering also lands in the test output folder.
void compare_with_golden(const Pixmap& p, const std::string& name) {
  auto to_surface = [](const Pixmap& px) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.width, px.height);
    uint8_t* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x) {
        const uint8_t* q = &px.rgba[(size_t(y) * px.width + x) * 4];
        uint8_t* o = d + y * stride + x * 4;
        // Swaps red and blue, because ARGB32 lies in memory as B, G, R, A on little-endian
        // machines. Both sides are premultiplied, so no values need scaling.
        o[0] = q[2], o[1] = q[1], o[2] = q[0], o[3] = q[3];
      }
    cairo_surface_mark_dirty(s);
    return s;
  };
  cairo_surface_t* s = to_surface(p);
  if (const char* dir = std::getenv("LF_TEST_OUTPUT_DIR")) {
    std::filesystem::create_directories(std::string(dir) + "/vector");
    cairo_surface_write_to_png(s, (std::string(dir) + "/vector/" + name + ".png").c_str());
  }
  std::string golden = std::string(LF_VECTOR_GOLDEN_DIR) + "/" + name + ".png";
  // Written before the stored picture is read, so an updating run compares the rendering with
  // itself.
  if (std::getenv("LF_UPDATE_GOLDENS")) cairo_surface_write_to_png(s, golden.c_str());
  cairo_surface_destroy(s);
  cairo_surface_t* g = cairo_image_surface_create_from_png(golden.c_str());
  // Must come before the pixel reads below: a surface in error has no data. ASSERT only leaves
  // this function, and the calling test goes on.
  ASSERT_EQ(cairo_surface_status(g), CAIRO_STATUS_SUCCESS) << golden;
  ASSERT_EQ(cairo_image_surface_get_width(g), p.width);
  ASSERT_EQ(cairo_image_surface_get_height(g), p.height);
  const uint8_t* d = cairo_image_surface_get_data(g);
  // Cairo chooses the row length, so rows are found through the stride and not through the width.
  int stride = cairo_image_surface_get_stride(g);
  size_t off = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* o = d + y * stride + x * 4;
      const uint8_t* q = &p.rgba[(size_t(y) * p.width + x) * 4];
      int diff = std::max({std::abs(o[2] - q[0]), std::abs(o[1] - q[1]), std::abs(o[0] - q[2]), std::abs(o[3] - q[3])});
      // A pixel counts once, when its worst channel is off by more than 2.
      off += diff > 2;
    }
  cairo_surface_destroy(g);
  // One pixel in a thousand may differ, which leaves room for small changes in edge smoothing: 79
  // of the 360 × 220 strokes picture.
  EXPECT_LE(off, size_t(p.width) * p.height / 1000) << name;
}

// Cap and join use the codes read by stroke_for_style; the defaults of 0 mean butt caps and miter
// joins.
StrokeStyle stroke(Rgba c, double w, uint8_t cap = 0, uint8_t join = 0) {
  StrokeStyle s = solid_stroke(c, w);
  s.cap = cap;
  s.join = join;
  return s;
}

TEST(VectorGoldens, Strokes) {
  auto doc = std::make_shared<VectorDocument>();
  std::vector<NodeRef> nodes;
  Path zig = {PathElement::move_to({20, 60}), PathElement::line_to({50, 20}), PathElement::line_to({80, 60})};
  for (int j = 0; j < 3; ++j) {
    // One index sets both codes, so the three zigzags show butt with miter, round with round, and
    // square with bevel.
    auto n = path_node(zig, {stroke({0.2f, 0.3f, 0.6f, 1}, 10, uint8_t(j), uint8_t(j))});
    n->transform = Affine::translate(j * 80.0, 0);
    nodes.push_back(n);
  }
  Path wave = {PathElement::move_to({20, 110}), PathElement::curve_to({80, 60}, {140, 160}, {220, 100})};
  StrokeStyle dashed = stroke({0.8f, 0.2f, 0.1f, 1}, 6, 1);
  // Round caps add 3 at each end, so the gaps of 8 shrink to 2 and the dash of 2 looks 8 long.
  dashed.dashes = {12, 8, 2, 8};
  nodes.push_back(path_node(wave, {dashed}));
  StrokeStyle profiled = stroke({0.1f, 0.5f, 0.3f, 1}, 8);
  // The width runs from 1.6 at the ends to 16 halfway. Profile and markers together force the
  // stroke_outline route.
  profiled.width_profile = std::vector<WidthStop>{{0, 0.2}, {0.5, 2}, {1, 0.2}};
  profiled.end_marker = {static_cast<uint8_t>(MarkerKind::Triangle), 1};
  profiled.start_marker = {static_cast<uint8_t>(MarkerKind::Circle), 0.5};
  auto p = path_node(wave, {profiled});
  p->transform = Affine::translate(0, 60);
  nodes.push_back(p);
  Path star = shape_to_path(StarShape{{290, 150}, 40, 18, 0, 5});
  StrokeStyle inside = stroke({0.9f, 0.6f, 0.1f, 1}, 8, 0, 0);
  // The star is closed, so alignment takes effect. The inside band is 8 wide and the outside one
  // 4, and they meet on the star's edge.
  inside.alignment = 1;
  StrokeStyle outside = stroke({0.3f, 0.1f, 0.4f, 1}, 4, 0, 1);
  outside.alignment = 2;
  nodes.push_back(path_node(star, {solid_fill({0.95f, 0.9f, 0.7f, 1}), inside, outside}));
  doc->layers = {layer(nodes)};
  compare_with_golden(render(doc, 360, 220, {}, kWhite), "strokes");
}

TEST(VectorGoldens, PaintsMasksAndClips) {
  auto doc = std::make_shared<VectorDocument>();
  Gradient linear;
  linear.start = {10, 0};
  linear.end = {110, 0};
  linear.stops = {{kRed, 0, 0.3f}, {{1, 0.9f, 0.2f, 1}, 0.6f, 0.5f}, {kBlue, 1, 0.5f}};
  Gradient radial;
  radial.radial = 1;
  radial.start = {180, 60};
  radial.end = {230, 60};
  // Away from the start point, so the highlight sits off centre; the end point lies on the rim of
  // the circle that is filled.
  radial.focal = Point{165, 45};
  radial.stops = {{kWhite, 0, 0.5f}, {{0.1f, 0.3f, 0.7f, 1}, 1, 0.5f}};
  FreeformGradient free{{{260, 20, kRed, 1}, {340, 30, {0.2f, 0.8f, 0.2f, 1}, 2}, {300, 100, kBlue, 0}}};
  auto def = std::make_shared<PatternDefinition>();
  def->id = 4;
  def->tile = {0, 0, 12, 12};
  // The dot keeps 2 units clear of the tile's edges, so neighbouring dots stay apart and a shifted
  // tile would show.
  def->children = {node(ShapeData{EllipseShape{{2, 2, 10, 10}, {}}, {solid_fill({0.3f, 0.3f, 0.3f, 1})}})};
  doc->patterns = {def};
  auto sym = std::make_shared<SymbolDefinition>();
  sym->id = 9;
  // Centred on the origin, so each instance's translation below is where the hexagon's centre
  // lands.
  sym->children = {node(ShapeData{PolygonShape{{0, 0}, 12, 0, 3, 6}, {solid_fill({0.6f, 0.2f, 0.6f, 1})}})};
  doc->symbols = {sym};

  std::vector<NodeRef> nodes = {
      path_node(rect_path({10, 10, 110, 110}), {FillStyle{linear, 1, true}}),
      node(ShapeData{EllipseShape{{130, 10, 230, 110}, {}}, {FillStyle{radial, 1, true}}}),
      path_node(rect_path({250, 10, 350, 110}), {FillStyle{free, 1, true}}),
  };
  // A pattern clipped to a circle, under a half-opaque group.
  ClipGroupData clip;
  clip.clip = node(ShapeData{EllipseShape{{10, 130, 110, 230}, {}}, {}});
  clip.children = {path_node(rect_path({0, 120, 120, 240}), {FillStyle{PatternPaint{4, {}}, 1, true}})};
  auto faded = group({node(clip)});
  // Set on the group around the clip, so clipping, pattern tile and group opacity are tested on
  // top of each other.
  faded->opacity = 0.6f;
  nodes.push_back(faded);
  // A luminance mask fading a red square from left to right.
  Gradient fade;
  fade.start = {130, 0};
  fade.end = {230, 0};
  // White to black in luminance, so the red square is whole at its left edge and gone at its
  // right.
  fade.stops = {{kWhite, 0, 0.5f}, {{0, 0, 0, 1}, 1, 0.5f}};
  auto masked = path_node(rect_path({130, 130, 230, 230}), {solid_fill(kRed)});
  masked->mask = OpacityMask{path_node(rect_path({130, 130, 230, 230}), {FillStyle{fade, 1, true}}), false, true};
  nodes.push_back(masked);
  // Symbol instances at three places, and a missing image as its placeholder.
  for (int i = 0; i < 3; ++i) {
    auto inst = node(SymbolInstanceData{9});
    inst->transform = Affine::translate(270 + i * 30.0, 150 + i * 15.0);
    nodes.push_back(inst);
  }
  // The key has no entry in the document's resources.
  nodes.push_back(node(ImageData{{"missing"}, {260, 200, 340, 235}}));
  doc->layers = {layer(nodes)};
  compare_with_golden(render(doc, 360, 245, {}, kWhite), "paints_masks_clips");
}

TEST(VectorGoldens, Coastlines) {
  Coastlines c = make_coastlines(20000);
  double scale = 320;
  auto doc = coastline_document(c, scale);
  // The sea is only a backdrop, painted by render before the layers.
  Rgba water{0.62f, 0.76f, 0.87f, 1};
  // One document unit becomes 320 pixels, so the canvas shows an area of 1 × 0.625 units. The same
  // scale is given to coastline_document above, and the two must stay equal.
  compare_with_golden(render(doc, 320, 200, Affine::scale(scale, scale), water), "coastlines");
}

}  // namespace
}  // namespace photo_app::vector
