#pragma once
// The scene walk: one renderer per rendering of a scene (the main scene, or an
// offscreen sub-scene for a mask or a pattern tile), and draw_node, which turns
// a tree of nodes into calls on the renderer's drawing context.
//
// A caller draws a document with:
//   VectorRenderer r = new_renderer(doc, options, width, height, view);
//   for (const NodeRef& layer : doc->layers) draw_node(r, *layer, view, 0);
//   Pixmap pixels = r.context->render();

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "photo_app/vector/document.h"
#include "photo_app/vector/rasteriser.h"

namespace photo_app::vector {

inline constexpr int kMaxDepth = 64;
inline constexpr uint64_t kInstanceBudget = 100000;
inline constexpr uint64_t kMaskPixelBudget = 268435456;
inline constexpr uint64_t kTilePixelBudget = 67108864;
inline constexpr int kMaxSubRendererLevel = 4;  // offscreen levels below a main scene
inline constexpr double kMaxDeviceBoxSide = 100000000;

// A glyph outline of a text node, in the node's units.
struct GlyphOutline {
  Path path;
  uint32_t paragraph = 0;
  uint32_t span = 0;
};
using TextOutlineProvider = std::function<std::vector<GlyphOutline>(const TextData& text)>;

// Decoded images by resource key, or the failure remembered for the key.
// Shared between renderings on several threads; never held while decoding.
class ImageCache {
 public:
  // Nothing when the key is absent; a null image for a remembered failure.
  std::optional<PixmapRef> find(const std::string& key) const;
  void store(const std::string& key, PixmapRef image);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, PixmapRef> entries_;
};

struct RenderOptions {
  TextOutlineProvider text_outlines;
  std::shared_ptr<ImageCache> image_cache;
  std::optional<Rgba> background;  // carried for the caller; never painted by the renderer
  bool outline = false;            // wireframe: every node as a thin outline
  bool hide_templates = false;
};

// Per (pattern id, tile width, tile height).
using PatternTileKey = std::tuple<uint64_t, uint32_t, uint32_t>;

// Shared by a main renderer and all its sub-renderers.
struct RenderScratch {
  std::map<PatternTileKey, PixmapRef> pattern_tiles;
  uint64_t mask_pixels = 0;
  uint64_t tile_pixels = 0;
};

struct VectorRenderer {
  std::unique_ptr<Rasteriser> context;
  RenderOptions options;
  std::shared_ptr<const VectorDocument> document;
  std::shared_ptr<uint64_t> instance_budget;
  std::shared_ptr<RenderScratch> scratch;
  Affine view_transform;
  Rect canvas;
  int level = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  RasteriserFactory factory;  // makes the contexts of sub-renderers
};

// A renderer drawing with Cairo.
VectorRenderer new_renderer(std::shared_ptr<const VectorDocument> document, RenderOptions options, uint16_t width,
                            uint16_t height, const Affine& view_transform);
// The same with contexts made by `factory`.
VectorRenderer new_renderer(std::shared_ptr<const VectorDocument> document, RenderOptions options, uint16_t width,
                            uint16_t height, const Affine& view_transform, RasteriserFactory factory);
// Nothing when the parent already lies four offscreen levels deep.
std::optional<VectorRenderer> new_sub_renderer(const VectorRenderer& parent, uint16_t width, uint16_t height,
                                               const Affine& view_transform, RenderOptions options);

void draw_node(VectorRenderer& r, const VectorNode& node, const Affine& parent, int depth);

// The outline a clip group clips with: a path node's own path and rule, a
// shape's primitive or an image's rectangle (non-zero); nothing for others.
struct ClipPath {
  Path path;
  FillRule rule = FillRule::NonZero;
};
std::optional<ClipPath> node_clip_path(const VectorNode& clip);

// Adds to a saturating counter and tells whether it is now above `limit`.
bool charge(uint64_t& counter, uint64_t amount, uint64_t limit);

}  // namespace photo_app::vector
