#include <gtest/gtest.h>

#include "photo_app/vector/draw.h"
#include "photo_app/vector/tests/fixture.h"

namespace photo_app::vector {
namespace {

using namespace testing;
using Op = RecordedCall::Op;

const Rgba kRed{1, 0, 0, 1};

TEST(VectorWalk, DepthSixtyFourIsDrawnSixtyFiveIsNot) {
  // Groups nest from depth 0 (the layer); each level also holds a leaf.
  Scene s;
  std::shared_ptr<VectorNode> inner = path_node(square(0, 0, 1), {solid_fill(kRed)});
  inner->id = 66;
  NodeRef current = inner;
  for (int depth = 65; depth >= 1; --depth) {
    auto leaf = path_node(square(0, 0, 1), {solid_fill(kRed)});
    leaf->id = depth;
    current = group({leaf, current});
  }
  s.doc->layers = {layer({current})};
  s.draw();
  // The leaf beside group d sits at depth d + 1; the deepest drawn leaf is at 64.
  EXPECT_EQ(s.calls(Op::FillPath).size(), 63u);
}

TEST(VectorWalk, WhenALayerIsPushed) {
  struct Case {
    float opacity;
    BlendMode blend;
    bool isolated, knockout;
    bool pushed;
  } cases[] = {
      {1, BlendMode::Normal, false, false, false}, {0.5f, BlendMode::Normal, false, false, true},
      {1, BlendMode::Multiply, false, false, true}, {1, BlendMode::Normal, true, false, true},
      {1, BlendMode::Normal, false, true, true},    {1.5f, BlendMode::Normal, false, false, false},
  };
  for (const Case& c : cases) {
    Scene s;
    GroupData g;
    g.isolated = c.isolated;
    g.knockout = c.knockout;
    g.children = {path_node(square(0, 0, 10), {solid_fill(kRed)})};
    auto n = node(std::move(g));
    n->opacity = c.opacity;
    n->blend = c.blend;
    s.doc->layers = {layer({n})};
    s.draw();
    auto pushes = s.calls(Op::PushLayer);
    ASSERT_EQ(pushes.size(), c.pushed ? 1u : 0u) << c.opacity;
    if (!c.pushed) continue;
    EXPECT_EQ(pushes[0].blend, c.blend);
    EXPECT_EQ(pushes[0].opacity, std::min(c.opacity, 1.0f));
    EXPECT_EQ(pushes[0].transform, Affine{});
    EXPECT_EQ(s.calls(Op::PopLayer).size(), 1u);
  }
}

TEST(VectorWalk, TemplateLayers) {
  auto make = [](Scene& s) {
    LayerData l;
    l.template_layer = true;
    l.children = {path_node(square(0, 0, 10), {solid_fill(kRed)})};
    s.doc->layers = {node(std::move(l))};
  };
  Scene half;
  make(half);
  half.draw();
  ASSERT_EQ(half.calls(Op::PushLayer).size(), 1u);
  EXPECT_EQ(half.calls(Op::PushLayer)[0].opacity, 0.5f);

  Scene outline;
  make(outline);
  outline.options.outline = true;
  outline.draw();
  EXPECT_TRUE(outline.calls(Op::PushLayer).empty());
  EXPECT_EQ(outline.calls(Op::StrokePath).size(), 1u);

  Scene hidden;
  make(hidden);
  hidden.options.hide_templates = true;
  hidden.draw();
  EXPECT_TRUE(hidden.log->empty());
}

TEST(VectorWalk, InvisibleNodesAndTheirSubtreesAreLeftOut) {
  Scene s;
  auto g = group({path_node(square(0, 0, 1), {solid_fill(kRed)})});
  g->visible = false;
  s.doc->layers = {layer({g, path_node(square(0, 0, 1), {solid_fill(kRed)})})};
  s.draw();
  EXPECT_EQ(s.calls(Op::FillPath).size(), 1u);
}

TEST(VectorWalk, LeafCullingGrowsByTheStroke) {
  // At scale 1 a path 99,999,982 wide has a device box of 99,999,984 with the pixel margin.
  Path wide = {PathElement::move_to({0, 0}), PathElement::line_to({99999982, 0})};
  struct Case {
    double width;
    uint8_t alignment;
    uint8_t marker;
    bool enabled;
    bool drawn;
  } cases[] = {
      {4, 0, kNoMarker, true, true},    // grows 8 a side: exactly 1e8
      {4.5, 0, kNoMarker, true, false}, // grows 9 a side
      {4, 0, kNoMarker, false, true},   // disabled strokes grow nothing... and draw nothing
      {-4, 0, kNoMarker, true, true},   // negative widths grow nothing
      {2, 1, kNoMarker, true, true},    // inside alignment reaches 0
      {2.5, 2, kNoMarker, true, false}, // outside reaches w: 10 a side
      {0.5, 0, 0, true, true},          // a marker reaches 4w: grows 8 a side
      {0.6, 0, 0, true, false},         // 9.6 a side
  };
  for (const Case& c : cases) {
    Scene s;
    StrokeStyle st = solid_stroke(kRed, c.width);
    st.alignment = c.alignment;
    st.end_marker.kind = c.marker;
    st.enabled = c.enabled;
    auto n = path_node(wide, {solid_fill(kRed), st});
    s.doc->layers = {layer({n})};
    s.draw();
    EXPECT_EQ(s.calls(Op::FillPath).size() + s.calls(Op::StrokePath).size() > 0, c.drawn) << c.width;
  }
  // Not-a-number boxes are left out too.
  Scene nan;
  nan.doc->layers = {layer({path_node({PathElement::move_to({0, NAN}), PathElement::line_to({1, 1})},
                                      {solid_fill(kRed)})})};
  nan.draw();
  EXPECT_TRUE(nan.calls(Op::FillPath).empty());
}

TEST(VectorWalk, ClipGroups) {
  auto scene = [](NodeRef clip) {
    Scene s;
    ClipGroupData c;
    c.clip = std::move(clip);
    c.children = {path_node(square(0, 0, 10), {solid_fill(kRed)})};
    auto n = node(std::move(c));
    n->transform = Affine::translate(5, 0);
    s.doc->layers = {layer({n})};
    return s;
  };
  auto clip_path = path_node(square(2, 2, 4), {}, 1);
  clip_path->transform = Affine::scale(2, 2);
  clip_path->visible = false;  // the clip node's own visibility plays no part
  Scene s = scene(clip_path);
  s.draw();
  auto clips = s.calls(Op::PushClip);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].fill_rule, FillRule::EvenOdd);
  EXPECT_EQ(clips[0].transform, (Affine{2, 0, 0, 2, 5, 0}));
  EXPECT_EQ(clips[0].path, square(2, 2, 4));
  EXPECT_EQ(s.calls(Op::FillPath)[0].transform, Affine::translate(5, 0));
  EXPECT_EQ(s.calls(Op::PopLayer).size(), 1u);

  for (NodeRef unclipping : {node(TextData{}), group({})}) {
    Scene t = scene(unclipping);
    t.draw();
    EXPECT_TRUE(t.calls(Op::PushClip).empty());
    EXPECT_EQ(t.calls(Op::FillPath).size(), 1u);
  }
  Scene image = scene(node(ImageData{{}, {1, 2, 3, 4}}));
  image.draw();
  ASSERT_EQ(image.calls(Op::PushClip).size(), 1u);
  EXPECT_EQ(image.calls(Op::PushClip)[0].path, rect_path({1, 2, 3, 4}));

  // Outline mode: children unclipped, then the clip node's own outline (hidden stays hidden).
  auto shown = path_node(square(2, 2, 4), {});
  Scene outline = scene(shown);
  outline.options.outline = true;
  outline.draw();
  EXPECT_TRUE(outline.calls(Op::PushClip).empty());
  EXPECT_EQ(outline.calls(Op::StrokePath).size(), 2u);
  Scene hidden = scene(clip_path);
  hidden.options.outline = true;
  hidden.draw();
  EXPECT_EQ(hidden.calls(Op::StrokePath).size(), 1u);
}

TEST(VectorWalk, SymbolInstancesShareTheReferenceBudget) {
  Scene s;
  auto symbol = std::make_shared<SymbolDefinition>();
  symbol->id = 7;
  for (int i = 0; i < 100; ++i) symbol->children.push_back(path_node(square(0, 0, 1), {solid_fill(kRed)}));
  s.doc->symbols = {symbol};
  std::vector<NodeRef> instances = {node(SymbolInstanceData{8})};  // matches no symbol
  for (int i = 0; i < 1001; ++i) instances.push_back(node(SymbolInstanceData{7}));
  s.doc->layers = {layer(instances)};
  VectorRenderer r = s.draw();
  EXPECT_EQ(s.calls(Op::FillPath).size(), 100000u);
  EXPECT_EQ(*r.instance_budget, 100100u);
}

TEST(VectorWalk, SelfReferringSymbolsStopAtTheLimits) {
  Scene s;
  auto symbol = std::make_shared<SymbolDefinition>();
  symbol->id = 1;
  symbol->children = {node(SymbolInstanceData{1}), path_node(square(0, 0, 1), {solid_fill(kRed)})};
  s.doc->symbols = {symbol};
  s.doc->layers = {layer({node(SymbolInstanceData{1})})};
  s.draw();
  // Instances at depths 1 to 64, each leaf one deeper: the leaves at 2 to 64 are drawn.
  EXPECT_EQ(s.calls(Op::FillPath).size(), 63u);
}

TEST(VectorWalk, MasksPushedWithTheLayerAndOverBudgetMasksHideTheirNode) {
  Scene s;
  auto masked = path_node(square(0, 0, 10), {solid_fill(kRed)});
  masked->mask = OpacityMask{path_node(square(0, 0, 5), {solid_fill({1, 1, 1, 1})}), false, true};
  masked->opacity = 0.25f;
  s.doc->layers = {layer({masked, path_node(square(0, 0, 1), {solid_fill(kRed)})})};
  s.draw(20, 10, {}, {1, 1, 1, 1});  // every rendered pixel white: full coverage
  auto pushes = s.calls(Op::PushLayer);
  ASSERT_EQ(pushes.size(), 1u);
  ASSERT_TRUE(pushes[0].mask);
  EXPECT_EQ(pushes[0].mask->width, 20);
  EXPECT_EQ(pushes[0].mask->coverage, std::vector<uint8_t>(200, 255));
  EXPECT_EQ(pushes[0].opacity, 0.25f);
  // The mask content was drawn on a sub-context of the canvas size.
  auto sub = s.calls(Op::FillPath, 1);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].width, 20);

  // A canvas whose masks exceed the budget: the masked node is missing, its sibling drawn.
  Scene big;
  big.doc->layers = {layer({masked, path_node(square(0, 0, 1), {solid_fill(kRed)})})};
  VectorRenderer r = new_renderer(big.doc, {}, 100, 100, {}, recording_factory(big.log));
  r.scratch->mask_pixels = kMaskPixelBudget - 9999;
  for (const NodeRef& l : big.doc->layers) draw_node(r, *l, {}, 0);
  EXPECT_TRUE(big.calls(Op::PushLayer).empty());
  EXPECT_EQ(big.calls(Op::FillPath).size(), 1u);
  EXPECT_EQ(r.scratch->mask_pixels, kMaskPixelBudget - 9999 + 16384);  // small canvases are charged 16,384
}

TEST(VectorWalk, AtMostFourOffscreenLevels) {
  // Each node is masked by a node that is itself masked, five deep.
  NodeRef content = path_node(square(0, 0, 1), {solid_fill({1, 1, 1, 1})});
  for (int i = 0; i < 5; ++i) {
    auto n = path_node(square(0, 0, 1), {solid_fill({1, 1, 1, 1})});
    n->mask = OpacityMask{content, false, false};
    content = n;
  }
  Scene s;
  s.doc->layers = {layer({content})};
  VectorRenderer r = s.draw(8, 8);
  int deepest = 0;
  for (const RecordedCall& c : *s.log) deepest = std::max(deepest, c.context);
  // Masks at levels 1..4 are made; the innermost one is refused, so only its node is missing.
  EXPECT_EQ(deepest, 4);
  EXPECT_TRUE(s.calls(Op::FillPath, 4).empty());
  for (int level = 0; level < 4; ++level) EXPECT_EQ(s.calls(Op::FillPath, level).size(), 1u) << level;
  EXPECT_EQ(r.level, 0);
}

}  // namespace
}  // namespace photo_app::vector
