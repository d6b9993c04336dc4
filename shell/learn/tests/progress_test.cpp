/*
 * Checks how read topics and finished guide skills are remembered. The topic tests work in a
 * temporary home folder: each passes a learned slot to record_topic_read and then looks at
 * learned.json itself, at its text, its time or its absence. The guide tests share one active
 * guide, which the fixture starts before each test and clears after it, with a subscription
 * counting the change notices.
 */
#include "shell/learn/progress.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "shell/log.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

using shell::testing::read_file;
using shell::testing::TempHome;
using shell::testing::write_file;

// The buffer starts zeroed, so a file that cannot be examined gives time 0 and fails the
// comparison instead of yielding a random value.
struct timespec modified_at(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mtim;
}

TEST(MarkTopicRead, FirstTopicOnAFreshInstallationCreatesTheFile) {
  TempHome home;
  LearnedSlot learned;
  EXPECT_TRUE(record_topic_read(learned, "import"));
  EXPECT_EQ(read_file(home.data_dir() / "learned.json"), "[\n  \"import\"\n]");
  // The distance from the first directory entry to the end iterator is the number of entries, so 1
  // means learned.json alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.data_dir()), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left beside it";
}

TEST(MarkTopicRead, SortedByBytesUnknownIdsKeptAndNoWriteForAKnownId) {
  TempHome home;
  write_file(home.data_dir() / "learned.json", R"(["zz-from-an-older-version", "compare"])");
  LearnedSlot learned;
  // The slot is still empty here, yet both ids from the file turn up in the result, so the first
  // record has to take in the file before writing.
  EXPECT_TRUE(record_topic_read(learned, "black-white"));
  EXPECT_TRUE(record_topic_read(learned, "albums"));
  const auto file = home.data_dir() / "learned.json";
  EXPECT_EQ(read_file(file),
            "[\n  \"albums\",\n  \"black-white\",\n  \"compare\",\n  \"zz-from-an-older-version\"\n]");

  // Back-date the file so a rewrite would show in its time.
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), past, 0), 0);
  EXPECT_FALSE(record_topic_read(learned, "compare"));
  EXPECT_FALSE(record_topic_read(learned, "albums"));
  EXPECT_EQ(modified_at(file).tv_sec, 1000000000);
}

TEST(MarkTopicRead, AFailedSaveIsLoggedAndTheIdStaysLearned) {
  TempHome home;
  // A folder in the file's place: the rename over it fails.
  std::filesystem::create_directories(home.data_dir() / "learned.json" / "keep");
  // A child process keeps the changed environment and the logger set up here away from the other
  // tests, and its stderr can be read as text.
  auto child = shell::testing::run_in_child([&] {
    ::setenv("VELDRIN_LOG", "warn", 1);
    log::init_logging();
    LearnedSlot learned;
    const bool fresh = record_topic_read(learned, "crop");
    // The parent sees only the child's output and exit status, so both answers are printed for it
    // to search.
    std::fprintf(stderr, "fresh=%d learned=%d\n", fresh, is_learned(*learned, "crop"));
  });
  EXPECT_TRUE(child.exited(0));
  EXPECT_NE(child.stderr_text.find("shell::learn] learned guides: "), std::string::npos) << child.stderr_text;
  EXPECT_NE(child.stderr_text.find("fresh=1 learned=1"), std::string::npos) << child.stderr_text;
}

TEST(MarkTopicRead, NoHomeFolderMeansNothingIsWritten) {
  TempHome home;
  shell::testing::EnvironmentGuard guard{"HOME"};
  ::unsetenv("HOME");
  LearnedSlot learned = LearnedSet{};
  EXPECT_TRUE(record_topic_read(learned, "tour"));
  EXPECT_FALSE(std::filesystem::exists(home.data_dir() / "learned.json"));
}

class GuideSkills : public ::testing::Test {
 protected:
  void SetUp() override {
    start_guide({"edit-one", "Edit one photo", {{"open", "Open"}, {"bw", "B&W"}, {"look", "Look"}, {"export", "Export"}}, {}});
    changes_ = 0;
    // Subscribing after start_guide keeps the start itself out of changes_.
    subscription_ = observe_guide_progress([this] { ++changes_; });
  }
  void TearDown() override { clear_guide(); }
  // Dereferences the active guide, so call it only while one is running.
  std::set<std::string> done() const { return active_guide()->done; }
  int changes_ = 0;
  Subscription subscription_;
};

TEST_F(GuideSkills, RecordedOnlyForTheActiveGuideAndOnce) {
  EXPECT_EQ(current_guide_id(), "edit-one");
  record_skill("another-guide", "open");
  EXPECT_TRUE(done().empty());
  record_skill("edit-one", "open");
  record_skill("edit-one", "open");
  EXPECT_EQ(done(), (std::set<std::string>{"open"}));
  EXPECT_EQ(changes_, 1);
  clear_guide();
  EXPECT_EQ(current_guide_id(), std::nullopt);
  record_skill_for_active_guide("open");
  EXPECT_EQ(active_guide(), nullptr);
}

TEST_F(GuideSkills, ABlackAndWhiteLookRecordsBothSkills) {
  record_look_applied("sepia");
  EXPECT_EQ(done(), (std::set<std::string>{"bw", "look"}));
  clear_guide();
  start_guide({"g", "G", {}, {}});
  record_look_applied("warm");
  EXPECT_EQ(done(), (std::set<std::string>{"look"}));
  // The guide is started again for each id, so that every id has to record "bw" itself.
  for (const char* id : {"bw", "selenium", "black_white"}) {
    start_guide({"g", "G", {}, {}});
    record_look_applied(id);
    EXPECT_EQ(done().count("bw"), 1u) << id;
  }
}

}  // namespace
}  // namespace shell::learn
