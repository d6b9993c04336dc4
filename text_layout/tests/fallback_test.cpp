// The font of each cluster: the span's font first, then fallback, cached by
// language, character, weight, emoji and style.

#include <gtest/gtest.h>

#include "text_layout/fallback.h"
#include "text_layout/tests/fixtures.h"
#include "text_layout/unicode.h"

namespace text_layout::testing {
namespace {

struct Cluster {
  FontContext& fonts;
  TextSpan span;
  FontRef span_font;

  FontRef operator()(const std::string& text) {
    return font_for_cluster(fonts, span, span_font, text, decode_utf8(text, 0));
  }
};

Cluster in(FontContext& fonts, const std::string& family, std::optional<std::string> language = std::nullopt) {
  TextSpan span = span_of(family);
  span.language = std::move(language);
  return {fonts, span, query_font(fonts, span)};
}

TEST(EmojiClusters, Rules) {
  struct Case {
    std::string cluster;
    bool emoji;
  } cases[] = {
      {"\xF0\x9F\x98\x80", true},                                  // U+1F600
      {"\xF0\x9F\x87\xA6\xF0\x9F\x87\xA8", true},                  // a flag
      {"\xF0\x9F\x85\x90", false},                                 // U+1F150, a negative circled A
      {"\xE2\x9D\xA4\xEF\xB8\x8F", true},                          // heart with the presentation selector
      {"\xE2\x9D\xA4", false},
      {"1\xEF\xB8\x8F\xE2\x83\xA3", true},                         // keycap 1
      {"\xE2\x98\x80\xE2\x80\x8D\xE2\x98\x80", true},              // joined pictographs
      {"a\xE2\x80\x8D", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_emoji_cluster(c.cluster, decode_utf8(c.cluster, 0)), c.emoji) << c.cluster;
}

TEST(ClusterFonts, TheSpanFontWhenItDraws) {
  FontContext fonts;
  Cluster twin = in(fonts, "LF Twin");  // only a to e and the space
  EXPECT_EQ(twin("a"), twin.span_font);
  EXPECT_EQ(twin("\xC2\xA0"), twin.span_font);      // a no-break space it lacks
  EXPECT_EQ(twin("\xE2\x80\x8D"), twin.span_font);  // a zero width joiner it lacks
  EXPECT_EQ(twin("\n"), twin.span_font);
  EXPECT_TRUE(fonts.fallback_cache.empty());
}

TEST(ClusterFonts, EmojiNeedColourGlyphs) {
  FontContext fonts;
  const std::string heart = "\xE2\x9D\xA4\xEF\xB8\x8F";
  // The Latin face maps the heart to a plain outline: the emoji font draws it.
  EXPECT_EQ(family_of(in(fonts, "LF Test Sans")(heart)), "Noto Color Emoji");
  // A face with colour glyphs for it keeps it.
  EXPECT_EQ(family_of(in(fonts, "LF Colour")(heart)), "LF Colour");
  EXPECT_EQ(family_of(in(fonts, "LF Test Sans")("1\xEF\xB8\x8F\xE2\x83\xA3")), "Noto Color Emoji");
  // Without the selector the heart is text.
  EXPECT_EQ(family_of(in(fonts, "LF Test Sans")("\xE2\x9D\xA4")), "LF Test Sans");
}

TEST(ClusterFonts, ScriptFallbackForTheLanguage) {
  FontContext fonts;
  Cluster latin = in(fonts, "LF Test Sans", "ru");
  const FontRef cyrillic = latin("\xD0\x96");  // Ж
  ASSERT_TRUE(cyrillic);
  EXPECT_NE(cyrillic, latin.span_font);
  EXPECT_TRUE(font_maps_char(*cyrillic, 0x416));
  ASSERT_EQ(fonts.fallback_cache.size(), 1u);
  EXPECT_EQ(fonts.fallback_cache.begin()->first.language, std::optional<std::string>("ru"));

  EXPECT_TRUE(font_maps_char(*in(fonts, "LF Test Sans")("\xD9\x85"), 0x645));  // Arabic meem
  EXPECT_NE(family_of(in(fonts, "LF Test Sans")("\xE4\xBD\xA0")).find("CJK"), std::string::npos);
}

TEST(ClusterFonts, MissesAreCachedAsNone) {
  FontContext fonts;
  Cluster latin = in(fonts, "LF Test Sans");
  const std::string nowhere = "\xF3\xB0\x80\x80";  // a private-use character no font has
  EXPECT_EQ(latin(nowhere), latin.span_font);
  ASSERT_EQ(fonts.fallback_cache.size(), 1u);
  EXPECT_FALSE(fonts.fallback_cache.begin()->second);
  const size_t instances = fonts.instance_cache.size();
  EXPECT_EQ(latin(nowhere), latin.span_font);
  EXPECT_EQ(fonts.fallback_cache.size(), 1u);
  EXPECT_EQ(fonts.instance_cache.size(), instances);
}

TEST(ClusterFonts, KeysSeparateWeightAndStyle) {
  FontContext fonts;
  Cluster regular = in(fonts, "LF Test Sans");
  Cluster bold = in(fonts, "LF Test Sans");
  bold.span.weight = 700;
  bold.span_font = query_font(fonts, bold.span);
  regular("\xD0\x96");
  bold("\xD0\x96");
  EXPECT_EQ(fonts.fallback_cache.size(), 2u);
  const FontRef heavy = bold("\xD0\x96");
  ASSERT_TRUE(heavy);
  EXPECT_EQ(fonts.fallback_cache.size(), 2u);
}

}  // namespace
}  // namespace text_layout::testing
