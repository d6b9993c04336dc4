/*
 * Turns a theme's named hex colours into the palette the controls paint with. A light and a dark
 * slot each hold a theme record, views of its colours and the palette built from them; they start
 * from the built-in themes and set_current_themes() refills them in place. theme_color() parses an
 * entry, and build_palette() joins the theme's accent to fixed neutrals, then adjusts text and
 * focus ring until they stand out. The contrast arithmetic works on RGB, so colours pass between
 * HSL and RGB along the way.
 */
#include "ui/components/palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui::components {
namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// One channel of the HSL hexagon: it climbs from p to q, holds q, falls back and rests at p. t is
// wrapped by a single turn, which is enough for a hue in 0..1 shifted by a third.
float hue_to_rgb(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

// build_palette() takes the three primary backgrounds from here; the other entries remain
// available through theme_colors() and the record. Eight-digit values end in alpha: 80 is 128/255,
// about half.
constexpr std::array<ThemeColor, 6> kLightTheme{{
    {"primary.background", "#d70a0f"},
    {"primary.hover.background", "#c2090d"},
    {"primary.active.background", "#ad080c"},
    {"primary.foreground", "#ffffff"},
    {"ring", "#d70a0f80"},
    {"selection.background", "#d70a0f29"},
}};
constexpr std::array<ThemeColor, 6> kDarkTheme{{
    {"primary.background", "#cf3236"},
    {"primary.hover.background", "#d93a3e"},
    {"primary.active.background", "#c42d31"},
    {"primary.foreground", "#ffffff"},
    {"ring", "#e0474b99"},
    {"selection.background", "#cf32364d"},
}};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Hsla hsla_from_rgba(Rgba c) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float l = (mx + mn) / 2;
  Hsla out{0, 0, l, c.a};
  // A grey has no hue and would divide by zero below, so it leaves with hue and saturation 0.
  if (mx == mn) return out;
  const float d = mx - mn;
  out.s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
  float h;
  if (mx == c.r)
    h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
  else if (mx == c.g)
    h = (c.b - c.r) / d + 2;
  else
    h = (c.r - c.g) / d + 4;
  // h counts sixths of the circle from red at 0, green at 2 and blue at 4; the 6 added for red
  // keeps it from going negative. Magenta gives -1 + 6 = 5, a hue of 5/6.
  out.h = h / 6;
  return out;
}

Rgba rgba_from_hsla(Hsla c) {
  if (c.s == 0) return {c.l, c.l, c.l, c.a};
  // q is the largest channel and p the smallest, with the lightness midway: lightness 0.5 at full
  // saturation gives 1 and 0.
  const float q = c.l < 0.5f ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
  const float p = 2 * c.l - q;
  return {hue_to_rgb(p, q, c.h + 1.0f / 3), hue_to_rgb(p, q, c.h), hue_to_rgb(p, q, c.h - 1.0f / 3), c.a};
}

Hsla hex_color(std::uint32_t rgb) {
  return hsla_from_rgba({((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1});
}

// The low byte is alpha: 0x18181b0f is 0x18181b at 15/255, about 0.06.
Hsla hex_color_alpha(std::uint32_t rgba) {
  Hsla c = hex_color(rgba >> 8);
  c.a = (rgba & 0xff) / 255.0f;
  return c;
}

Hsla with_alpha(Hsla c, float alpha) {
  c.a = alpha;
  return c;
}

Hsla scale_alpha(Hsla c, float factor) {
  c.a *= factor;
  return c;
}

// Lays the overlay over the base in RGB, since mixing hues directly could pass through unrelated
// colours. The base's alpha is kept: black at 0.25 over opaque white gives an opaque grey of 0.75.
Hsla blend(Hsla base, Hsla overlay) {
  if (overlay.a >= 1) return overlay;
  if (overlay.a <= 0) return base;
  const Rgba b = rgba_from_hsla(base), o = rgba_from_hsla(overlay);
  const float a = overlay.a;
  return hsla_from_rgba({b.r * (1 - a) + o.r * a, b.g * (1 - a) + o.g * a, b.b * (1 - a) + o.b * a, base.a});
}

namespace {

// The views point into the record's own strings, so a copied slot would still refer to its source.
struct ThemeSlot {
  ThemeRecord record;
  std::vector<ThemeColor> views;  // into record.colors
  Palette palette;

  // The order matters: the views are rebuilt after the record is replaced, because the old ones
  // refer to the former strings, and the palette is then built from the new views.
  void take(ThemeRecord theme) {
    record = std::move(theme);
    views.clear();
    for (const auto& [key, value] : record.colors) views.emplace_back(key, value);
    palette = build_palette(record.dark, views);
  }
};

ThemeRecord record_of(std::string name, bool dark, std::span<const ThemeColor> colors) {
  ThemeRecord record{std::move(name), dark, {}};
  for (const auto& [key, value] : colors) record.colors.emplace_back(std::string(key), std::string(value));
  return record;
}

// Both slots are created on first use and stay at their addresses. References to a record or
// palette therefore remain valid across set_current_themes() and show the new contents, while a
// span from theme_colors() must be fetched again.
ThemeSlot& slot(bool dark) {
  static ThemeSlot light = [] {
    ThemeSlot made;
    made.take(default_theme(false));
    return made;
  }();
  static ThemeSlot dark_slot = [] {
    ThemeSlot made;
    made.take(default_theme(true));
    return made;
  }();
  return dark ? dark_slot : light;
}

}  // namespace

std::span<const ThemeColor> theme_colors(bool dark) { return slot(dark).views; }

const ThemeRecord& default_theme(bool dark) {
  static const ThemeRecord light = record_of("Default Light", false, kLightTheme);
  static const ThemeRecord dark_theme = record_of("Default Dark", true, kDarkTheme);
  return dark ? dark_theme : light;
}

ThemeRecord with_overrides(ThemeRecord theme, std::string name, std::span<const ThemeColor> overrides) {
  theme.name = std::move(name);
  for (const auto& [key, value] : overrides) {
    // A known key is replaced in place because theme_color() stops at the first match and would
    // not see a duplicate appended behind it. When overrides repeat a key, the last value wins.
    auto found = std::find_if(theme.colors.begin(), theme.colors.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != theme.colors.end())
      found->second = std::string(value);
    else
      theme.colors.emplace_back(std::string(key), std::string(value));
  }
  return theme;
}

void set_current_themes(ThemeRecord light, ThemeRecord dark) {
  // The argument's position decides the slot, so the flag is forced to agree; take() builds the
  // palette from it.
  light.dark = false;
  dark.dark = true;
  slot(false).take(std::move(light));
  slot(true).take(std::move(dark));
}

const ThemeRecord& current_theme(bool dark) { return slot(dark).record; }

// Accepts #rrggbb and #rrggbbaa. The first entry with the name decides: if its value is malformed
// the result is empty, and later entries are not tried.
std::optional<Hsla> theme_color(std::span<const ThemeColor> list, std::string_view name) {
  for (const auto& [key, value] : list) {
    if (key != name) continue;
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    std::uint32_t bits = 0;
    for (char c : value.substr(1)) {
      const int d = hex_digit(c);
      if (d < 0) return std::nullopt;
      bits = bits << 4 | static_cast<std::uint32_t>(d);
    }
    return value.size() == 7 ? hex_color(bits) : hex_color_alpha(bits);
  }
  return std::nullopt;
}

// Black is 0 and white 1 after undoing the sRGB curve. Alpha is ignored, so a translucent colour
// must be blended onto its background first.
double relative_luminance(Hsla c) {
  const Rgba rgb = rgba_from_hsla(c);
  auto lin = [](double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(rgb.r) + 0.7152 * lin(rgb.g) + 0.0722 * lin(rgb.b);
}

// Symmetric in its arguments, from 1 for equal luminance to 1.05 / 0.05 = 21 for black against
// white.
double contrast_ratio(Hsla a, Hsla b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Hsla ensure_contrast(Hsla color, Hsla background) {
  // Dark backgrounds lighten the colour and light ones darken it. At a luminance of 0.18 white
  // still reaches 1.05 / 0.23, about 4.57, and just above it black reaches about 4.6, so 4.5 lies
  // within reach either way. A hundred steps of 0.01 span the lightness range, and stopping at the
  // first pass keeps the colour near the original.
  const float step = relative_luminance(background) <= 0.18 ? 0.01f : -0.01f;
  for (int i = 0; i < 100 && contrast_ratio(color, background) < 4.5; ++i) color.l = clamp01(color.l + step);
  return color;
}

Palette build_palette(bool dark, std::span<const ThemeColor> theme) {
  Palette p;
  p.dark = dark;
  auto hex = hex_color;
  auto hexa = hex_color_alpha;
  p.blue = hex(dark ? 0x4b8dff : 0x2f7bf6);
  p.window_background = hex(dark ? 0x141416 : 0xececef);
  p.sidebar_background = hex(dark ? 0x222225 : 0xf6f6f7);
  p.surface = hex(dark ? 0x1b1b1e : 0xfbfbfc);
  p.surface_raised = hex(dark ? 0x2a2a2e : 0xffffff);
  p.canvas_background = hex(dark ? 0x111113 : 0xe4e4e8);
  p.fill = hexa(dark ? 0x00000047 : 0x0000000d);
  p.hover = hexa(dark ? 0xffffff12 : 0x18181b0f);
  p.pressed = hexa(dark ? 0xffffff1f : 0x18181b1c);
  p.border = hex(dark ? 0x2e2e33 : 0xe4e4e7);
  p.border_strong = hex(dark ? 0x74747c : 0x8e8e96);
  p.text = hex(dark ? 0xf4f4f5 : 0x18181b);
  p.text_secondary = hex(dark ? 0xb4b4bc : 0x52525b);
  p.text_tertiary = hex(dark ? 0x8f8f98 : 0x6b6b74);
  p.text_disabled = hex(dark ? 0x5c5c63 : 0xa1a1aa);
  p.success = hex(dark ? 0x3ecf7a : 0x16803c);
  p.warning = hex(dark ? 0xf0b429 : 0xa15c00);
  p.danger = hex(dark ? 0xff6b62 : 0xc4231b);
  p.info = hex(dark ? 0x6aa5ff : 0x2457d6);
  p.success_tint = hexa(dark ? 0x3ecf7a24 : 0x16803c1a);
  p.warning_tint = hexa(dark ? 0xf0b42924 : 0xe08c0024);
  p.info_tint = hexa(dark ? 0x6aa5ff24 : 0x2457d61a);
  p.scrim = theme_color(theme, "overlay").value_or(hexa(dark ? 0x0000007a : 0x0000005c));
  p.toast_background = hex(dark ? 0x2f2f33 : 0x1f1f22);
  p.toast_text = hex(0xf4f4f5);
  p.toast_button = hexa(0xffffff1a);
  p.toast_hover = hexa(0xffffff2e);
  p.toast_alert = hex(0xff6b62);
  p.on_danger = hex(0xffffff);
  p.segment_selected = dark ? hexa(0xffffff21) : hex(0xffffff);
  p.thumb = hex(0xffffff);
  p.thumb_border = hexa(0x0000002e);
  p.thumb_shadow = hexa(0x00000040);
  p.field_background = hex(dark ? 0x3a3a3f : 0xffffff);
  p.neutral = hex(dark ? 0x2c2c30 : 0xe6e6ea);
  p.shadow = hexa(dark ? 0x00000040 : 0x0000000d);

  p.accent = theme_color(theme, "primary.background").value_or(hex(dark ? 0xcf3236 : 0xd70a0f));
  // Stands in for hover and pressed colours the theme does not name. The shift is in absolute
  // lightness, so -0.06 turns 0.44 into 0.38.
  auto shifted = [&](float delta) {
    Hsla c = p.accent;
    c.l = clamp01(c.l + delta);
    return c;
  };
  p.accent_hover = theme_color(theme, "primary.hover.background").value_or(shifted(dark ? 0.04f : -0.06f));
  p.accent_active = theme_color(theme, "primary.active.background").value_or(shifted(dark ? -0.03f : -0.12f));

  const Hsla white = hex(0xffffff), near_black = hex(0x111113);
  // White is taken once it reaches 4.5, otherwise whichever of the two contrasts more. Against
  // #d70a0f white has about 5.3.
  if (contrast_ratio(white, p.accent) >= 4.5)
    p.on_accent = white;
  else
    p.on_accent = contrast_ratio(white, p.accent) >= contrast_ratio(near_black, p.accent) ? white : near_black;

  // The second pass starts from the first one's result. Both surfaces are light or both dark, so
  // it moves the same way and does not lose the contrast already gained.
  p.accent_text = ensure_contrast(ensure_contrast(p.accent, p.surface), p.surface_raised);
  p.accent_tint = scale_alpha(p.accent, dark ? 0.24f : 0.12f);

  // The ring is translucent, so its contrast is measured after blending onto each of the three
  // backgrounds. Alpha rises by 0.05 until all reach 3, or stops at 1, which ends the loop even if
  // one still falls short.
  Hsla ring = scale_alpha(p.accent_text, 0.55f);
  for (;;) {
    bool all = true;
    for (const Hsla& bg : {p.sidebar_background, p.surface, p.surface_raised})
      if (contrast_ratio(blend(bg, ring), bg) < 3) all = false;
    if (all || ring.a >= 1) break;
    ring.a = std::min(1.0f, ring.a + 0.05f);
  }
  p.focus_ring = ring;
  return p;
}

const Palette& light_palette() { return slot(false).palette; }

const Palette& dark_palette() { return slot(true).palette; }

const Palette& palette_for(bool dark) { return dark ? dark_palette() : light_palette(); }

}  // namespace ui::components
