/*
 * Checks atomic replacement through real files in a temporary home: the temporary names, the
 * resulting bytes and mode, and what stays in the folder afterwards. Most tests list the folder
 * after writing, because a forgotten temporary file would show up there as an extra entry. Some
 * change process-wide state, such as the umask, the current folder or the file-size limit, and put
 * it back afterwards.
 */
#include "shell/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "json/writer.h"
#include "shell/tests/support.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempHome;

// Sorted, because directory_iterator gives no fixed order and the callers compare whole lists. Dot
// files are listed too, which is how a leftover temporary would be noticed.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TemporaryName, NamesTheTargetProcessAndCounter) {
  EXPECT_EQ(temporary_name("photo.jpg", 812, 5), ".photo.jpg.812-5.part");
  // The byte FF cannot occur in UTF-8, so it comes out as the three-byte replacement character EF
  // BF BD.
  EXPECT_EQ(temporary_name("bad\xff.jpg", 1, 2), ".bad\xEF\xBF\xBD.jpg.1-2.part");
  EXPECT_EQ(temporary_name("", 1, 2), "..1-2.part");
}

TEST(TemporaryName, LongNamesAreShortenedAtACharacterBoundary) {
  std::string name;
  while (name.size() < 250) name += "\xC3\xA9";  // é, two bytes each
  name += ".jpg";
  // The name has 254 bytes. The leading dot and the 34-byte ending take 35, so at most 220 bytes
  // of it fit into 255. Both numbers are long on purpose, the counter being the largest 64-bit
  // value.
  const std::string temp = temporary_name(name, 4194304, 18446744073709551615ull);
  EXPECT_LE(temp.size(), 255u);
  EXPECT_TRUE(json::is_valid_utf8(temp));
  EXPECT_TRUE(temp.ends_with(".4194304-18446744073709551615.part"));
}

TEST(WriteAtomically, EmptyAndReplacedTargets) {
  TempHome home;
  const fs::path target = home.root() / "photo.jpg";
  ASSERT_TRUE(write_atomically(target, std::string_view()).ok());
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(read_file(target), "");

  ::chmod(target.c_str(), 0600);
  // The expected 0644 depends on the mask, so it is pinned here: 022 clears the write bits of
  // group and others. The target was set to 0600 just before, so a mode copied from it would show.
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(write_atomically(target, std::string_view("new bytes")).ok());
  ::umask(old_mask);
  EXPECT_EQ(read_file(target), "new bytes");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "the new file's own mode, not the old one's";
  EXPECT_EQ(entries(home.root()), std::vector<std::string>{"photo.jpg"});

  ASSERT_TRUE(write_atomically(target, std::string_view("durable"), {.durable = true}).ok());
  EXPECT_EQ(read_file(target), "durable");
}

TEST(WriteAtomically, SkipsTemporaryNamesLeftBehind) {
  TempHome home;
  const fs::path target = home.root() / "a.xmp";
  // The planted names must begin at the number the next write will try and carry this process's
  // id, or the write would find a free name at once and prove nothing.
  const std::uint64_t next = next_temporary_counter();
  for (std::uint64_t c = next; c < next + 3; ++c)
    testing::write_file(home.root() / temporary_name("a.xmp", ::getpid(), c), "left over");
  ASSERT_TRUE(write_atomically(target, std::string_view("packet")).ok());
  EXPECT_EQ(read_file(target), "packet");
  // Three leftovers and the target: the write used another name and renamed that file away.
  EXPECT_EQ(entries(home.root()).size(), 4u);
  EXPECT_EQ(read_file(home.root() / temporary_name("a.xmp", ::getpid(), next)), "left over");
}

TEST(WriteAtomically, GivesUpAfterAThousandTakenNames) {
  TempHome home;
  const fs::path target = home.root() / "t";
  const std::uint64_t next = next_temporary_counter();
  // Takes the counters next to next + 999. One try more would find next + 1000 free and the write
  // would succeed, so this pins the number of tries.
  for (std::uint64_t c = next; c < next + 1000; ++c)
    testing::write_file(home.root() / temporary_name("t", ::getpid(), c), "");
  auto result = write_atomically(target, std::string_view("x"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "no free temporary name");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(entries(home.root()).size(), 1000u);
}

TEST(WriteAtomically, BareNameLandsInTheCurrentFolder) {
  TempHome home;
  const fs::path before = fs::current_path();
  fs::current_path(home.root());
  // "bare.txt" has an empty parent path. The current folder is put back before the assertions,
  // since a failing ASSERT leaves the test at once.
  auto result = write_atomically("bare.txt", std::string_view("here"));
  fs::current_path(before);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(read_file(home.root() / "bare.txt"), "here");
}

TEST(WriteAtomically, LongTargetNames) {
  TempHome home;
  std::string name(251, 'n');
  name += ".jpg";  // 255 bytes, the longest name there is
  // The target already fills the limit, so a temporary name that merely added its dot and ending
  // would be refused by the file system.
  ASSERT_TRUE(write_atomically(home.root() / name, std::string_view("long")).ok());
  EXPECT_EQ(read_file(home.root() / name), "long");
  EXPECT_EQ(entries(home.root()).size(), 1u);
}

TEST(WriteAtomically, FailuresLeaveTheTargetAndNoTemporaryFile) {
  TempHome home;
  // Missing folder: the creation fails and nothing is made.
  auto missing = write_atomically(home.root() / "nowhere/x.jpg", std::string_view("x"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ENOENT);

  // A folder in the target's place: the rename fails.
  fs::create_directories(home.root() / "taken.jpg/inside");
  // A regular file cannot be renamed over a folder, so this fails after the temporary file was
  // written. The listing below shows that it was cleaned up.
  auto refused = write_atomically(home.root() / "taken.jpg", std::string_view("x"));
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().code, 0);
  EXPECT_TRUE(fs::is_directory(home.root() / "taken.jpg/inside"));
  EXPECT_EQ(entries(home.root()), std::vector<std::string>{"taken.jpg"});

  // A write that fails half way (the file-size limit) keeps the old target.
  const fs::path target = home.root() / "big.tif";
  testing::write_file(target, "old");
  struct rlimit old_limit {};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, it lets
  // the write return EFBIG instead.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Lowers the soft limit alone; the hard limit stays, so the old value can be restored without
  // privileges.
  small.rlim_cur = 65536;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // 1 MiB against a limit of 64 KiB: the first part can be written before the error comes.
  auto failed = write_atomically(target, std::string(1 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, EFBIG);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(entries(home.root()), (std::vector<std::string>{"big.tif", "taken.jpg"}));
}

TEST(WriteAtomically, WritersOfOneTargetBothSucceed) {
  TempHome home;
  const fs::path target = home.root() / "shared.pdf";
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      // Each thread writes its own letter, so four threads make 200 replacements of one target and
      // the content tells who wrote it.
      for (int i = 0; i < 50; ++i) EXPECT_TRUE(write_atomically(target, std::string(1000, char('a' + w))).ok());
    });
  for (auto& writer : writers) writer.join();
  const std::string last = read_file(target);
  ASSERT_EQ(last.size(), 1000u);
  // Any writer may come last, but its 1000 bytes must be of one letter; a mixture would mean two
  // writers shared a file.
  EXPECT_EQ(last, std::string(1000, last[0]));
  EXPECT_EQ(entries(home.root()), std::vector<std::string>{"shared.pdf"});
}

}  // namespace
}  // namespace shell
