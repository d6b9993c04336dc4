/*
 * Checks the note a dying process leaves in last-panic.txt: a version and process id line, a
 * scrambled source place and a message. The text and the scrambling are tested directly. The
 * failures run in child processes, since they end the process, and the parent then reads the file
 * from the temporary home it made before starting the child.
 */
#include "shell/crash_note.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <stdexcept>
#include <thread>

#include "base/check.h"
#include "shell/tests/support.h"

namespace shell {
namespace {

using testing::read_file;
using testing::run_in_child;
using testing::TempHome;

// Splits at newlines without adding an empty line for a final one, but keeps empty lines inside:
// "a\n\nb\n" gives "a", "" and "b". A note without a place therefore still has three lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start != text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST(CrashNote, TextHasVersionPidScrambledPlaceAndMessage) {
  const std::string text = crash_note_text(4242, "shell/run.cpp:12:3", "boom");
  auto lines = lines_of(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], "1.2.1 4242");
  EXPECT_EQ(lines[1], scramble_location("shell/run.cpp:12:3"));
  EXPECT_EQ(lines[2], "boom");
}

TEST(CrashNote, ScrambledPlaceIsLowercaseHexOfTheSameLength) {
  EXPECT_EQ(scramble_location(""), "");
  const std::string place = "photo_app/library/catalog.cpp:120:7";
  const std::string scrambled = scramble_location(place);
  // Two hex digits stand for one byte of the place, so the length in characters doubles.
  ASSERT_EQ(scrambled.size(), place.size() * 2);
  EXPECT_EQ(scrambled.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::string hex_of_place;
  // unsigned char matters: a negative char shifted right by 4 would give a negative index into
  // digits.
  for (unsigned char c : place) {
    static const char digits[] = "0123456789abcdef";
    hex_of_place += digits[c >> 4];
    hex_of_place += digits[c & 15];
  }
  // Guards against output that is merely the place written in hex.
  EXPECT_NE(scrambled, hex_of_place);
  // Every byte after the first is masked by the generator, not by one key:
  // equal bytes at different places give different output.
  const std::string same = scramble_location("aaaa");
  // Compares the digits of the second, third and fourth byte. One equal pair may happen by chance,
  // so the test fails only if all three agree.
  EXPECT_FALSE(same.substr(2, 2) == same.substr(4, 2) && same.substr(4, 2) == same.substr(6, 2));
  // A prefix scrambles to a prefix.
  EXPECT_EQ(scramble_location("photo_app").substr(0, 18), scrambled.substr(0, 18));
}

// One way to die and the note expected from it. has_place tells whether the second line holds a
// place or is empty.
struct Failure {
  const char* name;
  std::function<void()> fail;
  std::string message;
  bool has_place;
};

// A page that may not be touched: writing to it is a real invalid access.
int* forbidden_page() {
  // PROT_NONE makes the address mapped but inaccessible, so the write faults reliably instead of
  // depending on what a made-up address happens to hold.
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return static_cast<int*>(page);
}

// Lets an exception leave the child's code without the test framework
// catching it, as it would leave main.
void run_uncaught(const std::function<void()>& body) noexcept { body(); }

TEST(CrashNote, WrittenByAFailingChildProcess) {
  std::vector<Failure> failures = {
      {"check", [] { base::check(false, "the list is sorted"); }, "the list is sorted", true},
      {"exception", [] { throw std::runtime_error("disk on fire"); }, "disk on fire", false},
      {"text payload", [] { throw "a fixed text"; }, "a fixed text", false},
      {"other payload", [] { throw 42; }, std::string(kNonStringPayload), false},
      {"thread exception", [] { std::thread([] { throw std::logic_error("in a worker"); }).join(); },
       "in a worker", false},
      {"terminate", [] { std::terminate(); }, std::string(kNonStringPayload), false},
      {"segfault", [] { *static_cast<volatile int*>(forbidden_page()) = 1; }, "fatal signal SIGSEGV (invalid memory access)", false},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    TempHome home;
    // The note handler is installed inside the child, so the test process keeps its own handlers
    // and each failure starts from a fresh install.
    auto child = run_in_child([&] {
      install_crash_note();
      run_uncaught(failure.fail);
    });
    // The child must still die from a signal after writing its note; a handler that exited
    // normally would hide the crash from whoever started the process.
    EXPECT_TRUE(child.signalled());
    EXPECT_EQ(child.stderr_text, "") << "the standard failure message is not printed";
    auto lines = lines_of(read_file(home.data_dir() / "last-panic.txt"));
    ASSERT_EQ(lines.size(), 3u);
    // Compares the version prefix alone, as the child's process id is not at hand here.
    EXPECT_EQ(lines[0].rfind("1.2.1 ", 0), 0u);
    EXPECT_EQ(lines[2], failure.message);
    // The line count above holds in either case, so a missing place must leave an empty line
    // rather than drop it. Of these failures, just the failed check brings a source location.
    EXPECT_EQ(lines[1].empty(), !failure.has_place);
  }
}

// Four threads fail the same check at once: one whole note, with its place.
TEST(CrashNote, CheckFailureRecordsItsPlaceOnceAcrossThreads) {
  TempHome home;
  const std::vector<std::string> messages = {"first", "second failure", "third", "the fourth one"};
  // Taken once and shared by the four threads, so the expected place is the same whichever of them
  // gets to write.
  const std::source_location where = std::source_location::current();
  run_in_child([&] {
    install_crash_note();
    std::vector<std::thread> threads;
    for (const std::string& message : messages)
      threads.emplace_back([&] { base::check_failed(message, where); });
    for (auto& thread : threads) thread.join();
  });
  auto lines = lines_of(read_file(home.data_dir() / "last-panic.txt"));
  // A second note appended to the first would give six lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], scramble_location(std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" +
                                        std::to_string(where.column())));
  // Which thread wins is not fixed, so any one of the messages will do, but it must be complete: a
  // blend of two would match none.
  EXPECT_NE(std::find(messages.begin(), messages.end(), lines[2]), messages.end()) << lines[2];
}

TEST(CrashNote, ReplacesAnEarlierNote) {
  TempHome home;
  // Longer than the new note and with extra newlines, so overwriting without truncating would
  // leave a tail and raise the line count.
  testing::write_file(home.data_dir() / "last-panic.txt", "an old note that is much longer than the new one\n\n\n");
  write_last_panic("", "new");
  auto lines = lines_of(read_file(home.data_dir() / "last-panic.txt"));
  ASSERT_EQ(lines.size(), 3u);
  // write_last_panic is called in this process, so here the id can be compared in full.
  EXPECT_EQ(lines[0], "1.2.1 " + std::to_string(::getpid()));
  EXPECT_EQ(lines[2], "new");
}

}  // namespace
}  // namespace shell
