#pragma once
// The logo's SVG text for the whole process: a cell set once by start-up from
// the application record before the first window opens, and the built-in
// picture drawn while the cell is empty.

#include <optional>
#include <string_view>

namespace ui::logo {

// Stores a copy of the text when the cell is still empty; returns whether it
// was stored. Nothing but start-up writes the cell.
bool set_brand_logo_svg(std::string_view svg);
std::optional<std::string_view> brand_logo_svg();

// An SVG of 1040 x 1040 whose only child is the logo as a PNG picture.
std::string_view builtin_logo_svg();
// The cell's text, else the built-in one.
std::string_view logo_svg_text();

}  // namespace ui::logo
