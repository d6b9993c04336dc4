/*
 * Covers the recent files from the state of a path to the text on its card. RecentFiles starts
 * checks through a callback, and store_answer brings each result back and tells whether to redraw;
 * here the callback only records the path, so the tests play the part of the checker and choose
 * the order of answers. RecentPreviews follows the same pattern for loads, tied to the file time.
 * The remaining tests read real file times and turn times and paths into words.
 */
#include "shell/home/recent.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "shell/language.h"
#include "shell/tests/support.h"

namespace shell::home {
namespace {

namespace fs = std::filesystem;
using Clock = RecentFiles::Clock;

// The callback captures `this`, so an instance must stay where it was built. It records and never
// answers; a check stays in flight until the test calls store_answer.
struct Checks {
  std::vector<fs::path> started;
  RecentFiles files{[this](const fs::path& p) { started.push_back(p); }};
};

TEST(RecentFiles, AFirstLookStartsExactlyOneCheck) {
  Checks c;
  EXPECT_EQ(c.files.state("/a/Trip.lumfold"), RecentFileState::checking());
  // Doubled slashes, a trailing slash and a dot segment lead to the same key, so one file written
  // in several ways costs one check.
  EXPECT_EQ(c.files.state("/a//Trip.lumfold/"), RecentFileState::checking()) << "the same path";
  EXPECT_EQ(c.started.size(), 1u);
  EXPECT_TRUE(c.files.in_flight("/a/./Trip.lumfold"));
}

TEST(RecentFiles, ChecksAskedWhileOneRunsLeadToExactlyOneMore) {
  Checks c;
  (void)c.files.state("/a");
  // Three requests during a running check are remembered as a single one. Its answer may predate
  // the requests, so one new check is needed, and more would add nothing.
  c.files.check("/a");
  c.files.check("/a");
  c.files.check("/a");
  EXPECT_EQ(c.started.size(), 1u);
  // True because the state goes from checking to present. The same call also starts the check that
  // was held back.
  EXPECT_TRUE(c.files.store_answer("/a", RecentFileState::present(FileTime{10, 5})));
  EXPECT_EQ(c.started.size(), 2u) << "one more check";
  EXPECT_FALSE(c.files.store_answer("/a", RecentFileState::present(FileTime{10, 5}))) << "same answer, no redraw";
  EXPECT_EQ(c.started.size(), 2u);
}

TEST(RecentFiles, AnswersRedrawOnlyWhenTheStateChanged) {
  struct Case {
    RecentFileState before, after;
    bool redraw;
  };
  const auto present = [](std::optional<FileTime> t) { return RecentFileState::present(t); };
  const Case cases[] = {
      {present(FileTime{1, 0}), present(FileTime{1, 0}), false},
      {present(FileTime{1, 0}), present(FileTime{1, 1}), true},
      {present(std::nullopt), present(std::nullopt), false},
      {present(std::nullopt), present(FileTime{1, 0}), true},
      {RecentFileState::missing(), RecentFileState::missing(), false},
      {RecentFileState::missing(), present(std::nullopt), true},
  };
  for (const Case& k : cases) {
    Checks c;
    (void)c.files.state("/x");
    (void)c.files.store_answer("/x", k.before);
    // The first answer has moved the path from checking to `before`. A new check has to be in
    // flight for the second answer, the only one whose result is compared.
    c.files.check("/x");
    EXPECT_EQ(c.files.store_answer("/x", k.after), k.redraw);
  }
}

TEST(RecentFiles, AnswersForForgottenPathsAreDropped) {
  Checks c;
  const std::vector<fs::path> listed = {"/a", "/b"};
  // The first upkeep starts a check for both paths and also returns them, since a path is left out
  // only once it is known to be missing.
  auto kept = c.files.upkeep(listed, Clock::now());
  EXPECT_EQ(kept, listed) << "paths being checked stay";
  std::vector<fs::path> forgotten;
  (void)c.files.upkeep(std::span(listed).first(1), Clock::now(), [&](const fs::path& p) { forgotten.push_back(p); });
  // The second upkeep listed only the first path, so the other is forgotten and handed to the
  // callback.
  EXPECT_EQ(forgotten, std::vector<fs::path>{"/b"});
  const auto before = c.started.size();
  // A late answer neither brings the path back nor starts a check, and the size below stays at
  // one.
  EXPECT_FALSE(c.files.store_answer("/b", RecentFileState::missing()));
  EXPECT_EQ(c.started.size(), before);
  EXPECT_EQ(c.files.size(), 1u);
}

TEST(RecentFiles, MissingFilesLeaveTheKeptListAndAreCheckedAgainEveryTwoSeconds) {
  Checks c;
  const std::vector<fs::path> listed = {"/a", "/b"};
  const auto t0 = Clock::now();
  EXPECT_FALSE(c.files.recheck_due()) << "nothing known yet";
  (void)c.files.upkeep(listed, t0);
  EXPECT_EQ(c.started.size(), 2u);
  // The due time counts from the upkeep that started the checks, not from their answers.
  EXPECT_EQ(c.files.recheck_due(), t0 + std::chrono::seconds(2)) << "when the screen should draw again";
  (void)c.files.store_answer("/a", RecentFileState::missing());
  (void)c.files.store_answer("/b", RecentFileState::present(FileTime{1, 0}));
  // The missing path leaves the returned list but remains tracked.
  EXPECT_EQ(c.files.upkeep(listed, t0 + std::chrono::milliseconds(500)), std::vector<fs::path>{"/b"});
  EXPECT_EQ(c.started.size(), 2u) << "the first upkeep set the time";
  (void)c.files.upkeep(listed, t0 + std::chrono::milliseconds(1999));
  EXPECT_EQ(c.started.size(), 2u);
  (void)c.files.upkeep(listed, t0 - std::chrono::seconds(5));
  EXPECT_EQ(c.started.size(), 2u) << "an earlier time does not count";
  (void)c.files.upkeep(listed, t0 + std::chrono::seconds(2));
  // From 2 to 4: the missing path is checked again along with the present one, so a file that
  // comes back can return to the list.
  EXPECT_EQ(c.started.size(), 4u);
  EXPECT_EQ(c.files.recheck_due(), t0 + std::chrono::seconds(4));
  (void)c.files.upkeep({}, t0 + std::chrono::seconds(3));
  // Only one second has passed since the last round, so the due time is gone because of the empty
  // list and not because it was reached.
  EXPECT_FALSE(c.files.recheck_due()) << "no path left to check";
}

TEST(RecentFileStates, ReadFromTheFileSystem) {
  shell::testing::TempHome home;
  const fs::path file = home.root() / "Trip.lumfold";
  std::ofstream(file).put('x');
  // The first entry is the access time and the second the modification time. The odd 250 ns show
  // that the fraction of a second is kept.
  struct timespec times[2] = {{1'700'000'000, 250}, {1'700'000'000, 250}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(read_recent_file_state(file), RecentFileState::present(FileTime{1'700'000'000, 250}));
  EXPECT_EQ(read_recent_file_state(home.root() / "gone.lumfold"), RecentFileState::missing());
  // The system reports "not a directory" here, unlike the "no such file" for the gone one above,
  // so not every failed read counts as missing.
  EXPECT_EQ(read_recent_file_state(file / "inside"), RecentFileState::present(std::nullopt))
      << "not a folder: present without time";
}

TEST(RecentPreviews, OneLoadPerPathAndStampAndStaleAnswersDropped) {
  RecentPreviews<int> previews;
  const auto v1 = RecentFileState::present(FileTime{1, 0});
  const auto v2 = RecentFileState::present(FileTime{2, 0});
  // An out parameter that show() sets on each call. True tells the caller to begin a load for the
  // current stamp.
  bool start = false;
  EXPECT_EQ(previews.show("/a", RecentFileState::checking(), start), nullptr);
  EXPECT_FALSE(start);
  EXPECT_EQ(previews.show("/a", v1, start), nullptr);
  EXPECT_TRUE(start);
  EXPECT_EQ(previews.show("/a", v1, start), nullptr);
  EXPECT_FALSE(start) << "its load runs";
  // The load for the first stamp still runs, but the entry now waits for the second. This is why
  // the answer stamped 1 is refused below and the one stamped 2 accepted.
  EXPECT_EQ(previews.show("/a", v2, start), nullptr);
  EXPECT_TRUE(start) << "the file changed";
  EXPECT_FALSE(previews.store("/a", FileTime{1, 0}, 11)) << "the older load is dropped";
  EXPECT_TRUE(previews.store("/a", FileTime{2, 0}, 22));
  const int* shown = previews.show("/a", v2, start);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(*shown, 22);
  EXPECT_FALSE(start);
  ASSERT_NE(previews.show("/a", RecentFileState::missing(), start), nullptr) << "kept while missing";

  EXPECT_EQ(previews.show("/b", RecentFileState::present(std::nullopt), start), nullptr);
  EXPECT_TRUE(start);
  // The first nullopt is the stamp, the second the result: a load that brought no picture. It is
  // remembered as None for that stamp, which prevents endless retries.
  EXPECT_TRUE(previews.store("/b", std::nullopt, std::nullopt));
  EXPECT_EQ(previews.entry("/b")->state, RecentPreviews<int>::State::None);
  EXPECT_EQ(previews.show("/b", RecentFileState::present(std::nullopt), start), nullptr);
  EXPECT_FALSE(start) << "a failed load is not tried again for the same stamp";
  previews.forget("/b");
  // Nobody waits for this path any more, so its answer is refused as for a stale stamp.
  EXPECT_FALSE(previews.store("/b", std::nullopt, 1));
}

// Fixes the language and the time zone, as the wording depends on both. The C library picks up a
// changed TZ through tzset, so each change is followed by that call.
class TimeText : public ::testing::Test {
 protected:
  void SetUp() override {
    set_language_index(0);
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  void TearDown() override {
    ::unsetenv("TZ");
    ::tzset();
  }
  shell::testing::EnvironmentGuard guard{"TZ"};

  // Seconds of a local time in Berlin.
  static std::time_t local(int year, int month, int day, int hour, int minute) {
    // The tm fields count years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // -1 lets mktime find out whether summer time applies on that date. A fixed 0 would shift
    // summer dates by an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
  }
  static std::optional<std::string> text(std::time_t file, std::time_t now) {
    return recent_time_text(FileTime{file, 0}, now);
  }
};

TEST_F(TimeText, ByTheLocalCalendar) {
  const std::time_t now = local(2024, 3, 15, 10, 0);
  EXPECT_EQ(text(local(2024, 3, 15, 9, 5), now), "Today, 09:05");
  // Only ten hours back, but on the previous calendar day, which is what counts.
  EXPECT_EQ(text(local(2024, 3, 14, 23, 59), now), "Yesterday, 23:59");
  EXPECT_EQ(text(local(2024, 3, 16, 8, 0), now), "16 Mar") << "tomorrow";
  EXPECT_EQ(text(local(2024, 3, 3, 8, 0), now), "3 Mar");
  // The year is added only when it differs from that of `now`.
  EXPECT_EQ(text(local(2023, 12, 25, 8, 0), now), "25 Dec 2023");
  // Two and a half hours apart across New Year. Yesterday is tested by the calendar day and wins
  // over the rule for another year.
  EXPECT_EQ(text(local(2023, 12, 31, 22, 0), local(2024, 1, 1, 0, 30)), "Yesterday, 22:00");
  set_language_index(1);
  EXPECT_EQ(text(local(2023, 12, 25, 8, 0), now), "25. Dez. 2023");
  EXPECT_EQ(text(local(2024, 3, 15, 9, 5), now), "Heute, 09:05");
}

TEST(RecentCardText, NamesFolderExtensionAndSubtitle) {
  set_language_index(0);
  struct Case {
    fs::path path;
    std::optional<std::string> time;
    std::string title, folder, extension, subtitle;
  };
  // The subtitle joins folder and time with a comma only when both exist, so a file in the root
  // has just the time. A leading dot starts a name and not an extension, and extensions are put in
  // capitals.
  const Case cases[] = {
      {"/home/u/Pictures/Trip.lumfold", "Today, 09:05", "Trip.lumfold", "Pictures", "LUMFOLD",
       "Pictures, Today, 09:05"},
      {"/home/u/.profile", std::nullopt, ".profile", "u", "", "u"},
      {"/Trip.lumfold", "Yesterday, 23:59", "Trip.lumfold", "", "LUMFOLD", "Yesterday, 23:59"},
      {"/a/photo.Jpeg", std::nullopt, "photo.Jpeg", "a", "JPEG", "a"},
      {"/a/README", std::nullopt, "README", "a", "", "a"},
  };
  for (const Case& c : cases) {
    const RecentCardText t = recent_card_text(c.path, c.time);
    EXPECT_EQ(t.title, c.title) << c.path;
    EXPECT_EQ(t.folder, c.folder) << c.path;
    EXPECT_EQ(t.extension, c.extension) << c.path;
    EXPECT_EQ(t.subtitle, c.subtitle) << c.path;
  }
}

}  // namespace
}  // namespace shell::home
