/*
 * Checks how theme colour strings become the two palettes, along with the contrast and blend
 * helpers for colours. Text is parsed to Hsla, and build_palette takes the theme's entries and
 * fills in or derives what they lack. Comparisons are exact where a colour should pass through
 * untouched and use a tolerance where it was calculated.
 */
#include <gtest/gtest.h>

#include <array>

#include "ui/components/palette.h"

namespace {

using namespace ui::components;

TEST(ThemeColor, ParsesSixOrEightDigits) {
  // The first two entries are valid, in either letter case. The others lack the "#", have five
  // digits, contain non-hex digits or have seven digits.
  const std::array<ThemeColor, 6> list{{{"a", "#d70a0f"},
                                        {"b", "#D70A0F80"},
                                        {"c", "d70a0f"},
                                        {"d", "#d70a0"},
                                        {"e", "#d70a0fzz"},
                                        {"f", "#d70a0f8"}}};
  const auto a = theme_color(list, "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->a, 1.0f);
  const auto b = theme_color(list, "b");
  ASSERT_TRUE(b);
  // The last two digits are the alpha, 0x80 = 128 of 255; the hue must match the six-digit form of
  // the same colour.
  EXPECT_NEAR(b->a, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(b->h, a->h, 1e-6);
  for (const char* absent : {"c", "d", "e", "f", "missing"}) EXPECT_FALSE(theme_color(list, absent)) << absent;
}

TEST(Contrast, RatiosAndEnsure) {
  const Hsla white = hex_color(0xffffff), black = hex_color(0);
  // Black on white is the largest ratio the WCAG formula gives, 1.05 / 0.05 = 21, and equal
  // colours give 1.
  EXPECT_NEAR(contrast_ratio(white, black), 21, 1e-9);
  EXPECT_NEAR(contrast_ratio(white, white), 1, 1e-9);
  const Hsla already = hex_color(0x18181b);
  // A colour that already has enough contrast comes back exactly as it was, not recalculated.
  EXPECT_EQ(ensure_contrast(already, white), already);
  const Hsla pale = hex_color(0xf0a0a0);
  const Hsla darker = ensure_contrast(pale, white);
  // Against white, contrast is gained by lowering the lightness until the ratio reaches at least
  // 4.5.
  EXPECT_LT(darker.l, pale.l);
  EXPECT_GE(contrast_ratio(darker, white), 4.5);
}

TEST(Blend, OverlayByAlphaKeepsBaseAlpha) {
  const Hsla base = hex_color(0xffffff);
  EXPECT_EQ(blend(base, hex_color(0x000000)), hex_color(0x000000));
  EXPECT_EQ(blend(base, with_alpha(hex_color(0), 0)), base);
  // Half-transparent black over white gives 0.5 * 0 + 0.5 * 1 = 0.5 per channel, while the alpha
  // stays the base's 1.
  const Rgba mid = rgba_from_hsla(blend(base, with_alpha(hex_color(0), 0.5f)));
  EXPECT_NEAR(mid.r, 0.5, 1e-5);
  EXPECT_EQ(mid.a, 1.0f);
}

TEST(Palettes, BuiltFromTheThemeColours) {
  const Palette& light = light_palette();
  const Palette& dark = dark_palette();
  EXPECT_FALSE(light.dark);
  EXPECT_TRUE(dark.dark);
  // The accessor returns a reference to one shared palette, so repeated calls give the same
  // address.
  EXPECT_EQ(&light, &light_palette());
  EXPECT_EQ(light.accent, hex_color(0xd70a0f));
  EXPECT_EQ(light.accent_text, light.accent);
  EXPECT_EQ(light.on_accent, hex_color(0xffffff));
  EXPECT_NEAR(dark.accent_text.l - dark.accent.l, 0.15, 1e-4);
  EXPECT_NEAR(dark.accent_text.h, 0.9958, 1e-4);
  EXPECT_NEAR(dark.accent_text.s, 0.6206, 1e-4);
  // This is the lightness of 0xcf3236, (207 + 50) / 510 = 0.5039, raised by 0.15; hue and
  // saturation stay those of that accent.
  EXPECT_NEAR(dark.accent_text.l, 0.6539, 1e-4);
  EXPECT_NEAR(light.focus_ring.a, 0.65, 1e-4);
  EXPECT_NEAR(dark.focus_ring.a, 0.75, 1e-4);
  EXPECT_NEAR(light.accent_tint.a, 0.12, 1e-6);
  EXPECT_NEAR(dark.accent_tint.a, 0.24, 1e-6);
  EXPECT_NEAR(light.fill.a, 0x0d / 255.0f, 1e-6);
  EXPECT_EQ(dark.surface_raised, hex_color(0x2a2a2e));
}

TEST(Palettes, DerivesHoverAndActiveWhenTheThemeLacksThem) {
  const std::array<ThemeColor, 1> only_primary{{{"primary.background", "#d70a0f"}}};
  const Palette light = build_palette(false, only_primary);
  const Hsla accent = hex_color(0xd70a0f);
  // In light mode both states darken the accent: its lightness (215 + 10) / 510 = 0.4412 drops to
  // 0.3812 for hover and 0.3212 for active.
  EXPECT_NEAR(light.accent_hover.l, accent.l - 0.06f, 1e-6);
  EXPECT_NEAR(light.accent_active.l, accent.l - 0.12f, 1e-6);
  // With no entries at all the dark accent has its own fallback. Here hover lightens and only
  // active darkens.
  const Palette dark = build_palette(true, std::span<const ThemeColor>{});
  EXPECT_EQ(dark.accent, hex_color(0xcf3236));
  EXPECT_NEAR(dark.accent_hover.l, hex_color(0xcf3236).l + 0.04f, 1e-6);
  EXPECT_NEAR(dark.accent_active.l, hex_color(0xcf3236).l - 0.03f, 1e-6);
}

// White text would be hard to read on this yellow, so the near-black takes the place of the white
// that the red accent gets.
TEST(Palettes, OnAccentTurnsDarkOnALightAccent) {
  const std::array<ThemeColor, 1> yellow{{{"primary.background", "#ffe066"}}};
  EXPECT_EQ(build_palette(false, yellow).on_accent, hex_color(0x111113));
}

}  // namespace
