/*
 * Checks the welcome screen's choices and what they do to the stored preferences. Picks of
 * language and appearance are stored at once, while the level and the welcomed mark are written
 * only by finish_welcome_preferences. Preferences, effects and language index are shared by the
 * whole process, so the fixture installs fresh ones before each test and clears them afterwards.
 */
#include "shell/home/welcome.h"

#include <gtest/gtest.h>

#include "shell/language.h"
#include "shell/settings/change.h"
#include "shell/tests/support.h"

namespace shell::home {
namespace {

using settings::Appearance;
using settings::Language;

class Welcome : public ::testing::Test {
 protected:
  void SetUp() override {
    set_language_index(0);
    settings::PreferenceEffects effects;
    // The system language is fixed at index 0, English, so the labels do not depend on the
    // machine.
    effects.system_language = [] { return 0; };
    settings::set_preference_effects(effects);
    settings::install_preferences(settings::share(settings::Preferences{}));
  }
  void TearDown() override {
    settings::set_preference_effects({});
    settings::install_preferences(nullptr);
    set_language_index(0);
  }
  shell::testing::TempHome home;
  static settings::Preferences current() { return settings::current_preferences(); }
};

TEST_F(Welcome, LanguageChoicesStartWithTheSystemsLanguage) {
  auto choices = language_choices();
  ASSERT_EQ(choices.size(), 8u);
  EXPECT_EQ(choices[0].label, "Same as system (English)");
  EXPECT_FALSE(choices[0].value);
  EXPECT_EQ(choices[2].label, "Deutsch");
  EXPECT_EQ(choices[2].value, Language::De);
  // No stored language means the first row, the one that follows the system.
  EXPECT_EQ(current_language_choice(std::nullopt), 0u);

  set_language_choice(Language::De);
  EXPECT_EQ(current().language, Language::De);
  EXPECT_EQ(language_index(), 1) << "the interface switches at once";
  choices = language_choices();
  // The words around it change to German, but the name in brackets stays English, as it names the
  // language of the system.
  EXPECT_EQ(choices[0].label, "Wie das System (English)");
  EXPECT_EQ(choices[current_language_choice(current().language)].label, "Deutsch");
  EXPECT_FALSE(current().welcomed);
}

TEST_F(Welcome, SkipStoresOnlyWelcomedAndKeepsWhatWasPicked) {
  set_appearance_choice(2);
  // False stands for Skip. The second argument is true on purpose, since the level would otherwise
  // stay false whether or not it was stored.
  finish_welcome_preferences(false, true);
  const settings::Preferences after = current();
  EXPECT_TRUE(after.welcomed);
  EXPECT_FALSE(after.advanced) << "the level is not stored on Skip";
  EXPECT_EQ(after.appearance, Appearance::Dark);
  EXPECT_FALSE(welcome_wanted(true));
}

TEST_F(Welcome, StartStoresTheLevelAndWelcomedTogether) {
  int changes = 0;
  auto subscription = settings::observe_preferences([&] { ++changes; });
  finish_welcome_preferences(true, true);
  // One notification for two fields shows a single update. Observers never see a welcomed user
  // whose level is still to come.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(current().welcomed);
  EXPECT_TRUE(current().advanced);
}

TEST_F(Welcome, AppearanceIndexesAboveTwoAreDark) {
  set_appearance_choice(1);
  EXPECT_EQ(current().appearance, Appearance::Light);
  set_appearance_choice(7);
  EXPECT_EQ(current().appearance, Appearance::Dark);
  // Zero comes last so that System is a real change from Dark and not just the default left in
  // place.
  set_appearance_choice(0);
  EXPECT_EQ(current().appearance, Appearance::System);
}

TEST_F(Welcome, ShownUntilWelcomedAndWithoutPreferences) {
  EXPECT_TRUE(welcome_wanted(true));
  // The argument can turn the screen off even for a user who has not been welcomed.
  EXPECT_FALSE(welcome_wanted(false));
  // Without installed preferences there is no welcomed mark to read, and the screen is wanted.
  settings::install_preferences(nullptr);
  EXPECT_TRUE(welcome_wanted(true));
}

TEST_F(Welcome, LevelsAndTourInTheCurrentLanguage) {
  auto levels = level_choices("photo editing");
  EXPECT_EQ(levels[0].id, "new");
  // The text passed in is placed into the title as it is, so the caller supplies the subject.
  EXPECT_EQ(levels[0].title, "I am new to photo editing");
  EXPECT_EQ(levels[1].id, "pro");
  const auto steps = start_screen_tour_steps();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].target, "start-tasks");
  EXPECT_EQ(steps[0].title, "Start with a task");
  EXPECT_EQ(steps[3].target, "start-search");
  EXPECT_EQ(appearance_labels()[2], "Dark");
}

}  // namespace
}  // namespace shell::home
