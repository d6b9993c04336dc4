/*
 * Lays the text out as one block with a single span and copies the glyph outlines, element by
 * element, into one path of the program's own vector type, so that callers can measure, move and
 * flatten it like any other path.
 */
#include "photo_app/transfer/text_outline.h"

#include "text_layout/text_layout.h"

namespace photo_app::transfer {

vector::Path text_outline(std::string_view text, float size, text_layout::FontContext& fonts) {
  text_layout::TextBlock block;
  block.text = std::string(text);
  text_layout::TextSpan span;
  span.family = std::string(kOutputTypeface);
  span.weight = 400;
  span.size = size;
  span.language = "en";
  // The end is counted in bytes of the string, not in characters, so the span covers text with
  // multi-byte letters completely.
  span.end = block.text.size();
  block.spans = {span};
  // The last argument places the first baseline: at size 40 it lies 32 units down.
  const text_layout::TextLayout layout = text_layout::layout_text(block, fonts, 0.8 * double(size));
  vector::Path path;
  for (const text_layout::RunOutline& run : text_layout::glyph_paths(layout.lines)) {
    for (const text_layout::PathElement& element : run.path) {
      // Called just for the points an element kind has, from one for a line to three for a cubic.
      auto at = [&](int i) { return vector::Point{element.points[i].x, element.points[i].y}; };
      using Kind = text_layout::PathElement::Kind;
      switch (element.kind) {
        case Kind::MoveTo: path.push_back(vector::PathElement::move_to(at(0))); break;
        case Kind::LineTo: path.push_back(vector::PathElement::line_to(at(0))); break;
        case Kind::QuadTo: path.push_back(vector::PathElement::quad_to(at(0), at(1))); break;
        case Kind::CubicTo: path.push_back(vector::PathElement::curve_to(at(0), at(1), at(2))); break;
        case Kind::Close: path.push_back(vector::PathElement::close()); break;
      }
    }
  }
  return path;
}

}  // namespace photo_app::transfer
