// The chrome's decisions as plain functions: tab fitting, the strip's flex
// layout, the drag threshold, click series, popup separators, desktop
// actions, document titles and their texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/language.h"
#include "ui/chrome/checklist.h"
#include "ui/chrome/desktop.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/menu_strip.h"
#include "ui/chrome/messages.h"
#include "ui/chrome/tabs.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace ui::chrome {
namespace {

using components::tabs::fit_tabs;
using components::tabs::TabFit;
using Indices = std::vector<std::size_t>;

// The "More" label is 40 wide throughout, so the reserve is 40 + 22 = 62. Three tabs of 50 need
// 158 with their gaps: room 157.5 plus the half pixel just reaches that, 157.4 does not. With
// widths 60, 100 and 40 in a room of 170, tab 1 would need 226, and tab 2 is not tried although
// tabs 0 and 2 would take 166.
TEST(TabFitting, PrefixRuleWithTheSelectedTabKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> widths;
    std::optional<float> room;
    std::size_t selected;
    Indices shown, hidden;
  } cases[] = {
      {"first frame: no room yet", {60, 100, 40}, std::nullopt, 0, {0, 1, 2}, {}},
      {"exactly room + 0.5 fits", {50, 50, 50}, 157.5f, 0, {0, 1, 2}, {}},
      {"just over it does not", {50, 50, 50}, 157.4f, 0, {0}, {1, 2}},
      {"a later narrower tab is not tried", {60, 100, 40}, 170, 0, {0}, {1, 2}},
      {"the selected tab comes back, the highest others go", {60, 60, 60, 60}, 200, 3, {0, 3}, {1, 2}},
      {"the selected tab stays alone when nothing fits", {300, 50}, 100, 0, {0}, {1}},
      {"a selection past the end forces nothing", {60, 100, 40}, 170, 9, {0}, {1, 2}},
      {"a room that is not a number keeps every tab", {60, 100, 40}, nan, 1, {0, 1, 2}, {}},
      {"no tabs", {}, 100, 0, {}, {}},
  };
  // Shown and hidden are both compared in order, so a tab that is lost, doubled or out of order
  // also fails.
  for (const auto& c : cases) {
    const TabFit fit = fit_tabs(c.widths, 40, c.room, c.selected);
    EXPECT_EQ(fit.shown, c.shown) << c.name;
    EXPECT_EQ(fit.hidden, c.hidden) << c.name;
  }
}

// After 18 px of padding and 24 px around the centre, both sides share the rest unless the leading
// minimum is larger. At width 600, 582 - 224 = 358 would give 179 a side; the minimum of 250 wins
// and trailing keeps 108. At 400 a fixed centre stays 224 and trailing falls to 0, while a loose
// centre shrinks to 382 - 250 = 132.
TEST(TitleBarLayout, CentreBetweenTwoGrowingSides) {
  struct Case {
    const char* name;
    TitleBarSizes sizes;
    float wrapper, center, trailing;
  } cases[] = {
      // 1000 - 18 padding - (200 + 24) centre = 758, half each side.
      {"room to spare", {1000, 300, 100, 200, true, true}, 379, 224, 379},
      {"the leading area's minimum holds", {600, 300, 250, 200, true, true}, 250, 224, 108},
      {"a fixed centre keeps its width", {400, 300, 250, 200, true, true}, 250, 224, 0},
      {"a loose centre gives way", {400, 300, 250, 200, true, false}, 250, 132, 0},
      {"a loose centre down to nothing", {200, 300, 250, 200, true, false}, 250, 0, 0},
      {"no centre keeps its padding", {100, 10, 10, 0, false, false}, 29, 24, 29},
  };
  for (const auto& c : cases) {
    const TitleBarGeometry g = title_bar_layout(c.sizes, 47);
    EXPECT_FLOAT_EQ(g.leading_wrapper.width(), c.wrapper) << c.name;
    EXPECT_FLOAT_EQ(g.center.width(), c.center) << c.name;
    EXPECT_FLOAT_EQ(g.trailing.width(), c.trailing) << c.name;
    // The three areas must join edge to edge from the left padding on, with neither gap nor
    // overlap.
    EXPECT_FLOAT_EQ(g.leading_wrapper.left(), kTitleBarPaddingLeft) << c.name;
    EXPECT_FLOAT_EQ(g.center.left(), g.leading_wrapper.right()) << c.name;
    EXPECT_FLOAT_EQ(g.trailing.left(), g.center.right()) << c.name;
    // The leading content takes its natural width up to that of its wrapper: 300 of 379 in the
    // first case, but 250 of 250 in the second.
    EXPECT_FLOAT_EQ(g.leading.width(), std::min(c.sizes.leading_natural, c.wrapper)) << c.name;
  }
}

// The distance is the straight line from the press, not the larger of the two axes: 2.2 px both
// ways is about 3.11 and starts a drag, 2.1 both ways is about 2.97 and does not. Exactly 3 px is
// enough.
TEST(TitleBarPointer, DragStartsAtThreePixelsInAStraightLine) {
  struct Case {
    QPointF to;
    bool starts;
  } cases[] = {{{102, 50}, false}, {{103, 50}, true},     {{100, 47}, true},   {{102.2, 52.2}, true},
               {{102.1, 52.1}, false}, {{97.9, 47.9}, false}, {{97.8, 47.8}, true}};
  for (const auto& c : cases) {
    TitleBarPointer p;
    p.press({100, 50}, false);
    EXPECT_EQ(p.move(c.to, true), c.starts) << c.to.x() << "," << c.to.y();
    // Starting a drag uses up the armed press, so one press cannot start two drags; a shorter move
    // leaves it armed.
    EXPECT_EQ(p.armed().has_value(), !c.starts);
  }
}

// Follows two separate facts through a series of events: whether a press is armed for dragging,
// and whether the last press hit an empty part of the bar. The first ends early, the second lasts
// until the next press.
TEST(TitleBarPointer, StatesThroughASeries) {
  TitleBarPointer p;
  EXPECT_FALSE(p.armed());
  EXPECT_FALSE(p.empty_press());
  p.press({10, 10}, true);  // claimed: never arms
  EXPECT_FALSE(p.armed());
  EXPECT_FALSE(p.move({40, 10}, true));
  // A double click counts just after an unclaimed press, so one on a claimed spot does nothing.
  EXPECT_FALSE(p.click(2));
  p.press({10, 10}, false);
  EXPECT_TRUE(p.armed());
  EXPECT_FALSE(p.move({11, 11}, true));
  EXPECT_TRUE(p.armed());
  EXPECT_FALSE(p.move({30, 30}, false));  // no button held: forgotten
  EXPECT_FALSE(p.armed());
  // Moving on with the button held again does not revive the forgotten press; a new press is
  // needed.
  EXPECT_FALSE(p.move({40, 40}, true));
  EXPECT_TRUE(p.empty_press());
  // Just the second click of a series acts, so a triple click does not act twice.
  for (int count : {1, 3, 4}) EXPECT_FALSE(p.click(count)) << count;
  EXPECT_TRUE(p.click(2));
  p.press({10, 10}, false);
  p.release();
  EXPECT_FALSE(p.armed());
  EXPECT_TRUE(p.empty_press());  // kept until the next press
}

// Limits are 400 ms and 5 px, measured from the previous press rather than the first. The third
// press comes 500 ms after the first but 300 ms after the second, so it counts as 3. The next
// waits 500 ms and the last lands 18 px away, so both start again at 1.
TEST(ClickCounter, SeriesByTimeAndDistance) {
  ClickCounter c;
  EXPECT_EQ(c.press({10, 10}, 1000, 400, 5), 1);
  EXPECT_EQ(c.press({12, 11}, 1200, 400, 5), 2);
  EXPECT_EQ(c.press({12, 11}, 1500, 400, 5), 3);
  EXPECT_EQ(c.press({12, 11}, 2000, 400, 5), 1);  // too late
  EXPECT_EQ(c.press({30, 11}, 2100, 400, 5), 1);  // too far
}

// The cases look at entry kinds, so the actions can be null. When a system menu is dropped, a
// separator behind it becomes the leading one and goes too. A submenu stays even when it is empty.
TEST(MenuStripEntries, SeparatorsSystemMenusAndSubmenus) {
  using E = MenuEntry;
  struct Case {
    const char* name;
    std::vector<E> entries;
    std::vector<E::Kind> kinds;
  } cases[] = {
      {"a leading separator is dropped, one trailing kept",
       {E::separator(), E::item("Open", nullptr), E::separator(), E::separator()},
       {E::Kind::Action, E::Kind::Separator}},
      {"no two in a row", {E::item("a", nullptr), E::separator(), E::separator(), E::item("b", nullptr)},
       {E::Kind::Action, E::Kind::Separator, E::Kind::Action}},
      {"system menus leave nothing behind", {E::system("Services"), E::separator(), E::item("a", nullptr)},
       {E::Kind::Action}},
      {"submenus stay", {E::submenu("Recent", {}), E::separator()}, {E::Kind::Submenu, E::Kind::Separator}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<E::Kind> kinds;
    for (const E& e : popup_entries(c.entries)) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
  // The rule reaches into submenus.
  const auto nested = popup_entries({E::submenu("Sub", {E::separator(), E::system("S"), E::item("x", nullptr, true, true)})});
  // Inside "Sub" the separator and the system menu vanish, leaving "x" with its checked and
  // disabled marks intact.
  ASSERT_EQ(nested.size(), 1u);
  ASSERT_EQ(nested[0].entries.size(), 1u);
  EXPECT_TRUE(nested[0].entries[0].checked);
  EXPECT_TRUE(nested[0].entries[0].disabled);
}

// The maximize default is for an unset value. A name that is set but not supported, such as
// "lower" or "menu", gives no action instead of falling back to the default.
TEST(DesktopSettings, TitleBarActionNames) {
  struct Case {
    std::optional<std::string_view> value;
    TitleBarAction action;
  } cases[] = {{std::nullopt, TitleBarAction::ToggleMaximize},
               {"toggle-maximize", TitleBarAction::ToggleMaximize},
               {"toggle-maximize-horizontally", TitleBarAction::ToggleMaximize},
               {"toggle-maximize-vertically", TitleBarAction::ToggleMaximize},
               {"minimize", TitleBarAction::Minimize},
               {"none", TitleBarAction::None},
               {"lower", TitleBarAction::None},
               {"menu", TitleBarAction::None},
               {"toggle-shade", TitleBarAction::None}};
  for (const auto& c : cases) EXPECT_EQ(title_bar_action_named(c.value), c.action) << (c.value ? *c.value : "unset");
  // A schema nobody installed answers nothing rather than ending the program.
  EXPECT_FALSE(desktop_string("org.example.not.installed", "key"));
  // Holds whether or not the desktop schema is installed, because a missing key and a missing
  // schema both give no answer.
  EXPECT_FALSE(desktop_bool("org.gnome.desktop.interface", "no-such-key"));
}

// A preference of true wins outright; false leaves the decision to the desktop. That answer
// depends on the machine, so it is compared with the desktop query rather than with a fixed value.
TEST(DesktopSettings, ReduceMotionFromThePreferenceElseTheDesktop) {
  refresh_reduce_motion(true);
  EXPECT_TRUE(components::theme().reduce_motion());
  refresh_reduce_motion(false);
  EXPECT_EQ(components::theme().reduce_motion(), desktop_reduces_motion());
  // The theme is shared by the tests, so the flag is cleared for those that follow.
  components::theme().set_reduce_motion(false);
}

// Just the last extension goes, so "My.Lib.lumfold" keeps its inner dot, and a leading dot does
// not begin an extension. A trailing slash is ignored. Paths without a usable last name, "/" and
// "/home/..", are shown whole. A byte that is not valid UTF-8 becomes the replacement character.
TEST(DocTitleText, StemOfTheLibraryPath) {
  struct Case {
    std::string path, title;
  } cases[] = {
      {"/home/ada/Pictures/Holidays.lumfold", "Holidays"},
      {"/home/ada/My.Lib.lumfold", "My.Lib"},
      {"/home/ada/.hidden", ".hidden"},
      {"/home/ada/Trip.lumfold/", "Trip"},
      {"Plain", "Plain"},
      {"/", "/"},
      {"/home/..", "/home/.."},
      {"/tmp/Caf\xc3\xa9.lumfold", "Caf\xc3\xa9"},
      {"/tmp/Bad\xff" "name.lumfold", "Bad\xef\xbf\xbdname"},
  };
  for (const auto& c : cases) EXPECT_EQ(library_title(c.path), c.title) << c.path;
}

TEST(DocTitleText, PhotoCountInEveryLanguageWithoutGrouping) {
  // Indexed by language number, so the order must match the language list and the array must have
  // an entry for each language. The third text has a space before its colon, as French requires.
  const char* expected[] = {"Photos: 1234567", "Fotos: 1234567", "Photos : 1234567", "Fotos: 1234567",
                            "Fotók: 1234567",  "Fotky: 1234567", "Fotografii: 1234567"};
  const int saved = shell::language_index();
  for (int lang = 0; lang < shell::kLanguageCount; ++lang) {
    shell::set_language_index(lang);
    EXPECT_EQ(photo_count_text(1234567), expected[lang]) << lang;
  }
  shell::set_language_index(0);
  // Zero is written out like other counts rather than left out.
  EXPECT_EQ(photo_count_text(0), "Photos: 0");
  const DocTitle t = library_doc_title("/x/Summer.lumfold", 12);
  EXPECT_EQ(t.title, "Summer");
  EXPECT_EQ(t.detail, "Photos: 12");
  EXPECT_EQ(t.badge_icon, "icons/aperture.svg");
  EXPECT_EQ(components::to_qcolor(t.badge_color).name().toStdString(), "#e0a800");
  shell::set_language_index(saved);
}

// Passes the language explicitly, so unlike the photo count test it leaves the current language
// untouched.
TEST(ChromeTexts, MenuTooltipInEveryLanguage) {
  const char* expected[] = {"Menu", "Menü", "Menu", "Menú", "Menü", "Ponuka", "Meniu"};
  for (int lang = 0; lang < shell::kLanguageCount; ++lang) EXPECT_EQ(chrome_text(ChromeText::Menu, lang), expected[lang]);
}

// A done step after an open one does not move the result: with a done, b open and c done the
// answer is 1. An empty list and a finished one both give no next step.
TEST(ChecklistSteps, NextStepIsTheFirstNotDone) {
  using components::checklist::ChecklistItem;
  using components::checklist::next_step;
  EXPECT_EQ(next_step({}), std::nullopt);
  EXPECT_EQ(next_step({{"a", true}, {"b", false}, {"c", true}}), 1u);
  EXPECT_EQ(next_step({{"a", false}, {"b", false}}), 0u);
  EXPECT_EQ(next_step({{"a", true}, {"b", true}}), std::nullopt);
}

}  // namespace
}  // namespace ui::chrome
