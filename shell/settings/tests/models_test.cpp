/*
 * Tests what the models page shows and stores: download sizes as text, titles by model id, the
 * list of models with those they need, and the GPU switch. Titles depend on the process-wide
 * language index, so that test sets it and puts it back. The GPU choice also outlives a single
 * call and takes precedence over the settings file.
 */
#include "shell/settings/models.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/language.h"
#include "shell/tests/support.h"

namespace shell::settings {
namespace {

// Units are decimal and the byte count picks the unit before rounding, so 999,999,999 stays "1000
// MB". Megabytes round halves up and never show less than 1. Gigabytes behave like a formatted
// double: 1.25 is an exact tie and goes to the even digit, 1.2, while 1.26 gives 1.3.
TEST(DownloadSize, MegabytesAndGigabytesInFourLanguages) {
  struct Case {
    std::uint64_t bytes;
    int language;
    const char* expected;
  } cases[] = {
      {0, 0, "1 MB"},
      {400'000, 0, "1 MB"},
      {1'500'000, 0, "2 MB"},
      {2'499'999, 0, "2 MB"},
      {2'500'000, 0, "3 MB"},
      {999'999'999, 0, "1000 MB"},
      {1'000'000'000, 0, "1.0 GB"},
      {1'000'000'000, 1, "1,0 GB"},
      {1'250'000'000, 0, "1.2 GB"},
      {1'260'000'000, 0, "1.3 GB"},
      {1'350'000'000, 0, "1.4 GB"},
      {1'250'000'000, 2, "1,2 Go"},
      {400'000, 2, "1 Mo"},
      {123'456'789, 4, "123 MB"},
      {18'446'744'073'709'551'615u, 4, "18446744073,7 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_download_size(c.bytes, c.language), c.expected) << c.bytes;
}

TEST(ModelTitle, ByExactIdElseTheRuntime) {
  set_language_index(0);
  EXPECT_EQ(model_title("people").title, "People finder");
  EXPECT_EQ(model_title("subject").description, "Finds the main subject of a picture to cut it out.");
  EXPECT_EQ(model_title("speech-best").title, "Best speech model");
  // Near misses get the fallback title: another case, an extra letter and the empty id. The id
  // "runtime" has no entry of its own and lands there too.
  for (const char* other : {"People", "peoplee", "runtime", ""}) {
    EXPECT_EQ(model_title(other).title, "Picture model runtime") << other;
    EXPECT_EQ(model_title(other).description, "Runs the picture models. Downloaded with the first one.");
  }
  EXPECT_EQ(model_title("translate-hu-de").title, "Translation Hungarian → German");
  EXPECT_EQ(model_title("translate-hu-de").description, "Translates documents on this computer.");
  // Codes without a known language name read as English, here both "xx" and "pt-br".
  EXPECT_EQ(model_title("translate-xx-pt-br").title, "Translation English → English");
  EXPECT_EQ(model_title("translate-hu").title, "Picture model runtime") << "one code only";

  set_language_index(1);
  EXPECT_EQ(model_title("translate-fr-ro").title, "Übersetzung Französisch → Rumänisch");
  EXPECT_EQ(model_title("people").title, "Personensuche");
  set_language_index(0);
}

// The smallest model type listed_models is used with here: an id and, optionally, the id of
// another model it needs.
struct TestModel {
  std::string id;
  std::optional<std::string> needs;
};

std::vector<std::string> ids_of(const std::vector<const TestModel*>& models) {
  std::vector<std::string> ids;
  for (const TestModel* model : models) ids.push_back(model->id);
  return ids;
}

TEST(ListedModels, NeededModelsFollowOnce) {
  const std::vector<TestModel> manifest = {
      {"runtime", std::nullopt},     {"people", "runtime"}, {"subject", "runtime"},
      {"speech-base", std::nullopt}, {"orphan", "missing"},
  };
  auto listed = [&](std::vector<std::string> ids) { return ids_of(listed_models<TestModel>(ids, manifest)); };
  // The runtime follows subject, which needs it first, and is not added again for people.
  EXPECT_EQ(listed({"subject", "people"}), (std::vector<std::string>{"subject", "runtime", "people"}));
  EXPECT_EQ(listed({"unknown", "speech-base"}), (std::vector<std::string>{"speech-base"}));
  EXPECT_EQ(listed({"orphan"}), (std::vector<std::string>{"orphan"})) << "a needed id the manifest lacks";
  // people brings in runtime as its need, then the list's own runtime is appended as well, so it
  // appears twice.
  EXPECT_EQ(listed({"people", "runtime"}), (std::vector<std::string>{"people", "runtime", "runtime"}))
      << "an id of the list is appended without the test";
  EXPECT_TRUE(listed({}).empty());
}

TEST(GpuSetting, ReadFromTheModelsFolderElseTrue) {
  testing::TempHome home;
  const std::filesystem::path folder = home.root() / "models";
  EXPECT_TRUE(gpu_setting_in(std::nullopt));
  EXPECT_TRUE(gpu_setting_in(folder)) << "no file";
  // Only a JSON false under "gpu" in a valid object switches it off. The text "false", the number
  // 0, a bare array and trailing characters all leave it on.
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {R"({"gpu":false})", false}, {R"( {"other": 1, "gpu": false} )", false},
      {R"({"gpu": true})", true},  {R"({"gpu": "false"})", true},
      {R"([false])", true},        {R"({"gpu": false} x)", true},
      {R"({"gpu": 0})", true},     {"{}", true},
  };
  for (const Case& c : cases) {
    testing::write_file(folder / "settings.json", c.text);
    EXPECT_EQ(gpu_setting_in(folder), c.expected) << c.text;
  }
}

TEST(GpuSetting, AChoiceHoldsForTheRestOfTheRun) {
  testing::TempHome home;
  const std::filesystem::path folder = home.root() / "models" / "deeper";
  testing::write_file(folder / "settings.json", R"({"gpu": true, "more": [1]})");
  // Read before any choice is made in this test, so the answer can come from the file.
  EXPECT_TRUE(gpu_enabled(folder));
  set_gpu_enabled(false, folder);
  // The file is rewritten whole: the "more" key is gone.
  EXPECT_EQ(testing::read_file(folder / "settings.json"), R"({"gpu":false})");
  std::filesystem::remove(folder / "settings.json");
  EXPECT_FALSE(gpu_enabled(folder)) << "the choice of this run";
  EXPECT_EQ(gpu_choice_of_this_run(), false);
  // Without a folder the choice is still remembered and replaces the earlier false.
  set_gpu_enabled(true, std::nullopt);
  EXPECT_TRUE(gpu_enabled(folder));
}

}  // namespace
}  // namespace shell::settings
