/*
 * Tests the preference records and their JSON form in three layers: parsing and writing text,
 * comparing and combining records in memory, and loading and saving the file. Parsing reports a
 * fault as an error, while loading turns the same fault into the defaults. Written text is
 * compared byte for byte with golden files. Saving happens in the background, so the disk tests
 * wait for it before they read the file.
 */
#include "shell/settings/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "shell/atomic_file.h"
#include "shell/tests/support.h"

namespace shell::settings {
namespace {

using shell::testing::read_file;
using shell::testing::TempHome;
using shell::testing::write_file;

// The name is relative to the golden folder, whose path comes from a macro defined by the build.
std::string golden(const char* name) { return read_file(std::filesystem::path(LF_SETTINGS_GOLDEN_DIR) / name); }

// Every field away from its default, colours in the first and last slot.
Preferences changed_record() {
  // The golden file, the round trip and the comparison tests share this record. A new field
  // belongs here with a value other than its default, or those tests would not notice it being
  // dropped. The two integer maximums check that the full range survives writing and reading.
  Preferences p;
  p.appearance = Appearance::Dark;
  p.language = Language::Hu;
  p.on_launch = OnLaunch::StartScreen;
  p.recent_limit = UINT64_MAX;
  p.check_updates = false;
  p.recent_colors[0] = Rgb{255, 0, 0};
  p.recent_colors[5] = Rgb{1, 2, 3};
  p.advanced = p.welcomed = p.reduce_motion = true;
  p.show_guides = false;
  p.thumb_size = UINT32_MAX;
  p.sort = SortOrder::Label;
  p.filmstrip = false;
  p.pro_names = p.sidecars = p.import_copy = p.confirm_remove = true;
  return p;
}

TEST(PreferencesReader, DefaultsWhenFieldsAreMissing) {
  // A single key is given, so the remaining fields must come from the defaults: on_launch
  // LastDocument, a limit of 10 and a size of 180.
  auto read = preferences_from_json(R"({"appearance": "dark"})");
  ASSERT_TRUE(read.ok());
  Preferences expected;
  expected.appearance = Appearance::Dark;
  EXPECT_EQ(*read, expected);
  EXPECT_TRUE(read->check_updates && read->show_guides && read->filmstrip);
  EXPECT_EQ(read->on_launch, OnLaunch::LastDocument);
  EXPECT_EQ(read->recent_limit, 10u);
  EXPECT_EQ(read->thumb_size, 180u);
}

TEST(PreferencesReader, EveryFieldRead) {
  // The thumbnail size is the largest 32-bit value, the last one accepted. The unknown key holds
  // nested values to show that the reader skips a whole subtree and not just one token.
  auto read = preferences_from_json(R"({
    "appearance": "light", "language": "hu", "on_launch": "start_screen", "recent_limit": 7,
    "check_updates": false, "recent_colors": [null, [255, 0, 0], null, null, [1, 2, 3], null],
    "advanced": true, "welcomed": true, "reduce_motion": true, "show_guides": false,
    "thumb_size": 4294967295, "sort": "label", "filmstrip": false, "pro_names": true,
    "sidecars": true, "import_copy": true, "confirm_remove": true, "unknown": {"deep": [1, {"x": null}]}
  })");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->appearance, Appearance::Light);
  EXPECT_EQ(read->language, Language::Hu);
  EXPECT_EQ(read->on_launch, OnLaunch::StartScreen);
  EXPECT_EQ(read->recent_limit, 7u);
  EXPECT_FALSE(read->check_updates);
  EXPECT_EQ(read->recent_colors[0], std::nullopt);
  EXPECT_EQ(read->recent_colors[1], (Rgb{255, 0, 0}));
  EXPECT_EQ(read->recent_colors[4], (Rgb{1, 2, 3}));
  EXPECT_TRUE(read->advanced && read->welcomed && read->reduce_motion && read->pro_names && read->sidecars &&
              read->import_copy && read->confirm_remove);
  EXPECT_FALSE(read->show_guides || read->filmstrip);
  EXPECT_EQ(read->thumb_size, 4294967295u);
  EXPECT_EQ(read->sort, SortOrder::Label);
}

TEST(PreferencesReader, AnyFaultDiscardsTheWholeFile) {
  // Whole numbers must be written as plain digits, so 5.0 and 5e0 fail. 18446744073709551616 is
  // 2^64 and 4294967296 is 2^32, each one more than its field can hold. Words are case-sensitive,
  // colours need exactly six slots of null or three numbers up to 255, and a known key may not
  // repeat.
  const char* bad[] = {
      R"({"recent_limit": 5.0})",
      R"({"recent_limit": 5e0})",
      R"({"recent_limit": -1})",
      R"({"recent_limit": 18446744073709551616})",
      R"({"thumb_size": 4294967296, "appearance": "dark"})",
      R"({"language": "it"})",
      R"({"language": "EN"})",
      R"({"appearance": "Dark"})",
      R"({"check_updates": 1})",
      R"({"check_updates": "true"})",
      R"({"sort": null})",
      R"({"recent_colors": [null, null, null, null, null]})",
      R"({"recent_colors": [null, null, null, null, null, null, null]})",
      R"({"recent_colors": [null, [256, 0, 0], null, null, null, null]})",
      R"({"recent_colors": [null, [1, 2], null, null, null, null]})",
      R"({"recent_colors": [null, [1, 2, 3, 4], null, null, null, null]})",
      R"({"recent_colors": null})",
      R"({"advanced": true, "advanced": true})",
      R"({"appearance": "dark"} x)",
      R"({"appearance": "dark"}{})",
      R"(["dark"])",
      R"(null)",
      "",
      R"({"appearance": "dark",})",
  };
  for (const char* text : bad) EXPECT_FALSE(preferences_from_json(text).ok()) << text;
  // White space around the object is accepted, and language may be null, unlike sort and
  // recent_colors in the list above.
  EXPECT_TRUE(preferences_from_json("\t{\"language\": null}\r\n ").ok());
  EXPECT_TRUE(preferences_from_json(R"({"other": 1, "other": 2})").ok()) << "unknown keys may repeat";
}

TEST(PreferencesReader, UnknownKeysAreSkippedWhateverTheyHold) {
  auto read = preferences_from_json(R"({"mode": "advanced", "appearance": "light", "x": [{"y": null}]})");
  ASSERT_TRUE(read.ok()) << read.error().message;
  // "mode" is an unknown key to this reader, so its value does not switch advanced on.
  EXPECT_FALSE(read->advanced);
  EXPECT_EQ(read->appearance, Appearance::Light);
  EXPECT_EQ(preferences_from_json("{}").value(), Preferences{});
  auto null_language = preferences_from_json(R"({"language": null})");
  ASSERT_TRUE(null_language.ok());
  EXPECT_FALSE(null_language->language.has_value());
}

TEST(PreferencesFile, WrittenInTheFixedOrderWithoutALineEndAfterTheBrace) {
  EXPECT_EQ(preferences_json(Preferences{}), golden("preferences-default.json"));
  EXPECT_EQ(preferences_json(changed_record()), golden("preferences-changed.json"));
  // Reading the golden text back closes the loop: the writer and the reader must agree on each
  // field, including the extreme numbers.
  auto back = preferences_from_json(golden("preferences-changed.json"));
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, changed_record());
}

TEST(PreferencesFile, TheShellFormLeavesOutFlagsAtTheirDefaults) {
  // advanced is set here but, unlike reduce_motion, does not survive the round trip, because this
  // form stores it under "mode".
  ShellPreferences shell;
  shell.appearance = Appearance::Light;
  shell.language = Language::Ro;
  shell.recent_limit = 5;
  shell.recent_colors[2] = Rgb{0, 128, 255};
  shell.advanced = true;
  shell.reduce_motion = true;
  shell.show_guides = false;
  EXPECT_EQ(preferences_json(shell), golden("shell-preferences.json"));

  // The reader does not know "mode", so such a file loads in simple mode.
  auto read = preferences_from_json(golden("shell-preferences.json"));
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_FALSE(read->advanced);
  EXPECT_TRUE(read->reduce_motion);
  EXPECT_EQ(read->recent_colors[2], (Rgb{0, 128, 255}));
  // on_launch was not set above, and a missing key would have read as LastDocument. StartScreen
  // therefore shows that this form writes the field and that the shell record's default differs
  // from the application record's.
  EXPECT_EQ(read->on_launch, OnLaunch::StartScreen);

  const std::string plain = preferences_json(ShellPreferences{});
  // These three keys are left out at their defaults, so their absence has to mean the default when
  // the file is read.
  EXPECT_EQ(plain.find("welcomed"), std::string::npos);
  EXPECT_EQ(plain.find("mode"), std::string::npos);
  EXPECT_EQ(plain.find("show_guides"), std::string::npos);
}

TEST(PreferencesRecords, ShellPartAndSameAs) {
  const Preferences full = changed_record();
  ShellPreferences shell = shell_part(full);
  EXPECT_EQ(shell.appearance, Appearance::Dark);
  EXPECT_EQ(shell.recent_colors, full.recent_colors);
  shell.appearance = Appearance::Light;

  PreferencesHandle record = share(full);
  // with_shell_part returns a new record of the same kind and leaves the old one alone, which the
  // comparisons with record below rely on.
  PreferencesHandle moved = record->with_shell_part(shell);
  ASSERT_NE(moved->as_preferences(), nullptr) << "the same kind of record";
  EXPECT_EQ(moved->as_preferences()->appearance, Appearance::Light);
  EXPECT_EQ(moved->as_preferences()->thumb_size, full.thumb_size) << "own fields carried over";
  EXPECT_FALSE(moved->same_as(*record));
  EXPECT_TRUE(share(full)->same_as(*record));

  PreferencesHandle shell_only = share(ShellPreferences{});
  EXPECT_EQ(shell_only->as_preferences(), nullptr);
  EXPECT_FALSE(shell_only->same_as(*share(Preferences{}))) << "another kind is never the same";
  // A shell-only record has no further fields to keep, so the result equals a record made from the
  // new part directly.
  EXPECT_TRUE(shell_only->with_shell_part(shell)->same_as(*share(shell)));

  Preferences one_slot = full;
  // One number in the last slot goes from 3 to 4, the smallest difference a colour can have.
  one_slot.recent_colors[5] = Rgb{1, 2, 4};
  EXPECT_FALSE(share(one_slot)->same_as(*record)) << "colour slots compare one by one";
}

class PreferencesOnDisk : public ::testing::Test {
 protected:
  // Background saves must end while home still exists, since members are destroyed only after
  // TearDown.
  void TearDown() override { wait_for_preference_saves(); }
  std::filesystem::path file() const { return home.data_dir() / "preferences.json"; }
  TempHome home;
};

TEST_F(PreferencesOnDisk, LoadingFollowsTheReadingRules) {
  EXPECT_EQ(load_preferences(), Preferences{}) << "no file";
  EXPECT_EQ(load_preferences_from(std::nullopt), Preferences{});

  // The limit is held to 20 when the file is loaded, not when the text is parsed:
  // preferences_from_json passes larger values through, as the golden round trip shows.
  write_file(file(), R"({"recent_limit": 50, "appearance": "dark"})");
  Preferences read = load_preferences();
  EXPECT_EQ(read.recent_limit, 20u);
  EXPECT_EQ(read.appearance, Appearance::Dark);

  // 0 is a valid limit and stays. The size of 10000 is loaded as it is, although the thumbnail
  // buttons keep to 120..320.
  write_file(file(), R"({"recent_limit": 0, "thumb_size": 10000})");
  EXPECT_EQ(load_preferences().thumb_size, 10000u) << "only the recent limit is held";
  EXPECT_EQ(load_preferences().recent_limit, 0u);

  write_file(file(), "\xEF\xBB\xBF{\"appearance\": \"dark\"}");
  EXPECT_EQ(load_preferences(), Preferences{}) << "a byte-order mark is not JSON";
  // 0xC3 starts a two-byte UTF-8 character, but a quote follows it. One bad byte in an unknown key
  // is enough to lose the dark appearance too.
  write_file(file(), "{\"appearance\": \"dark\", \"x\": \"\xC3\"}");
  EXPECT_EQ(load_preferences(), Preferences{}) << "not UTF-8";
  write_file(file(), R"({"recent_limit": -1, "appearance": "dark"})");
  EXPECT_EQ(load_preferences(), Preferences{});

  // The file has to go first so that a folder can take its name.
  std::filesystem::remove(file());
  std::filesystem::create_directories(file());
  EXPECT_EQ(load_preferences(), Preferences{}) << "a folder in the file's place";
}

TEST_F(PreferencesOnDisk, SavedInTheBackgroundByteForByte) {
  // The handle is a temporary that ends with this statement, so the background save cannot count
  // on the caller keeping the record.
  share(changed_record())->save();
  wait_for_preference_saves();
  EXPECT_EQ(read_file(file()), golden("preferences-changed.json"));
  for (const auto& entry : std::filesystem::directory_iterator(home.data_dir()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << "a temporary file was left";

  // A record of the other kind is saved over the first file. The byte comparison would fail if
  // anything of the longer text remained.
  share(ShellPreferences{})->save();
  wait_for_preference_saves();
  EXPECT_EQ(read_file(file()), preferences_json(ShellPreferences{}));
}

TEST_F(PreferencesOnDisk, QuickSavesEndWithTheLastRecord) {
  Preferences p;
  // Sixty saves are requested without waiting in between, with sizes 100 to 159. Only the end
  // state is checked: an older record written after the newest would leave a size other than 159.
  for (std::uint32_t size = 100; size < 160; ++size) {
    p.thumb_size = size;
    share(p)->save();
  }
  wait_for_preference_saves();
  EXPECT_EQ(load_preferences().thumb_size, 159u);
}

TEST_F(PreferencesOnDisk, AFailedSaveLeavesTheFileAsItWas) {
  write_file(file(), "{}");
  // Every temporary name the save could take is taken: the write fails, for any user.
  const std::uint64_t next = shell::next_temporary_counter();
  // A temporary name is made from the file name, the process id and a counter. Taking 1000
  // counters from the next one on leaves the save no free name even if it tries several.
  for (std::uint64_t c = next; c < next + 1000; ++c)
    write_file(home.data_dir() / shell::temporary_name("preferences.json", ::getpid(), c), "");
  share(changed_record())->save();
  // The failure is not reported to the caller; the wait still returns, and the old content shows
  // that the target was not touched.
  wait_for_preference_saves();
  EXPECT_EQ(read_file(file()), "{}");
}

}  // namespace
}  // namespace shell::settings
