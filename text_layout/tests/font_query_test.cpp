// Font queries through the collection: family resolution, attribute matching,
// the choice among equivalent faces and the caches.

#include <gtest/gtest.h>

#include "text_layout/font_context.h"
#include "text_layout/tests/fixtures.h"

namespace text_layout::testing {
namespace {

TextSpan styled(const std::string& family, uint16_t weight, uint16_t width = 100, uint8_t style = 0) {
  TextSpan span = span_of(family);
  span.weight = weight;
  span.width = width;
  span.style = style;
  return span;
}

// Gives "" when there is no sans-serif family, so callers that compare against it have to rule
// that out first.
std::string first_sans_serif(const FontContext& fonts) {
  const auto& list = fonts.collection->generic_families(GenericFamily::SansSerif);
  return list.empty() ? "" : fonts.collection->family(list.front())->name;
}

TEST(FontQuery, FamiliesResolve) {
  FontContext fonts;
  // Without this check, the two unknown names below would be compared with an empty family name.
  ASSERT_FALSE(first_sans_serif(fonts).empty());
  struct Case {
    std::string family;
    std::string expected;  // empty: the first sans-serif family
  } cases[] = {
      {"LF Test Sans", "LF Test Sans"},
      {"lf test sans", "LF Test Sans"},   // names compare as Fontconfig compares them
      {"LF Alias", "LF Test Sans"},       // through a Fontconfig alias
      {"No Such Family", ""},
      {"Helvetica Neue", ""},
  };
  for (const Case& c : cases) {
    const FontRef font = query_font(fonts, span_of(c.family));
    ASSERT_TRUE(font) << c.family;
    EXPECT_EQ(font->family_name, c.expected.empty() ? first_sans_serif(fonts) : c.expected) << c.family;
  }
}

TEST(FontQuery, AttributesPickTheFace) {
  FontContext fonts;
  // Tells the faces of one family apart by the width of their "a", as they share a family name.
  // The right edge of the ink is left + width, so an edge at 450 gives 500, the regular face.
  const auto advance_of_a = [&](const TextSpan& span) {
    const FontRef font = query_font(fonts, span);
    float left = 0, width = 0;
    font->face->ink_box(font->face->nominal_glyph('a'), left, width);
    return left + width + 50;  // the fixtures draw "a" 50 units inside its advance
  };
  // An advance of 500 stands for the regular face, 550 for the bold and 520 for the italic one.
  struct Case {
    uint16_t weight;
    uint8_t style;
    float advance;
  } cases[] = {
      {400, 0, 500}, {700, 0, 550}, {1500, 0, 550},  // 1500 matches as 1000: the heaviest
      {0, 0, 500},                                   // 0 matches as 1: the lightest
      {400, 1, 520}, {400, 3, 520},                  // bit 0 alone decides italic
      {400, 2, 500},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(advance_of_a(styled("LF Test Sans", c.weight, 100, c.style)), c.advance)
        << c.weight << " " << int(c.style);
  }
}

// Weight is held to 1..1000. Width is a percentage held to 50..200 and turned into a ratio: 25 and
// 30 both give 0.5, 250 and 300 both give 2. A style of 2 is not italic, as its lowest bit is
// clear.
TEST(FontQuery, MatchingAttributesAreClamped) {
  struct Case {
    uint16_t weight, width;
    uint8_t style;
    float match_weight, stretch;
    bool italic;
  } cases[] = {
      {0, 25, 0, 1, 0.5f, false},   {1500, 300, 1, 1000, 2.0f, true}, {700, 30, 2, 700, 0.5f, false},
      {400, 250, 3, 400, 2.0f, true}, {100, 100, 0, 100, 1.0f, false},
  };
  for (const Case& c : cases) {
    const MatchAttributes a = match_attributes(styled("x", c.weight, c.width, c.style));
    EXPECT_FLOAT_EQ(a.weight, c.match_weight);
    EXPECT_FLOAT_EQ(a.stretch, c.stretch);
    EXPECT_EQ(a.italic, c.italic);
  }
}

TEST(FontQuery, StylesAreCachedByTheirFourValues) {
  FontContext fonts;
  const FontRef first = query_font(fonts, span_of("LF Test Sans"));
  // Counted after the first query, so the comparison below shows whether the repeated query made
  // another instance.
  const size_t instances = fonts.instance_cache.size();
  EXPECT_EQ(query_font(fonts, span_of("LF Test Sans")), first);
  EXPECT_EQ(fonts.style_cache.size(), 1u);
  EXPECT_EQ(fonts.instance_cache.size(), instances);  // the collection was not asked again

  // Letter case makes another key, which finds the same font.
  EXPECT_EQ(query_font(fonts, span_of("LF TEST SANS")), first);
  // The name is not folded before it becomes a key: two spellings take two entries that share one
  // font.
  EXPECT_EQ(fonts.style_cache.size(), 2u);
}

TEST(FontQuery, TheFaceWithMoreGlyphsWinsTheLaterOnATie) {
  FontContext fonts;
  const FontRef twin = query_font(fonts, span_of("LF Twin"));
  ASSERT_TRUE(twin);
  // The glyph count identifies the winner, since both twins carry the same family name.
  EXPECT_EQ(twin->face->glyph_count(), 7u);

  const FontCollection& collection = *fonts.collection;
  const FamilyRecord& tie = *collection.family(*collection.family_by_name("LF Tie"));
  ASSERT_EQ(tie.fonts.size(), 2u);
  // The family lists its fonts as indices into the collection's fonts(), so back() is the later of
  // the two equal faces.
  EXPECT_EQ(query_font(fonts, span_of("LF Tie"))->font_id, collection.fonts()[tie.fonts.back()].font_id);
}

TEST(FontQuery, AnotherFamilyNeverReplacesTheBestOne) {
  FontContext fonts;
  // "LF Twin" has few glyphs; the sans-serif candidates behind it have many.
  EXPECT_EQ(query_font(fonts, span_of("LF Twin"))->family_name, "LF Twin");
}

TEST(FontQuery, AnEmptyCollectionFindsNothing) {
  FontContext fonts(FontCollection::empty());
  EXPECT_FALSE(query_font(fonts, span_of("LF Test Sans")));
  EXPECT_FALSE(query_font(fonts, span_of("Helvetica")));
  // A failed query is cached too: both names have an entry, and it holds no font.
  EXPECT_EQ(fonts.style_cache.size(), 2u);
  EXPECT_FALSE(fonts.style_cache.begin()->second);
}

TEST(FallbackSearch, FamilyLists) {
  FontContext fonts;
  const TextSpan span = span_of("LF Test Sans");
  const FamilyEntry unknown[] = {FamilyEntry::named("Apple Symbols"), FamilyEntry::named("LastResort")};
  // Neither name is in the collection, so the search ends without a candidate to open.
  EXPECT_FALSE(find_fallback_font(fonts, unknown, span, 'a'));
  EXPECT_TRUE(fonts.instance_cache.empty());  // no face was read

  const FamilyEntry emoji[] = {FamilyEntry::of_generic(GenericFamily::Emoji)};
  const auto found = find_fallback_font(fonts, emoji, span, 0x1F600);
  ASSERT_TRUE(found);
  EXPECT_EQ(fonts.collection->family(found->record->family)->name, "Noto Color Emoji");
  // The emoji list is searched alone: a character that its font lacks gives no result instead of a
  // font from elsewhere.
  EXPECT_FALSE(find_fallback_font(fonts, emoji, span, 0x416));  // no Cyrillic in the emoji font

  const FamilyEntry latin[] = {FamilyEntry::named("LF Twin"), FamilyEntry::named("LF Test Sans")};
  const auto d = find_fallback_font(fonts, latin, span, 'd');
  ASSERT_TRUE(d);
  // What counts is that the result covers the character. The test does not say which of the two
  // families supplies it.
  EXPECT_TRUE(font_covers_char(*d, 'd'));
  EXPECT_FALSE(font_covers_char(*d, 0x416));
}

TEST(FallbackSearch, ScriptFamiliesCoverTheScript) {
  FontContext fonts;
  const auto arabic = fonts.collection->script_families(make_tag("Arab"), std::string("ar"));
  ASSERT_FALSE(arabic.empty());
  // Without a language, the script alone has to lead to the CJK family.
  const auto han = fonts.collection->script_families(make_tag("Hani"), std::nullopt);
  ASSERT_FALSE(han.empty());
  EXPECT_NE(fonts.collection->family(han.front())->name.find("CJK"), std::string::npos);
  // Fontconfig tells Traditional Chinese by region and not by script, so "Hant" has to become
  // "tw". Underscores and capitals are evened out, and text that cannot be a language tag gives no
  // language.
  EXPECT_EQ(fontconfig_language("zh-Hant"), "zh-tw");
  EXPECT_EQ(fontconfig_language("pt_BR"), "pt-br");
  EXPECT_EQ(fontconfig_language("not a tag!"), std::nullopt);
}

}  // namespace
}  // namespace text_layout::testing
