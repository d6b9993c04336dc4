/*
 * Tests photo.json from text to file: the exact text written, the strict reading, the limits
 * applied on loading, and what saving does with a file that could not be read. Most cases put a
 * text in a temporary data folder and go through load_store, so reading and limits are tested
 * together; the round trips call store_to_json and store_from_json directly and see no limits.
 * Stores are compared through their written text, as Store has no equality operator. The tests
 * that check log output share a fixture that sets up logging first.
 */
#include "photo_app/store/store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cmath>
#include <fstream>

#include "photo_app/settings/settings_json.h"
#include "shell/log.h"
#include "shell/tests/support.h"

namespace photo_app::store {
namespace {

namespace fs = std::filesystem;
using shell::testing::read_file;
using shell::testing::TempHome;
using shell::testing::write_file;

// Expected texts lie in a folder whose path is set by the build through the macro.
std::string golden(const std::string& name) { return read_file(fs::path(LF_STORE_GOLDEN_DIR) / name); }

// The store a file reads as, with the limits applied; none when it is unusable.
std::optional<Store> load_text(const TempHome& home, const std::string& text) {
  write_file(home.data_dir() / "photo.json", text);
  StoreFile file{home.data_dir()};
  Store store = load_store(file);
  // load_store gives a default store for a broken file as well as for a missing one, so only the
  // flag tells that the text was refused.
  if (file.set_aside_before_save) return std::nullopt;
  return store;
}

// An exposure of 9 is beyond the allowed range on purpose: loading must bring it down to 5.
std::string look_json(int i) {
  return R"({"name": "L)" + std::to_string(i) + R"(", "settings": {"exposure": 9.0}, "groups": ["tone"]})";
}

TEST(StoreFile, DefaultText) { EXPECT_EQ(store_to_json(Store{}), golden("default.json")); }

// Fills every member of the store, so that a key missing from the writer or the reader shows up in
// the round trip.
Store full_store() {
  Store store;
  store.library = "/home/anna/Pictures/Trip.lumfold";
  store.export_options.file_type = FileType::Png;
  store.export_options.folder = "/home/anna/Export";
  Preset web;
  web.name = "Web";
  web.options.long_edge = 2048;
  web.options.naming = {Naming::Kind::Numbered, "Trip"};
  web.options.watermark = Watermark{"© Anna", Corner::BottomRight, 4.0f, 70.0f};
  store.export_presets.push_back(web);
  UserLook look;
  look.name = "Warm";
  look.settings = settings::default_settings();
  look.settings.temperature = 12.5f;
  // 0.1 has no exact binary form, so the later comparison with 0.1f fails if writing or reading
  // loses digits.
  look.settings.exposure = 0.1f;
  look.groups = {SettingsGroup::WhiteBalance, SettingsGroup::Tone};
  store.looks.push_back(look);
  store.import_folder = "/media/card/DCIM";
  store.copied = CopiedSettings{look.settings, {SettingsGroup::Tone}};
  store.print = Layout{12.5, 2, Paper::Letter, true, true};
  return store;
}

TEST(StoreFile, FullTextReadsBackAsWritten) {
  const Store store = full_store();
  const std::string text = store_to_json(store);
  EXPECT_EQ(text, golden("full.json"));
  auto back = store_from_json(text);
  ASSERT_TRUE(back.ok()) << back.error().message;
  // Writing what was read must give the same text again, which covers the members that are not
  // compared one by one.
  EXPECT_EQ(store_to_json(*back), text);
  EXPECT_EQ(back->looks.at(0).settings.exposure, 0.1f);
  EXPECT_EQ(back->copied->groups, std::vector<SettingsGroup>{SettingsGroup::Tone});
}

TEST(StoreFile, PathsThatAreNotUtf8AreWrittenAsNullAndTheRestSaved) {
  Store store = full_store();
  // The bytes ff and fe occur nowhere in valid UTF-8. Both paths must be lost as null, while the
  // look's name keeps its readable part.
  store.library = fs::path("/home/anna/\xff.lumfold");
  store.import_folder = fs::path("/media/\xfe");
  store.looks[0].name = "Bad \xff";
  auto back = store_from_json(store_to_json(store));
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back->library);
  EXPECT_FALSE(back->import_folder);
  // The bytes ef bf bd are U+FFFD, the replacement character, in UTF-8.
  EXPECT_EQ(back->looks.at(0).name, "Bad \xef\xbf\xbd");
  EXPECT_EQ(back->export_presets.size(), 1u);
}

TEST(StoreFile, UnusableFilesGiveTheDefaultStore) {
  TempHome home;
  // One bad value anywhere must fail the whole file. Among the cases are a look without its
  // groups, null where a list is expected, copied settings with one and with three values, a
  // second object after the first, and a text cut short. The empty text counts as unusable too,
  // because the file exists.
  const char* unusable[] = {
      "[]",
      "null",
      R"({"library": "/a", "library": "/b"})",
      R"({"looks": [{"name": "x", "settings": {}}]})",
      R"({"looks": [{"name": "x", "settings": {}, "groups": ["colour"]}]})",
      R"({"looks": [{"name": "x", "settings": {"exposure": "bright"}, "groups": []}]})",
      R"({"looks": null})",
      R"({"export_presets": null})",
      R"({"export": null})",
      R"({"copied": [{}]})",
      R"({"copied": [{}, [], []]})",
      R"({"library": 7})",
      R"({"print": {"per_page": -1}})",
      R"({"export": {"quality": 300}})",
      R"({} {})",
      R"({"looks": [})",
      "",
  };
  for (const char* text : unusable) EXPECT_FALSE(load_text(home, text)) << text;
}

TEST(StoreFile, ReadingRulesAndLimits) {
  TempHome home;
  // White space before and after the object is allowed; other text there is not.
  auto empty = load_text(home, " \n{}\t\r\n");
  ASSERT_TRUE(empty);
  EXPECT_EQ(store_to_json(*empty), golden("default.json"));

  auto unknown = load_text(home, R"({"looks": [], "extra": 1})");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(store_to_json(*unknown), golden("default.json")) << "the unknown key is gone at the next save";

  auto null_print = load_text(home, R"({"print": null, "library": null, "copied": null})");
  ASSERT_TRUE(null_print) << "a null layout reads as the default layout";
  EXPECT_EQ(null_print->print, Layout{});

  struct LayoutCase {
    const char* print;
    int per_page;
    double margin;
  };
  for (const LayoutCase& c : {LayoutCase{R"({"per_page": 3})", 2, 10}, LayoutCase{R"({"per_page": 9})", 4, 10},
                              LayoutCase{R"({"margin_mm": 80})", 1, 50}, LayoutCase{R"({"margin_mm": -5})", 1, 0},
                              LayoutCase{R"({"per_page": 0, "margin_mm": 1e400})", 1, 10}}) {
    auto store = load_text(home, std::string(R"({"print": )") + c.print + "}");
    // 1e400 exceeds the largest double, about 1.8e308. The number fails in the reader, so the
    // whole file is unusable and the margin rule for infinity is not reached.
    if (std::string_view(c.print).find("1e400") != std::string_view::npos) {
      EXPECT_FALSE(store) << "a number beyond the double range does not read";
      continue;
    }
    ASSERT_TRUE(store) << c.print;
    EXPECT_EQ(store->print.per_page, c.per_page) << c.print;
    EXPECT_EQ(store->print.margin_mm, c.margin) << c.print;
  }

  // 250 looks and 120 presets exceed the limits of 200 and 100. Numbering starts at 0 and the
  // first ones are kept, so the last survivors are L199 and P99.
  std::string looks = R"({"looks": [)";
  for (int i = 0; i < 250; ++i) looks += (i ? "," : "") + look_json(i);
  looks += R"(], "export_presets": [)";
  for (int i = 0; i < 120; ++i)
    looks += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "options": {"quality": 5}})";
  looks += R"(], "export": {"quality": 5, "long_edge": 8}})";
  auto many = load_text(home, looks);
  ASSERT_TRUE(many);
  ASSERT_EQ(many->looks.size(), kMaxLooks);
  EXPECT_EQ(many->looks.back().name, "L199");
  EXPECT_EQ(many->looks.front().settings.exposure, 5.0f) << "the looks' settings are brought into range";
  ASSERT_EQ(many->export_presets.size(), kMaxPresets);
  EXPECT_EQ(many->export_presets.back().name, "P99");
  EXPECT_EQ(many->export_presets.front().options.quality, 5) << "the presets' options stay as read";
  EXPECT_EQ(many->export_options.quality, 10);
  EXPECT_EQ(many->export_options.long_edge, 16u);

  // The same exposure of 9 that is lowered in a look must stay 9 here.
  auto copied = load_text(home, R"({"copied": [{"exposure": 9.0}, ["tone", "crop"]]})");
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->copied->settings.exposure, 9.0f) << "copied settings stay as read";
  EXPECT_EQ(copied->copied->groups, (std::vector<SettingsGroup>{SettingsGroup::Tone, SettingsGroup::Crop}));
}

TEST(StoreFile, NoFileOrNoDataFolderGivesTheDefaults) {
  TempHome home;
  // Without a data folder path() is empty, so both loading and saving return before touching the
  // disk.
  StoreFile none{std::nullopt};
  EXPECT_EQ(store_to_json(load_store(none)), golden("default.json"));
  save_store(full_store(), none);  // nothing to write to

  StoreFile file{home.data_dir()};
  EXPECT_EQ(store_to_json(load_store(file)), golden("default.json"));
  // A missing file is not a broken one: there is nothing to set aside.
  EXPECT_FALSE(file.set_aside_before_save);
  save_store(Store{}, file);
  EXPECT_EQ(read_file(home.data_dir() / "photo.json"), golden("default.json")) << "the data folder is made";
  for (const auto& entry : fs::directory_iterator(home.data_dir()))
    EXPECT_EQ(entry.path().filename(), "photo.json") << "no temporary file is left";
}

class StoreLogTest : public ::testing::Test {
 protected:
  // Logging is set up once for all tests of the fixture, while a temporary home is in scope.
  static void SetUpTestSuite() {
    TempHome home;
    shell::log::init_logging();
  }
};

TEST_F(StoreLogTest, AnUnusableFileIsKeptAsideOnceBeforeTheFirstSave) {
  TempHome home;
  const fs::path target = home.data_dir() / "photo.json";
  // Takes the first name, so the broken file has to go to photo.json.bad.2.
  write_file(home.data_dir() / "photo.json.bad", "an older one");
  // The group name "colour" is unknown, which makes an otherwise well-formed file unusable.
  write_file(target, R"({"looks": [{"name": "mine", "settings": {}, "groups": ["colour"]}]})");
  StoreFile file{home.data_dir()};
  load_store(file);
  ASSERT_TRUE(file.set_aside_before_save);
  EXPECT_TRUE(fs::exists(target)) << "reading leaves the file alone";

  ::testing::internal::CaptureStderr();
  // Saves twice on purpose: the log must hold a single message, and the file from the first save
  // must not be moved aside by the second.
  save_store(Store{}, file);
  save_store(Store{}, file);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log,
            "[WARN photo_app::store] photo.json could not be read; it was kept as photo.json.bad.2 and a new one is "
            "written\n");
  EXPECT_EQ(read_file(home.data_dir() / "photo.json.bad"), "an older one") << "never replaced";
  EXPECT_NE(read_file(home.data_dir() / "photo.json.bad.2").find("mine"), std::string::npos);
  EXPECT_EQ(read_file(target), golden("default.json"));
}

TEST_F(StoreLogTest, AFailedSaveIsLoggedAndLeavesTheOldFile) {
  TempHome home;
  StoreFile file{home.data_dir()};
  save_store(Store{}, file);
  const std::string before = read_file(home.data_dir() / "photo.json");
  // A file-size limit below the new text's size makes the write fail.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the file-size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored the write fails with an error instead, and save_store can report it.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it again
  // afterwards.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  save_store(full_store(), file);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler belong to the whole process, so both are put back before the checks,
  // for the tests that follow.
  std::signal(SIGXFSZ, old_handler);
  // rfind with position 0 finds the text only at the very start, so this checks the prefix and
  // leaves the system's own error wording open.
  EXPECT_EQ(log.rfind("[WARN photo_app::store] could not save photo.json: ", 0), 0u) << log;
  EXPECT_EQ(read_file(home.data_dir() / "photo.json"), before);
  for (const auto& entry : fs::directory_iterator(home.data_dir()))
    EXPECT_EQ(entry.path().filename(), "photo.json") << "no temporary file is left";
}

}  // namespace
}  // namespace photo_app::store
