/*
 * Checks how settings pages compare and which id, title and icon they give, using two made-up
 * tabs, one with an icon and one without. The title test switches the language index, which
 * library_label() reads too, so a tab's own label has to change along with the built-in titles.
 */
#include "shell/settings/settings_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/language.h"

namespace shell::settings {
namespace {

std::string library_label() { return language_index() == 1 ? "Bibliothek" : "Library"; }
std::string hidden_label() { return "never asked"; }

const std::vector<SettingsTab> kTabs = {
    {"Library", &library_label, 932},
    {"Hidden", &hidden_label, kNoTabIcon},
};

TEST(SettingsPage, AppPagesAreEqualByTheirIdBytes) {
  EXPECT_EQ(SettingsPage::app("Library"), SettingsPage::app(std::string("Library")));
  // Upper and lower case count as different ids.
  EXPECT_NE(SettingsPage::app("Library"), SettingsPage::app("library"));
  // An app page stays apart from a built-in page even when its id is that page's name.
  EXPECT_NE(SettingsPage::app("General"), SettingsPage::general());
  EXPECT_EQ(SettingsPage::about(), SettingsPage::about());
  EXPECT_EQ(settings_page_id(SettingsPage::app("Library")), "Library");
  EXPECT_EQ(settings_page_id(SettingsPage::ai_connect()), "AiConnect");
}

TEST(SettingsPage, TitlesFollowTheLanguage) {
  set_language_index(0);
  EXPECT_EQ(settings_page_title(SettingsPage::general(), kTabs), "General");
  EXPECT_EQ(settings_page_title(SettingsPage::models(), kTabs), "On-device models");
  EXPECT_EQ(settings_page_title(SettingsPage::ai_connect(), kTabs), "AI Connect");
  EXPECT_EQ(settings_page_title(SettingsPage::app("Library"), kTabs), "Library");
  set_language_index(1);
  EXPECT_EQ(settings_page_title(SettingsPage::about(), kTabs), "Über");
  EXPECT_EQ(settings_page_title(SettingsPage::app("Library"), kTabs), "Bibliothek");
  // The index outlives this test, so it goes back to 0; a failed EXPECT does not leave the test,
  // so this line still runs.
  set_language_index(0);

  EXPECT_EQ(settings_page_title(SettingsPage::app("Hidden"), kTabs), "") << "no icon: no label";
  EXPECT_EQ(settings_page_title(SettingsPage::app("Editing"), kTabs), "") << "no such tab";
}

TEST(SettingsPage, IconsFallBackToTheSlidersIcon) {
  using Icon = std::variant<std::string_view, std::uint16_t>;
  EXPECT_EQ(settings_page_icon(SettingsPage::appearance(), kTabs), Icon(std::string_view("icons/sun-moon.svg")));
  EXPECT_EQ(settings_page_icon(SettingsPage::app("Library"), kTabs), Icon(std::uint16_t{932}));
  EXPECT_EQ(settings_page_icon(SettingsPage::app("Hidden"), kTabs),
            Icon(std::string_view("icons/sliders-horizontal.svg")));
  // An unknown id gets the same icon as a tab with kNoTabIcon.
  EXPECT_EQ(settings_page_icon(SettingsPage::app("Nope"), kTabs),
            Icon(std::string_view("icons/sliders-horizontal.svg")));
}

}  // namespace
}  // namespace shell::settings
