/*
 * Tests the logger from parsing its level to the lines that reach standard error and logs/app.log.
 * Where records are really written, a child process sets the environment, calls init_logging and
 * logs, so neither the settings nor the logger's state carries over to the next test. The parent
 * then examines the captured standard error and the log file.
 */
#include "shell/log.h"

#include <gtest/gtest.h>

#include <regex>

#include "shell/tests/support.h"

namespace shell::log {
namespace {

using shell::testing::read_file;
using shell::testing::run_in_child;
using shell::testing::TempHome;

// Levels run from 1 for error to 5 for trace. Anything unrecognised gives 2, the same as "warn";
// spaces are not trimmed, so " info" is 2 and not 3.
TEST(LogLevel, ParsedFromTheWholeValueIgnoringCase) {
  struct Case {
    const char* value;
    int level;
  } cases[] = {
      {nullptr, 2}, {"", 2},      {"off", 2},   {" info", 2}, {"info ", 2}, {"WARNING", 2}, {"error", 1},
      {"warn", 2},  {"Info", 3},  {"DEBUG", 4}, {"trace", 5}, {"TrAcE", 5}, {"\xff", 2},
  };
  // Streaming a null char pointer is not allowed, hence the substitute text.
  for (const auto& c : cases) EXPECT_EQ(parse_log_level(c.value), c.level) << (c.value ? c.value : "(unset)");
}

// A record passes when its level number is at most max: with 2, Warn passes and Info (3) does not,
// and 0 stops even Error. For curl and nghttp2 targets, Debug and Trace are dropped whatever max
// is. The name must match whole or up to "::", so "curly" is not affected.
TEST(LogFilter, LevelAndHttpClientTargets) {
  struct Case {
    Level level;
    const char* target;
    int max;
    bool passes;
  } cases[] = {
      {Level::Info, "shell::ai", 2, false},
      {Level::Warn, "shell::quit_guard::mac", 2, true},
      {Level::Error, "shell::run", 1, true},
      {Level::Warn, "shell::run", 1, false},
      {Level::Trace, "doc::jobs", 5, true},
      {Level::Debug, "curl", 5, false},
      {Level::Debug, "curl::http", 5, false},
      {Level::Info, "curl", 5, true},
      {Level::Trace, "nghttp2", 5, false},
      {Level::Debug, "curly", 5, true},
      {Level::Error, "anything", 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(passes(c.level, c.target, c.max), c.passes) << c.target << " " << static_cast<int>(c.level);
}

// Runs init_logging in a child with VELDRIN_LOG set (or unset), logs the
// records and returns what reached standard error.
template <class Records>
shell::testing::ChildResult log_in_child(const char* level, Records records) {
  return run_in_child([&] {
    // The variable has to be set before init_logging, which reads the level from it and keeps that
    // level from then on.
    if (level)
      ::setenv("VELDRIN_LOG", level, 1);
    else
      ::unsetenv("VELDRIN_LOG");
    init_logging();
    records();
  });
}

TEST(Logger, NothingPassesBeforeInit) {
  // Error is the most severe level, so if it is dropped, nothing gets through before init_logging.
  auto child = run_in_child([] { error("shell::run", "too early"); });
  EXPECT_EQ(child.stderr_text, "");
}

TEST(Logger, WritesToStandardErrorAndTheLogFileWithTime) {
  TempHome home;
  auto child = log_in_child(nullptr, [] {
    info("shell::ai", "dropped at the default level");
    warn("shell::quit_guard::mac", "kept");
    error("shell::run", "startup failed");
  });
  ASSERT_TRUE(child.exited(0));
  EXPECT_EQ(child.stderr_text, "[WARN shell::quit_guard::mac] kept\n[ERROR shell::run] startup failed\n");
  std::string file = read_file(home.data_dir() / "logs/app.log");
  // The two literals join into one pattern, and regex_match must cover the whole file, so an extra
  // line would fail. Only the file's lines carry a time.
  std::regex expected(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[WARN shell::quit_guard::mac\] kept\n)"
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[ERROR shell::run\] startup failed\n)");
  EXPECT_TRUE(std::regex_match(file, expected)) << file;
}

TEST(Logger, LevelFromEnvironmentAndKeptOnSecondInit) {
  TempHome home;
  auto child = log_in_child("debug", [] {
    debug("shell::ai", "one");
    trace("shell::ai", "hidden");
    ::setenv("VELDRIN_LOG", "error", 1);
    // Had this second call taken "error", the record "two" would vanish; had it added another
    // output, lines would appear twice.
    init_logging();
    debug("shell::ai", "two");
  });
  EXPECT_EQ(child.stderr_text, "[DEBUG shell::ai] one\n[DEBUG shell::ai] two\n");
}

// 1048576 bytes is exactly 1 MiB and is still appended to; one byte more makes init_logging move
// the file to app.1.log, replacing the older one there.
TEST(Logger, RotatesOnlyAFileOverOneMebibyte) {
  for (std::size_t size : {std::size_t{1048576}, std::size_t{1048577}}) {
    TempHome home;
    const auto logs = home.data_dir() / "logs";
    shell::testing::write_file(logs / "app.log", std::string(size, 'x'));
    shell::testing::write_file(logs / "app.1.log", "older");
    auto child = log_in_child("info", [] { info("shell::run", "started"); });
    ASSERT_TRUE(child.exited(0));
    const std::string current = read_file(logs / "app.log");
    if (size == 1048576) {
      // The sample line serves only for its length, as the time always takes 19 characters.
      EXPECT_EQ(current.size(), size + std::string("2024-03-07 09:05:41 [INFO shell::run] started\n").size());
      EXPECT_EQ(read_file(logs / "app.1.log"), "older");
    } else {
      EXPECT_EQ(read_file(logs / "app.1.log").size(), size);
      EXPECT_EQ(current.substr(19), " [INFO shell::run] started\n");
    }
  }
}

TEST(Logger, WithoutAHomeOnlyStandardErrorRemains) {
  // Ignoring HOME is not possible for root's user database, so point the data
  // folder at a place that cannot be created.
  TempHome home;
  // No folder can be created beneath a regular file, so opening the log file must fail while
  // standard error goes on working.
  shell::testing::write_file(home.root() / "blocker", "a file, not a folder");
  auto child = run_in_child([&] {
    ::setenv("XDG_DATA_HOME", (home.root() / "blocker").c_str(), 1);
    init_logging();
    error("shell::run", "still written");
  });
  EXPECT_EQ(child.stderr_text, "[ERROR shell::run] still written\n");
}

TEST(Logger, LinesOfManyThreadsNeverInterleave) {
  TempHome home;
  auto child = log_in_child("info", [] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([t] {
        // Each thread repeats one letter 100 times, so a mixed line would show two letters.
        for (int i = 0; i < 200; ++i) info("doc::jobs", std::string(100, static_cast<char>('a' + t)));
      });
    for (auto& thread : threads) thread.join();
  });
  std::istringstream file(read_file(home.data_dir() / "logs/app.log"));
  std::string line;
  int lines = 0;
  while (std::getline(file, line)) {
    ++lines;
    // 19 characters of time and a space make 20, the level and target take 17 and the message 100:
    // 137 in all.
    ASSERT_EQ(line.size(), 20 + std::string("[INFO doc::jobs] ").size() + 100) << line;
    // Searches the last 100 characters for one that differs from the final one.
    EXPECT_EQ(line.find_first_not_of(line.back(), line.size() - 100), std::string::npos);
  }
  // 8 threads times 200 records; at 138 bytes a line the file stays far below the rotation size.
  EXPECT_EQ(lines, 1600);
}

}  // namespace
}  // namespace shell::log
