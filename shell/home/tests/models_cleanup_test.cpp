/*
 * Runs clean_models_folder on a temporary models tree and checks what is left on disk. A run
 * writes the catalogue of this application, drops expired catalogues and old partial downloads,
 * and removes version folders that no counted catalogue lists, but only under models named in the
 * build list. The tests set file times relative to one fixed time and pass that same time to the
 * cleaning, so a limit of 120 days is tested to the second without waiting.
 */
#include "shell/home/models_cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "shell/tests/support.h"

namespace shell::home {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

TEST(CatalogueName, KeepsLettersDigitsDashAndDot) {
  EXPECT_EQ(catalogue_name("app.orvek.photo"), "app.orvek.photo");
  // A replaced character becomes one underscore, however many bytes it has: the two-byte ö gives a
  // single one.
  EXPECT_EQ(catalogue_name("my app.ö-1"), "my_app._-1");
  EXPECT_EQ(catalogue_name(std::string(100, 'a')), std::string(96, 'a'));
  // The limit of 96 counts after the replacement: 95 letters and two underscores make 97, and the
  // last one is cut.
  EXPECT_EQ(catalogue_name(std::string(95, 'a') + "éé"), std::string(95, 'a') + "_");
  // The literal is split because \xffb would be read as one hex escape.
  EXPECT_EQ(catalogue_name("a\xff" "b"), "a_b");
}

TEST(CatalogueText, OneLinePerModel) {
  const ModelFolder models[] = {{"subject", "v2"}, {"people", "2024-1"}};
  EXPECT_EQ(catalogue_text(models), "subject/v2\npeople/2024-1\n");
  EXPECT_EQ(catalogue_text({}), "");
}

// The models path is built from home.root(), so home has to be declared before it. The time is
// taken once per test and used for ageing files as well as for the run; a fresh clock reading in
// either place would blur the exact limits.
class ModelsCleanup : public ::testing::Test {
 protected:
  shell::testing::TempHome home;
  fs::path models = home.root() / "models";
  Clock::time_point now = Clock::now();
  const std::vector<ModelFolder> build = {{"subject", "v3"}, {"people", "p1"}};

  void SetUp() override { fs::create_directories(models); }

  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // path is returned. Returning the path lets a call be nested in age().
  fs::path file(const fs::path& path, std::string_view text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The file inside makes the folder non-empty, so deleting it takes a recursive removal.
  fs::path folder(const fs::path& path) {
    fs::create_directories(path);
    file(path / "model.onnx");
    return path;
  }
  // Sets the modification time `age` before `now`, without following a link.
  void age(const fs::path& path, std::chrono::seconds age) {
    const auto at = std::chrono::duration_cast<std::chrono::seconds>((now - age).time_since_epoch()).count();
    // The age is in whole seconds, so the fraction is taken from `now` and the difference comes
    // out exact. With now at 1000.25 s and an age of 10 s, the file gets 990 s and 250,000,000 ns.
    // Dropping the fraction would make a file of exactly the limit look slightly older than it.
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
    struct timespec times[2] = {{at, nanos}, {at, nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  }
  void run() { clean_models_folder(models, "app.orvek.photo", build, now); }
};

TEST_F(ModelsCleanup, WritesThisBuildsCatalogueAndKeepsItsSubfolders) {
  folder(models / "subject/v3");
  folder(models / "subject/v2");
  folder(models / "people/p1");
  run();
  std::ifstream in(models / ".catalogues/app.orvek.photo.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "subject/v3\npeople/p1\n");
  EXPECT_TRUE(fs::exists(models / "subject/v3/model.onnx"));
  EXPECT_TRUE(fs::exists(models / "people/p1/model.onnx"));
  EXPECT_FALSE(fs::exists(models / "subject/v2")) << "no catalogue lists it";
}

TEST_F(ModelsCleanup, AnotherApplicationsRecentCatalogueKeepsItsSubfolders) {
  folder(models / "subject/v2");
  folder(models / "subject/v1");
  // Written with a carriage return after the first line and no line end after the second, to cover
  // both ways of ending a line.
  const fs::path other = file(models / ".catalogues/app.orvek.vector.txt", "subject/v2\r\nsubject/v1");
  age(other, std::chrono::hours(24 * 100));
  run();
  EXPECT_TRUE(fs::exists(models / "subject/v2")) << "a carriage return is not part of the line";
  EXPECT_TRUE(fs::exists(models / "subject/v1")) << "a last line without a line feed counts";

  // 120 days and one second later the other application has not run again.
  now += std::chrono::hours(24 * 20) + std::chrono::seconds(1);
  // The time has moved while the catalogue kept its date, so it is now 120 days and one second
  // old. Catalogue and folder go in the same run, which shows that an expired catalogue no longer
  // protects what it lists.
  run();
  EXPECT_FALSE(fs::exists(other));
  EXPECT_FALSE(fs::exists(models / "subject/v2"));
}

TEST_F(ModelsCleanup, CatalogueAgesAndSizesAtTheirLimits) {
  folder(models / "subject/exact");
  folder(models / "subject/future");
  folder(models / "subject/big");
  folder(models / "subject/fits");
  // Exactly the lifetime, which still counts as alive; the limit must be passed, not reached.
  age(file(models / ".catalogues/exact.txt", "subject/exact\n"), kCatalogueLifetime);
  const fs::path future = file(models / ".catalogues/future.txt", "subject/future\n");
  // A negative age puts the file 48 hours ahead of the run.
  age(future, -std::chrono::hours(48));
  std::string big = "subject/big\n";
  // Padding with line feeds adds only blank lines, so this catalogue and the one below differ in
  // nothing but the name they list and one byte of size around the limit.
  big.resize(kMaxCatalogueBytes + 1, '\n');
  file(models / ".catalogues/big.txt", big);
  std::string fits = "subject/fits\n";
  fits.resize(kMaxCatalogueBytes, '\n');
  file(models / ".catalogues/fits.txt", fits);
  run();
  EXPECT_TRUE(fs::exists(models / "subject/exact")) << "exactly 120 days is not over";
  EXPECT_TRUE(fs::exists(models / "subject/future")) << "a time in the future has no age";
  EXPECT_TRUE(fs::exists(models / "subject/fits")) << "65,536 bytes are read";
  EXPECT_FALSE(fs::exists(models / "subject/big")) << "65,537 bytes are not";
  EXPECT_TRUE(fs::exists(models / ".catalogues/big.txt")) << "and it is left as it is";
}

TEST_F(ModelsCleanup, PartialDownloadsOlderThanADayGo) {
  const fs::path old_partial = file(models / ".partial/old.part");
  const fs::path day = file(models / ".partial/day.part");
  const fs::path fresh = file(models / ".partial/fresh.part");
  fs::create_directories(models / ".partial/folder");
  // One second over the limit goes, exactly the limit stays.
  age(old_partial, kPartialLifetime + std::chrono::seconds(1));
  age(day, kPartialLifetime);
  age(models / ".partial/folder", std::chrono::hours(24 * 30));
  run();
  EXPECT_FALSE(fs::exists(old_partial));
  EXPECT_TRUE(fs::exists(day));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(models / ".partial/folder")) << "folders there are not deleted";
}

TEST_F(ModelsCleanup, NeverFollowsALinkAndNeverDeletesAPlainFile) {
  const fs::path outside = folder(home.root() / "outside");
  // A plain file beside the version folders, listed in no catalogue, must survive.
  file(models / "subject/notes.txt");
  fs::create_directories(models / "subject");
  // The link sits where a version folder would be. The link itself is removed and its target is
  // left alone.
  fs::create_directory_symlink(outside, models / "subject/linked");
  folder(models / "subject/old");
  // Removing the old folder meets this link on the way and must delete it without going through
  // it.
  fs::create_directory_symlink(outside, models / "subject/old/inner-link");
  fs::create_directory_symlink(outside, models / "people");  // a model folder that is a link
  // The build list has no model of this name, so its folder stays although no catalogue mentions
  // it. Another application may own it.
  folder(models / "unlisted/v0");
  run();
  EXPECT_TRUE(fs::exists(models / "subject/notes.txt"));
  // symlink_status looks at the link itself, whereas exists on the plain path would follow it and
  // report on the target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(models / "subject/linked")));
  EXPECT_FALSE(fs::exists(models / "subject/old"));
  EXPECT_TRUE(fs::exists(outside / "model.onnx")) << "what links point to stays";
  EXPECT_TRUE(fs::is_symlink(models / "people"));
  EXPECT_TRUE(fs::exists(models / "unlisted/v0")) << "models outside this build's list are never touched";
}

TEST_F(ModelsCleanup, CataloguesThatAreNoRegularFilesAreNotRead) {
  folder(models / "subject/zero");
  folder(models / "subject/fifo");
  fs::create_directories(models / ".catalogues");
  // Reading this link would never reach an end, and opening the pipe made below would wait for a
  // writer. Both have to be ruled out before any content is read.
  fs::create_symlink("/dev/zero", models / ".catalogues/zero.txt");
  ASSERT_EQ(::mkfifo((models / ".catalogues/fifo.txt").c_str(), 0600), 0);
  // The line that would save subject/zero stands in a file of 13 + 65,536 bytes. The size limit
  // therefore applies to the target of a link too.
  const fs::path big = file(home.root() / "big.txt", "subject/zero\n" + std::string(kMaxCatalogueBytes, '\n'));
  fs::create_symlink(big, models / ".catalogues/big-link.txt");
  // This small catalogue, and not the pipe, is what keeps subject/fifo.
  const fs::path small = file(home.root() / "small.txt", "subject/fifo\n");
  fs::create_symlink(small, models / ".catalogues/small-link.txt");
  run();  // must neither block nor fill the memory
  EXPECT_FALSE(fs::exists(models / "subject/zero"));
  EXPECT_TRUE(fs::exists(models / "subject/fifo")) << "a linked catalogue of a peer still counts";
}

TEST_F(ModelsCleanup, WithoutModelsTheCatalogueIsEmptyAndTheFoldersAreStillCleaned) {
  const fs::path stale = file(models / ".catalogues/gone.txt", "subject/v1\n");
  age(stale, kCatalogueLifetime + std::chrono::seconds(1));
  folder(models / "subject/v1");
  // An empty build list names no model, so no model folder is entered. That is why subject/v1
  // stays even though the one catalogue listing it has expired and is removed.
  clean_models_folder(models, "app.orvek.photo", {}, now);
  EXPECT_EQ(fs::file_size(models / ".catalogues/app.orvek.photo.txt"), 0u);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(models / "subject/v1"));
}

}  // namespace
}  // namespace shell::home
