/*
 * Checks the text, naming, colour and easing helpers as plain functions, with no widgets. Most
 * tests walk a table of inputs and expected results and add the row's input or name to the failure
 * message. The current language is state shared by the whole program, so a test that depends on it
 * sets it through LanguageGuard, while others pass a language index to the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/language.h"
#include "ui/components/easing.h"
#include "ui/components/keystroke.h"
#include "ui/components/looks.h"
#include "ui/components/messages.h"
#include "ui/components/placeholders.h"

namespace {

using namespace ui::components;

// The old index is read in the initialiser, before the body overwrites it. The destructor puts it
// back on every way out of the scope, including the early return of a failed ASSERT, so the next
// test doesn't inherit the language.
class LanguageGuard {
 public:
  explicit LanguageGuard(int index) : saved_(shell::language_index()) { shell::set_language_index(index); }
  ~LanguageGuard() { shell::set_language_index(saved_); }

 private:
  int saved_;
};

struct FillCase {
  const char* name;
  std::string text;
  std::vector<Placeholder> pairs;
  std::string expected;
};

// The rows pin down that pairs are applied one after another, each to the result of the one
// before. With a = "{b}" first, "{a}{b}" becomes "{b}{b}" and then "xx"; with b first it becomes
// "{a}x" and then "{b}x", which nothing fills any more. For the same reason the first of two equal
// keys wins. A value holding its own key is not filled again, so that row ends instead of looping.
TEST(FillPlaceholders, Table) {
  const std::vector<FillCase> cases = {
      {"one key", "Stars: {n}", {{"n", "4"}}, "Stars: 4"},
      {"two keys", "Step {current} of {total}", {{"current", "2"}, {"total", "5"}}, "Step 2 of 5"},
      {"order of pairs", "Step {current} of {total}", {{"total", "5"}, {"current", "2"}}, "Step 2 of 5"},
      {"every occurrence", "{n} and {n}", {{"n", "7"}}, "7 and 7"},
      {"no braces", "plain", {{"n", "1"}}, "plain"},
      {"empty template", "", {{"n", "1"}}, ""},
      {"unlisted key", "Also called: {name}", {{"n", "1"}}, "Also called: {name}"},
      {"later key in value", "{a}{b}", {{"a", "{b}"}, {"b", "x"}}, "xx"},
      {"earlier key in value", "{a}{b}", {{"b", "x"}, {"a", "{b}"}}, "{b}x"},
      {"own key in value", "{n}", {{"n", "{n}"}}, "{n}"},
      {"empty value", "{n}", {{"n", ""}}, ""},
      {"empty value keeps spaces", "a {n} b", {{"n", ""}}, "a  b"},
      {"doubled braces", "{{n}}", {{"n", "3"}}, "{3}"},
      {"not exact", "{ n } {N} {n:x}", {{"n", "3"}}, "{ n } {N} {n:x}"},
      {"same key twice", "{n}", {{"n", "1"}, {"n", "2"}}, "1"},
      {"empty key", "a{}b", {{"", "-"}}, "a-b"},
      {"non-ASCII", "Név: {név}", {{"név", "Ábel ✓"}}, "Név: Ábel ✓"},
      {"no pairs", "x {n}", {}, "x {n}"},
  };
  for (const FillCase& c : cases)
    EXPECT_EQ(fill_placeholders(c.text, std::span<const Placeholder>(c.pairs)), c.expected) << c.name;
}

TEST(PluralText, RulesByLanguage) {
  const PluralForms forms{"{n} one", "{n} few", "{n} other"};
  struct Case {
    int language;
    std::uint32_t n;
    const char* expected;
  };
  // At index 6 the last two digits decide between few and other: 101 leaves 1 and is few, 120
  // leaves 20 and is other, while 1 itself is one. Index 2 counts 0 as one, unlike index 0.
  for (const Case& c : std::vector<Case>{{0, 1, "1 one"},   {0, 0, "0 other"},  {0, 2, "2 other"},
                                         {2, 0, "0 one"},   {2, 1, "1 one"},    {2, 2, "2 other"},
                                         {5, 1, "1 one"},   {5, 3, "3 few"},    {5, 5, "5 other"},
                                         {6, 0, "0 few"},   {6, 1, "1 one"},    {6, 19, "19 few"},
                                         {6, 20, "20 other"}, {6, 101, "101 few"}, {6, 120, "120 other"},
                                         {4, 3, "3 other"}})
    EXPECT_EQ(plural_text(forms, c.n, c.language), c.expected) << c.language << " " << c.n;
}

TEST(ControlTexts, FollowTheCurrentLanguage) {
  {
    LanguageGuard hu(4);
    EXPECT_EQ(fill_placeholders(control_text(ControlText::StepCounter), {{"current", "2"}, {"total", "5"}}),
              "Lépés: 2/5");
    EXPECT_EQ(control_text(ControlText::More), "Továbbiak");
  }
  {
    // The block above has ended, so its guard has already restored the index before this one saves
    // it.
    LanguageGuard de(1);
    EXPECT_EQ(control_text(ControlText::Dismiss), "Schließen");
  }
  // An index passed in is used whatever the current language is. The text comes back with {name}
  // still in it, for the caller to fill.
  EXPECT_EQ(control_text(ControlText::Reset, 6), "Resetează");
  EXPECT_EQ(control_text(ControlText::AlsoCalled, 2), "Aussi appelé : {name}");
}

TEST(FormatKeystroke, LinuxNamesInFixedOrder) {
  // cmd and secondary both turn into Ctrl, and ctrl turns into Super. The output order is Ctrl,
  // Alt, Shift, Super however the binding lists them, and repeats collapse, so
  // "cmd-cmd-secondary-k" gives one Ctrl. A final hyphen after the separator is the key itself:
  // "cmd--" is "Ctrl+-", but "cmd-" has an empty key. Key names match by exact case, so "Up" is no
  // arrow and is just put in capitals.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cmd-shift-i", "Ctrl+Shift+I"},
      {"secondary-shift-e", "Ctrl+Shift+E"},
      {"alt-cmd-h", "Ctrl+Alt+H"},
      {"shift-cmd-left", "Ctrl+Shift+\u2190"},
      {"cmd-shift-up", "Ctrl+Shift+\u2191"},
      {"cmd-,", "Ctrl+,"},
      {"cmd-backspace", "Ctrl+\u232b"},
      {"ctrl-backspace", "Super+\u232b"},
      {"cmd-delete", "Ctrl+\u2326"},
      {"ctrl-alt-shift-cmd-up", "Ctrl+Alt+Shift+Super+\u2191"},
      {"cmd-cmd-secondary-k", "Ctrl+K"},
      {"cmd--", "Ctrl+-"},
      {"-", "-"},
      {"fn-f1", "F1"},
      {"cmd-", "Ctrl+"},
      {"p", "P"},
      {"Up", "UP"},
      {"pageup", "PAGEUP"},
      {"enter", "\u21a9"},
      {"tab", "Tab"},
      {"space", "Space"},
      {"escape", "Esc"},
      {"shift-ß", "Shift+SS"},
  };
  for (const auto& [binding, expected] : cases) EXPECT_EQ(format_keystroke(binding), expected) << binding;
}

TEST(LookNames, ExactIdsAndLanguages) {
  LanguageGuard en(0);
  EXPECT_EQ(look_display_name("bw_soft"), "Soft black and white");
  EXPECT_EQ(look_display_name("vintage"), "Old days");
  // Ids are matched by exact case, so this one, like the empty id, falls back to the general word.
  EXPECT_EQ(look_display_name("Natural"), "Look");
  EXPECT_EQ(look_display_name(""), "Look");
  EXPECT_EQ(look_display_name("natural", 1), "Natürlich");
  for (int language = 0; language < shell::kLanguageCount; ++language)
    EXPECT_FALSE(look_display_name("sepia", language).empty());
}

TEST(LabelColor, StandardHslOfTheTable) {
  struct Case {
    int label;
    float h, s, l;
  };
  for (const Case& c : std::vector<Case>{{1, 0.9947f, 0.7512f, 0.5902f}, {0, 0.6667f, 0.0440f, 0.6431f},
                                         {3, 0.3788f, 0.4783f, 0.4510f}}) {
    const Hsla got = label_color(c.label);
    // Hue is a fraction of the full circle, not degrees: 0.6667 stands for 240 degrees. The
    // tolerance is half a unit of the fourth decimal, the precision of the table.
    EXPECT_NEAR(got.h, c.h, 5e-5) << c.label;
    EXPECT_NEAR(got.s, c.s, 5e-5) << c.label;
    EXPECT_NEAR(got.l, c.l, 5e-5) << c.label;
    EXPECT_EQ(got.a, 1.0f);
  }
}

TEST(RecentColors, EmptyAndFilledSlots) {
  RecentColors a{}, b{};
  EXPECT_TRUE(optional_triples_eq(a, b));
  a[2] = ColorTriple{1, 2, 3};
  EXPECT_FALSE(optional_triples_eq(a, b));
  b[2] = ColorTriple{1, 2, 3};
  EXPECT_TRUE(optional_triples_eq(a, b));
  // Only the last number differs, so a comparison that stopped before it would wrongly call the
  // slots equal.
  b[2] = ColorTriple{1, 2, 4};
  EXPECT_FALSE(optional_triples_eq(a, b));
}

TEST(Easing, CurveValues) {
  EXPECT_NEAR(ease_out_emphasized(0), 0, 1e-6);
  EXPECT_NEAR(ease_out_emphasized(1), 1, 1e-6);
  EXPECT_NEAR(ease_out_emphasized(0.25f), 0.607, 0.002);
  EXPECT_NEAR(ease_out_emphasized(0.5f), 0.878, 0.002);
  EXPECT_NEAR(ease_out_emphasized(0.75f), 0.975, 0.002);
  // Progress outside 0 to 1 is held at the nearer end, hence exact equality rather than a
  // tolerance.
  EXPECT_EQ(ease_out_emphasized(-3), ease_out_emphasized(0));
  EXPECT_EQ(ease_out_emphasized(7), ease_out_emphasized(1));
  float last = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float v = ease_out_emphasized(i / 1000.0f);
    // The curve must never run backwards; the slack only lets rounding noise between neighbouring
    // samples pass.
    EXPECT_GE(v, last - 1e-6f);
    last = v;
  }
}

}  // namespace
