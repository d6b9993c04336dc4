#pragma once
// The light and dark colour records every own view reads its colours from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::components {

// Hue as a fraction of a turn; saturation, lightness and alpha 0..1.
struct Hsla {
  float h = 0, s = 0, l = 0, a = 0;
  friend bool operator==(const Hsla&, const Hsla&) = default;
};

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Hsla hsla_from_rgba(Rgba c);
Rgba rgba_from_hsla(Hsla c);
// 0xRRGGBB with alpha 1, or 0xRRGGBBAA with has_alpha.
Hsla hex_color(std::uint32_t rgb);
Hsla hex_color_alpha(std::uint32_t rgba);
Hsla with_alpha(Hsla c, float alpha);
Hsla scale_alpha(Hsla c, float factor);
// The overlay mixed over the base by its alpha in RGB; keeps the base's alpha.
Hsla blend(Hsla base, Hsla overlay);

using ThemeColor = std::pair<std::string_view, std::string_view>;
// The colour keys of the current theme of that mode.
std::span<const ThemeColor> theme_colors(bool dark);
std::optional<Hsla> theme_color(std::span<const ThemeColor> list, std::string_view name);

// A theme of the kit: a name, a mode and colour keys ("primary.background",
// "#d70a0f"), each key once.
struct ThemeRecord {
  std::string name;
  bool dark = false;
  std::vector<std::pair<std::string, std::string>> colors;
};

// The kit's own theme of each mode.
const ThemeRecord& default_theme(bool dark);
// The theme under another name with the given keys replaced (or added).
ThemeRecord with_overrides(ThemeRecord theme, std::string name, std::span<const ThemeColor> overrides);
// Makes the two themes the current light and dark ones: the palettes are
// built from them again and every own control redraws.
void set_current_themes(ThemeRecord light, ThemeRecord dark);
const ThemeRecord& current_theme(bool dark);

double relative_luminance(Hsla c);
double contrast_ratio(Hsla a, Hsla b);
Hsla ensure_contrast(Hsla color, Hsla background);

struct Palette {
  Hsla accent, accent_hover, accent_active, on_accent, accent_text, accent_tint, focus_ring, blue;
  Hsla window_background, sidebar_background, surface, surface_raised, canvas_background;
  Hsla fill, hover, pressed, border, border_strong;
  Hsla text, text_secondary, text_tertiary, text_disabled;
  Hsla success, warning, danger, info, success_tint, warning_tint, info_tint, scrim;
  Hsla toast_background, toast_text, toast_button, toast_hover, toast_alert, on_danger;
  Hsla segment_selected, thumb, thumb_border, thumb_shadow, field_background, neutral, shadow;
  bool dark = false;
};

// Builds a palette from a theme colour list; the process-wide instances use
// the current themes' colours. "overlay" is the scrim, the "primary" keys
// the accent.
Palette build_palette(bool dark, std::span<const ThemeColor> theme);
const Palette& light_palette();
const Palette& dark_palette();
const Palette& palette_for(bool dark);

}  // namespace ui::components
