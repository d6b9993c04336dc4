#pragma once
// The leaf drawing of the scene walk: styled paths, the wireframe of outline
// mode, opacity masks as coverage, text and image nodes.

#include <optional>
#include <vector>

#include "photo_app/vector/renderer.h"

namespace photo_app::vector {

inline constexpr size_t kSmallPathElements = 200;
inline constexpr double kSmallPathPixels = 16;

void draw_styled_path(VectorRenderer& r, const Path& path, FillRule rule, const std::vector<StyleEntry>& styles,
                      const Affine& t);
// Strokes a path already in pixels one pixel wide, whatever the zoom.
void draw_outline(VectorRenderer& r, const Path& pixel_path);
// Luminance coverage of the mask's content, drawn in the masked node's space;
// nothing past the scene's mask pixel budget or the offscreen level limit.
std::optional<MaskRef> render_mask(VectorRenderer& r, const OpacityMask& mask, const Affine& t, int depth);
void draw_text_node(VectorRenderer& r, const TextData& text, const Affine& t);
void draw_image_node(VectorRenderer& r, const ImageData& image, const Affine& t);

}  // namespace photo_app::vector
