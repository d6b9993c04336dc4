#pragma once
// The print layout the print sheet edits and the print job follows, its JSON
// form in photo.json and the rule that brings it into range.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "json/reader.h"
#include "json/writer.h"

namespace photo_app::store {

enum class Paper : std::uint8_t { A4, Letter };
inline constexpr std::array<std::string_view, 2> kPaperWords = {"a4", "letter"};

struct Layout {
  double margin_mm = 10.0;    // on every side; 0..50 once in range
  std::uint8_t per_page = 1;  // photos per page; 1, 2 or 4 once in range
  Paper paper = Paper::A4;
  bool fill = false;   // photos fill their places (cropped) rather than fit
  bool names = false;  // each photo's file name under it

  friend bool operator==(const Layout&, const Layout&) = default;
};

// A margin that is not finite becomes 10, any other is clamped to 0..50;
// photos per page 0 or 1 become 1, 2 or 3 become 2, 4 and more become 4.
Layout sanitized_layout(Layout layout);

// Keys "paper", "per_page", "margin_mm", "fill", "names", in this order.
void write_layout(json::Writer& writer, const Layout& layout);
// An object, or an array of up to five values in key order; not brought
// into range. Null gives the default layout.
base::Result<Layout> read_optional_layout(json::Reader& reader);

}  // namespace photo_app::store
