#pragma once
// The small markup of the learn texts: a control's name in square brackets,
// a key binding as "{key:secondary-shift-i}" and "{app}" for the program's
// name. Rendering gives the plain text with the byte ranges of the labels and
// the keys, which the article draws in their own style and search reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell::learn {

struct MarkSpan {
  enum class Kind : std::uint8_t { Label = 0, Key = 1 };
  std::size_t start = 0;  // byte offsets into the plain text
  std::size_t end = 0;
  Kind kind = Kind::Label;
  friend bool operator==(const MarkSpan&, const MarkSpan&) = default;
};

struct MarkedText {
  std::string text;
  std::vector<MarkSpan> spans;  // in text order, never overlapping
};

// A key mark becomes its keystroke text between two narrow no-break spaces
// (U+202F), the span covering both; markup inside brackets is not read; an
// opening bracket or brace that is not closed further on stays as written.
MarkedText render_learn_markup(std::string_view text);

}  // namespace shell::learn
