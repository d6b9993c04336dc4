#pragma once
// The number text of a slider and the calculator of its value entry.

#include <optional>
#include <string>
#include <string_view>

namespace ui::components {

// Fixed notation with `decimals` places, trailing zeros and a bare point
// removed, "-0" shown as "0".
std::string format_value(double value, unsigned decimals);
inline std::string format_value_text(unsigned decimals, double value) { return format_value(value, decimals); }

// Reads a typed value: numbers with "." or ",", + - * x × /, brackets, n%
// (of the reference), an optional unit at the end, and "*2" or "/4" applied to
// the reference. Nothing when the text is not a finite value.
std::optional<double> parse_value_text(std::string_view text, std::optional<std::string_view> unit, double reference);
inline std::optional<double> evaluate_entry(std::string_view text, std::optional<std::string_view> unit,
                                            double current) {
  return parse_value_text(text, unit, current);
}

}  // namespace ui::components
