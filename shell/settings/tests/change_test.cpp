/*
 * Tests the path a preference change takes: compare, install the record, run the effects, notify
 * observers and save. The fixture swaps in effects that append to a log, so a test can compare
 * both which effects ran and in what order. Installed record, language index and effects are
 * shared by the whole process, so the fixture resets them around each test. Saves run in the
 * background and must be waited for before the file is looked at.
 */
#include "shell/settings/change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/language.h"
#include "shell/settings/setters.h"
#include "shell/tests/support.h"

namespace shell::settings {
namespace {

// Records every effect in order, with what the installed record said then.
class ChangeTest : public ::testing::Test {
 protected:
  // Installing a record directly runs no effects and notifies nobody, which lets tests set a
  // starting record and still find the log empty.
  void SetUp() override {
    set_language_index(0);
    install_preferences(nullptr);
    PreferenceEffects effects;
    effects.apply_appearance = [this](Appearance a) {
      // The installed record is read when the effect runs, not when it is set up, so the entry
      // shows whether the new record was already in place.
      log.push_back("appearance " + std::to_string(static_cast<int>(a)) + " installed " +
                    std::to_string(static_cast<int>(installed_preferences()->shell_part().appearance)));
    };
    effects.set_advanced_mode = [this](bool on) { log.push_back(on ? "advanced" : "simple"); };
    effects.refresh_reduce_motion = [this] {
      log.push_back(std::string("motion ") +
                    (installed_preferences()->shell_part().reduce_motion ? "reduced" : "full"));
    };
    effects.redraw_windows = [this] { log.push_back("redraw language " + std::to_string(language_index())); };
    // Counts its calls, so a test can tell a fresh reading of the desktop's language from an index
    // that was merely kept.
    effects.system_language = [this] {
      ++system_language_reads;
      return system_language;
    };
    set_preference_effects(std::move(effects));
    subscription = observe_preferences([this] { ++notified; });
  }

  void TearDown() override {
    // Pending saves are finished first, while the temporary home still exists. The effects capture
    // this fixture, so they are replaced before it is destroyed.
    wait_for_preference_saves();
    set_preference_effects({});
    install_preferences(nullptr);
    set_language_index(0);
  }

  std::filesystem::path file() const { return home.data_dir() / "preferences.json"; }
  std::string saved() {
    wait_for_preference_saves();
    return testing::read_file(file());
  }

  testing::TempHome home;
  std::vector<std::string> log;
  int system_language = 4;
  int system_language_reads = 0;
  int notified = 0;
  // Declared last and therefore destroyed first, before the counter its callback increments.
  Subscription subscription;
};

TEST_F(ChangeTest, AnEqualRecordChangesNothing) {
  Preferences p;
  p.appearance = Appearance::Dark;
  install_preferences(share(p));
  // A separately shared but equal record is used, so the comparison has to be by content and not
  // by handle. set_appearance then tries the same through the shell's route.
  change_preferences(installed_preferences(), share(p));
  set_appearance(Appearance::Dark);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(notified, 0);
  EXPECT_FALSE(std::filesystem::exists(file())) << "nothing saved";
}

TEST_F(ChangeTest, EffectsRunInOrderAfterTheRecordIsInstalled) {
  install_preferences(share(Preferences{}));
  Preferences next;
  next.language = Language::De;
  next.appearance = Appearance::Light;
  next.advanced = true;
  next.reduce_motion = true;
  change_preferences(installed_preferences(), share(next));
  // Light is 1 and German is index 1. The redraw entry comes last and already shows the new
  // language, so windows never redraw with the old index.
  EXPECT_EQ(log,
            (std::vector<std::string>{"appearance 1 installed 1", "advanced", "motion reduced", "redraw language 1"}));
  EXPECT_EQ(language_index(), 1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(current_preferences(), next);
  EXPECT_EQ(saved(), preferences_json(next));
}

TEST_F(ChangeTest, OnlyTheChangedFieldsHaveTheirEffects) {
  install_preferences(share(Preferences{}));
  change_app_preferences([](Preferences& p) { p.thumb_size = 240; });
  // A thumbnail size has no effect of its own; the redraw alone follows, with the index still 0.
  EXPECT_EQ(log, (std::vector<std::string>{"redraw language 0"}));
  EXPECT_EQ(current_preferences().thumb_size, 240u);
  EXPECT_NE(saved().find("\"thumb_size\": 240"), std::string::npos);
}

TEST_F(ChangeTest, GoingBackToTheSystemLanguageReadsItOnce) {
  Preferences p;
  p.language = Language::Fr;
  install_preferences(share(p));
  // Installing the French record does not move the language index, so the test sets it to 2 by
  // hand to match.
  set_language_index(2);

  change_preference(&set_language, kSystemLanguage);
  EXPECT_EQ(language_index(), 4) << "the desktop's language at that moment";
  EXPECT_EQ(system_language_reads, 1);

  // The desktop now reports 5. A change to another field must not pick that up: neither the old
  // nor the new record names a language, so the index stays 4 and the count stays 1.
  system_language = 5;
  change_preference(&set_check_updates, false);
  EXPECT_EQ(language_index(), 4) << "both absent: the index stays";
  EXPECT_EQ(system_language_reads, 1);

  change_preference(&set_language, std::uint8_t{6});
  EXPECT_EQ(language_index(), 6);
  // 6 is the last language index, so 7 is the first byte the setter ignores. The record keeps
  // Romanian from the step before.
  change_preference(&set_language, std::uint8_t{7});
  EXPECT_EQ(current_preferences().language, Language::Ro) << "not a language: unchanged";
}

TEST_F(ChangeTest, AShellChangeKeepsTheApplicationFields) {
  Preferences p;
  p.thumb_size = 300;
  p.sidecars = true;
  install_preferences(share(p));
  set_appearance(Appearance::Dark);
  // The expected record is built from the full starting record, so losing the size of 300 or the
  // sidecars switch on the way through the shell part would fail here.
  Preferences expected = p;
  expected.appearance = Appearance::Dark;
  EXPECT_EQ(current_preferences(), expected);
  EXPECT_EQ(saved(), preferences_json(expected)) << "all 17 keys";
}

// Each case pairs a change with the same edit made by hand on a copy. Comparing whole records
// catches a setter that touches a second field. The new values must differ from the defaults,
// since an equal record would not be notified.
TEST_F(ChangeTest, EachSetterChangesExactlyOneField) {
  const Preferences start;
  install_preferences(share(start));
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<void(Preferences&)> expect;
  } cases[] = {
      {"language", [] { change_preference(&set_language, std::uint8_t{3}); },
       [](Preferences& p) { p.language = Language::Es; }},
      {"on_launch", [] { change_preference(&set_on_launch, std::uint8_t{0}); },
       [](Preferences& p) { p.on_launch = OnLaunch::StartScreen; }},
      {"recent_limit", [] { change_preference(&set_recent_limit, std::uint64_t{15}); },
       [](Preferences& p) { p.recent_limit = 15; }},
      {"check_updates", [] { change_preference(&set_check_updates, false); },
       [](Preferences& p) { p.check_updates = false; }},
      {"show_guides", [] { change_preference(&set_show_guides, false); },
       [](Preferences& p) { p.show_guides = false; }},
      {"reduce_motion", [] { change_preference(&set_reduce_motion, true); },
       [](Preferences& p) { p.reduce_motion = true; }},
      {"sidecars", [] { update_app_preferences(&set_sidecars, 1); }, [](Preferences& p) { p.sidecars = true; }},
      {"import_copy", [] { update_app_preferences(&set_import_copy, 1); },
       [](Preferences& p) { p.import_copy = true; }},
      {"confirm_remove", [] { update_app_preferences(&set_confirm_remove, 1); },
       [](Preferences& p) { p.confirm_remove = true; }},
      {"pro_names", [] { update_app_preferences(&set_pro_names, 1); }, [](Preferences& p) { p.pro_names = true; }},
      {"thumb_size", [] { set_thumb_size(120); }, [](Preferences& p) { p.thumb_size = 120; }},
      {"sort", [] { set_sort(SortOrder::Rating); }, [](Preferences& p) { p.sort = SortOrder::Rating; }},
      {"recent_colors",
       [] {
         store_recent_colors({Rgb{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Rgb{4, 5, 6}});
       },
       [](Preferences& p) {
         p.recent_colors = {Rgb{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Rgb{4, 5, 6}};
       }},
  };
  for (const Case& c : cases) {
    install_preferences(share(start));
    // Reset after installing and before the change, so the count covers this case alone.
    notified = 0;
    c.change();
    Preferences expected = start;
    c.expect(expected);
    EXPECT_EQ(current_preferences(), expected) << c.name;
    EXPECT_EQ(notified, 1) << c.name;
  }
}

TEST_F(ChangeTest, WithoutAnApplicationRecordTheDefaultsStandIn) {
  EXPECT_EQ(current_preferences(), Preferences{});
  EXPECT_EQ(current_shell_preferences(), ShellPreferences{});
  EXPECT_EQ(recent_colors(), RecentColors{});

  // With nothing installed, a shell change creates a record that holds only the shell's fields,
  // which is why as_preferences gives null below.
  set_appearance(Appearance::Light);
  ASSERT_NE(installed_preferences(), nullptr);
  EXPECT_EQ(installed_preferences()->as_preferences(), nullptr) << "the shell's own record";
  EXPECT_EQ(current_shell_preferences().appearance, Appearance::Light);
  EXPECT_EQ(saved(), preferences_json(installed_preferences()->shell_part()));

  // An application change starts from the default application record.
  change_app_preferences([](Preferences& p) { p.filmstrip = false; });
  // The expected appearance is the default one: the Light set above belonged to the shell's own
  // record and is not carried over.
  Preferences expected;
  expected.filmstrip = false;
  EXPECT_EQ(current_preferences(), expected);
}

TEST_F(ChangeTest, StartUpAppliesTheLoadedRecordWithoutSaving) {
  Preferences loaded;
  loaded.advanced = true;
  loaded.appearance = Appearance::Dark;
  apply_startup_preferences(loaded);
  EXPECT_EQ(language_index(), 4) << "no language: the desktop's";
  // Start-up has its own order: the mode comes before the appearance. Motion is refreshed although
  // it is at its default, and there is no redraw entry.
  EXPECT_EQ(log, (std::vector<std::string>{"advanced", "appearance 2 installed 2", "motion full"}));
  EXPECT_EQ(current_preferences(), loaded);

  loaded.language = Language::Sk;
  apply_startup_preferences(loaded);
  EXPECT_EQ(language_index(), 5);
  // Waiting first makes the check below meaningful: a save still in the queue would otherwise look
  // like no save.
  wait_for_preference_saves();
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(ChangeTest, TheThumbnailButtonsStepTheInstalledSize) {
  // The default size is 180, so one step of 20 gives 200.
  step_thumb_size_by(20);
  EXPECT_EQ(current_preferences().thumb_size, 200u) << "from the defaults when none is installed";
  set_thumb_size(300);
  // 300 + 40 is 340, held to 320; further down, 140 - 40 is 100, held to 120.
  step_thumb_size_by(40);
  EXPECT_EQ(current_preferences().thumb_size, 320u);
  set_thumb_size(140);
  step_thumb_size_by(-40);
  EXPECT_EQ(current_preferences().thumb_size, 120u);
  EXPECT_NE(saved().find("\"thumb_size\": 120"), std::string::npos);
  EXPECT_EQ(recent_colors(), RecentColors{}) << "six empty slots until a colour is stored";
}

TEST(ThumbSize, StepsStayWithinTheirRange) {
  struct Case {
    std::uint32_t size;
    int delta;
    std::uint32_t expected;
  } cases[] = {{300, 20, 320}, {320, 20, 320}, {130, -20, 120},        {180, -20, 160},  {0, -20, 120},
               {0, 20, 120},   {200, 20, 220}, {4294967295u, 20, 320}, {10000, -20, 320}};
  for (const Case& c : cases) EXPECT_EQ(step_thumb_size(c.size, c.delta), c.expected) << c.size << " " << c.delta;
}

}  // namespace
}  // namespace shell::settings
