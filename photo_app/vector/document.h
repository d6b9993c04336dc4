#pragma once
// The vector document as the renderer reads it: layers of nodes (groups,
// paths, shapes, text, images, clip groups, symbol instances), their styles
// and paints, and the symbol, pattern and image resources they refer to.
// Nodes and definitions are shared by reference and never changed by drawing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "photo_app/vector/geometry.h"

namespace photo_app::vector {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Sixteen blend mixes, each composed source-over.
enum class BlendMode : uint8_t {
  Normal, Darken, Multiply, ColorBurn, Lighten, Screen, ColorDodge, Overlay,
  SoftLight, HardLight, Difference, Exclusion, Hue, Saturation, Color, Luminosity,
};

struct GradientStop {
  Rgba colour;
  float offset = 0;
  float midpoint = 0.5f;  // where the half-way colour lies, as a fraction of the gap to the next stop
};

struct Gradient {
  uint8_t radial = 0;  // 0 linear, anything else radial
  Point start, end;
  std::optional<Point> focal;
  std::vector<GradientStop> stops;
  Affine gradient_transform;
  uint8_t extend = 0;  // 0 pad, 1 repeat, 2 reflect
};

struct FreeformPoint {
  double x = 0, y = 0;
  Rgba colour;
  double strength = 1;
};

struct FreeformGradient {
  std::vector<FreeformPoint> points;
};

struct PatternPaint {
  uint64_t pattern_id = 0;
  Affine pattern_transform;
};

using Paint = std::variant<Rgba, Gradient, FreeformGradient, PatternPaint>;

struct FillStyle {
  Paint paint;
  float opacity = 1;
  bool enabled = true;
  BlendMode blend = BlendMode::Normal;
};

inline constexpr uint8_t kNoMarker = 255;

enum class MarkerKind : uint8_t { Triangle = 0, OpenArrow = 1, Circle = 2, Square = 3, Bar = 4, Diamond = 5 };

struct Marker {
  uint8_t kind = kNoMarker;  // a MarkerKind, or kNoMarker
  double size = 1;
};

struct WidthStop {
  double position = 0;    // fraction of the subpath's arc length
  double multiplier = 1;  // of the width there
};

struct StrokeStyle {
  Paint paint;
  double width = 1;
  double miter_limit = 10;
  uint8_t cap = 0;        // 0 butt, 1 round, 2 square
  uint8_t join = 0;       // 0 miter, 1 round, 2 bevel
  uint8_t alignment = 0;  // 0 centred, 1 inside, 2 outside
  std::vector<double> dashes;
  double dash_offset = 0;
  std::optional<std::vector<WidthStop>> width_profile;
  Marker start_marker, end_marker;
  float opacity = 1;
  bool enabled = true;
  BlendMode blend = BlendMode::Normal;
};

using StyleEntry = std::variant<FillStyle, StrokeStyle>;

struct VectorNode;
using NodeRef = std::shared_ptr<const VectorNode>;

struct OpacityMask {
  NodeRef node;        // drawn as the mask's content
  bool invert = false;
  bool clip = false;   // false: white backdrop, so the area outside the content stays visible
};

struct LayerData {
  std::vector<NodeRef> children;
  Rgba display_colour{0.31f, 0.5f, 1.0f, 1.0f};
  bool template_layer = false;
};

struct GroupData {
  std::vector<NodeRef> children;
  bool isolated = false;
  bool knockout = false;
};

struct PathData {
  Path path;
  uint8_t fill_rule = 0;  // 0 non-zero, 1 even-odd
  std::vector<StyleEntry> styles;
};

enum class CornerStyle : uint8_t { Round = 0, InvertedRound = 1, Chamfer = 2 };

struct Corner {
  double radius = 0;
  uint8_t style = 0;  // a CornerStyle
};

struct RectangleShape {
  Rect rect;
  Corner corners[4];  // top-left, top-right, bottom-right, bottom-left (y pointing down)
};

struct EllipseShape {
  Rect bounds;
  std::optional<std::pair<double, double>> arc;  // start and end angle: a pie slice
};

struct PolygonShape {
  Point centre;
  double radius = 1;
  double rotation = 0;
  double corner_radius = 0;
  uint32_t sides = 6;
};

struct StarShape {
  Point centre;
  double outer_radius = 1;
  double inner_radius = 0.5;
  double rotation = 0;
  uint32_t points = 5;
};

struct LineShape {
  Point start, end;
};

struct ArcShape {
  Point start, end;
  uint8_t bulge = 0;   // 0 towards (end.x, start.y), otherwise towards (start.x, end.y)
  uint8_t closed = 0;  // when set, closed through the opposite corner
};

struct SpiralShape {
  Point centre;
  double start_radius = 1;
  double decay = 0.8;     // radius factor per quarter turn
  uint32_t segments = 8;  // quarter turns
  uint8_t clockwise = 0;  // 0 turns towards +y, otherwise towards −y
};

using ShapeKind = std::variant<RectangleShape, EllipseShape, PolygonShape, StarShape, LineShape, ArcShape, SpiralShape>;

struct ShapeData {
  ShapeKind shape;
  std::vector<StyleEntry> styles;
};

struct TextSpan {
  std::string text;  // UTF-8
  double font_size = 12;
  std::optional<Paint> paint;
};

struct TextParagraph {
  std::vector<TextSpan> spans;
};

enum class TextLayout : uint8_t { Point = 0, Area = 1, OnPath = 2, OnPathStacked = 3 };

struct TextData {
  std::vector<TextParagraph> paragraphs;
  std::vector<StyleEntry> styles;
  uint8_t layout = 0;  // a TextLayout
  Point anchor;
  Rect area;
  Path guide;
};

// Where an image's bytes come from: a resource key of the document, or an
// external reference that may carry one.
struct ImageSource {
  std::string resource_key;
  bool external = false;
  std::string external_reference;
  std::optional<std::string> external_key;
};

struct ImageData {
  ImageSource source;
  Rect rect;
};

struct ClipGroupData {
  std::vector<NodeRef> children;
  NodeRef clip;
};

struct SymbolInstanceData {
  uint64_t symbol_id = 0;
};

enum class NodeKindIndex : uint8_t { Layer, Group, Path, Shape, Text, Image, ClipGroup, SymbolInstance };

using NodeKind =
    std::variant<LayerData, GroupData, PathData, ShapeData, TextData, ImageData, ClipGroupData, SymbolInstanceData>;

struct VectorNode {
  std::string name;
  uint64_t id = 0;
  Affine transform;
  float opacity = 1;
  bool visible = true;
  BlendMode blend = BlendMode::Normal;
  std::optional<OpacityMask> mask;
  NodeKind kind;
};

struct SymbolDefinition {
  uint64_t id = 0;
  std::vector<NodeRef> children;
};

struct PatternDefinition {
  uint64_t id = 0;
  std::vector<NodeRef> children;
  Rect tile;  // corners in either order
};

struct Page {
  std::string name;
  double width = 0, height = 0;
};

using Bytes = std::vector<uint8_t>;

struct VectorDocument {
  std::vector<Page> pages;
  std::vector<NodeRef> layers;  // bottom first
  std::vector<std::shared_ptr<const SymbolDefinition>> symbols;
  std::vector<std::shared_ptr<const PatternDefinition>> patterns;
  std::map<std::string, std::shared_ptr<const Bytes>> resources;
  uint64_t next_id = 1;
};

// The first symbol or pattern definition with this id, or null.
template <class Definition>
const Definition* find_definition(const std::vector<std::shared_ptr<const Definition>>& definitions, uint64_t id) {
  for (const auto& d : definitions)
    if (d && d->id == id) return d.get();
  return nullptr;
}

// The children of a layer, group or clip group; null for the other kinds.
const std::vector<NodeRef>* node_children(const VectorNode& node);

// A shape's primitive as path elements.
Path shape_to_path(const ShapeKind& shape);

}  // namespace photo_app::vector
