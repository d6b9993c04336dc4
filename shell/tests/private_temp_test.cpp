/*
 * Checks where private temporary folders are made and which leftover update folders are cleared
 * away. The first fixture points the temporary folder at a test home and unsets the runtime
 * folder; the second builds on it and adds a folder of entries with chosen ages. The tests set up
 * real modes, owners, links and times on disk, then look at which folder is chosen or what
 * survives the cleaning.
 */
#include "shell/private_temp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "shell/stale_update_folders.h"
#include "shell/tests/support.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

using testing::mode_of;

// The system's temporary folder is the test's home, and there is no runtime
// folder, so nothing is left behind in the real ones.
class PrivateTempTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the old values are already saved and home exists
  // when the variables change.
  PrivateTempTest() {
    ::setenv("TMPDIR", home.root().c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  fs::path root() const { return home.root(); }

  // Must stay declared before home: it is then constructed before TempHome and destroyed after it,
  // so the variables are restored last.
  testing::EnvironmentGuard saved{"TMPDIR", "XDG_RUNTIME_DIR"};
  testing::TempHome home;
};

TEST_F(PrivateTempTest, InsideTheRuntimeFolderWhenItIsOurs) {
  const fs::path runtime = root() / "run";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), 0700);
  // The arguments are the runtime folder, the fallback parent and the name to create.
  auto folder = private_temp_dir_in(runtime.string(), root(), "app.orvek.photo");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_EQ(*folder, runtime / "app.orvek.photo");
  EXPECT_EQ(mode_of(*folder), 0700u);
  // In a good runtime folder the name is fixed, with no random ending, so an existing folder is
  // reused.
  EXPECT_EQ(*private_temp_dir_in(runtime.string(), root(), "app.orvek.photo"), *folder) << "the same folder again";

  // One of ours that someone widened is narrowed again.
  ::chmod(folder->c_str(), 0755);
  ASSERT_TRUE(private_temp_dir_in(runtime.string(), root(), "app.orvek.photo").ok());
  EXPECT_EQ(mode_of(*folder), 0700u);
}

TEST_F(PrivateTempTest, ElseAFreshFolderMadeWithMkdtemp) {
  const fs::path open_runtime = root() / "open";
  fs::create_directory(open_runtime);
  ::chmod(open_runtime.c_str(), 0755);
  // Three runtime folders that must be turned down: none at all, a relative path, and one whose
  // mode 0755 lets others in. Each leads to a new folder directly under the fallback parent.
  for (std::string runtime : {std::string(), std::string("relative/run"), open_runtime.string()}) {
    auto folder = private_temp_dir_in(runtime, root(), "app.orvek.photo");
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    EXPECT_EQ(folder->parent_path(), root()) << runtime;
    // rfind with position 0 looks only at the start, so this is a prefix test; what follows the
    // dash differs from call to call.
    EXPECT_EQ(folder->filename().string().rfind("app.orvek.photo-", 0), 0u);
    EXPECT_EQ(mode_of(*folder), 0700u);
  }
}

TEST_F(PrivateTempTest, APlantedLinkIsRefused) {
  const fs::path runtime = root() / "run";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), 0700);
  // The link's target is a real folder, so a check that followed the link would find a directory
  // and might accept it.
  fs::create_directory(root() / "elsewhere");
  fs::create_directory_symlink(root() / "elsewhere", runtime / "app.orvek.photo");
  EXPECT_FALSE(check_private_folder(runtime / "app.orvek.photo").ok());
  auto folder = private_temp_dir_in(runtime.string(), root(), "app.orvek.photo");
  ASSERT_TRUE(folder.ok());
  EXPECT_NE(*folder, runtime / "app.orvek.photo") << "the link is not used";
  EXPECT_EQ(folder->parent_path(), root());
}

TEST_F(PrivateTempTest, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const fs::path theirs = root() / "theirs";
  fs::create_directory(theirs);
  ::chmod(theirs.c_str(), 0700);
  // The mode is already 0700, so the owner is the only thing left to refuse. Only root may give a
  // folder away, hence the skip above.
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(check_private_folder(theirs).ok());
}

TEST_F(PrivateTempTest, TheProcessFolderIsKeptWhileItLasts) {
  auto first = private_temp_dir();
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(first->parent_path(), root());
  EXPECT_EQ(mode_of(*first), 0700u);
  // With no runtime folder each creation gets a new random name, so equal paths show that the
  // process remembers its folder.
  EXPECT_EQ(*private_temp_dir(), *first);
  // The remembered path now points at nothing, and the next call has to notice that instead of
  // returning it.
  fs::remove(*first);
  auto second = private_temp_dir();
  ASSERT_TRUE(second.ok());
  EXPECT_NE(*second, *first) << "a new one when a cleaner removed it";

  const fs::path runtime = root() / "run";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  // The second folder still exists, yet a usable runtime folder takes precedence over the
  // remembered one.
  EXPECT_EQ(*private_temp_dir(), runtime / "app.orvek.photo");
}

// Entries are dated and cleaned against the same stored now, so ages are exact however slowly a
// test runs.
class StaleUpdateFolders : public PrivateTempTest {
 protected:
  void SetUp() override {
    folder = root() / "private";
    fs::create_directory(folder);
  }

  // An entry dated `age` before now.
  fs::path aged(const std::string& name, std::chrono::seconds age, bool as_folder = true) {
    // May be called again for a folder that exists: create_directory then changes nothing and only
    // the times are set anew.
    const fs::path path = folder / name;
    if (as_folder)
      fs::create_directory(path);
    else
      std::ofstream(path) << "x";
    // A negative age gives a time in the future.
    const auto when = now - age;
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    struct timespec times[2];
    // Splits the nanosecond count into seconds and rest: 1500000000 becomes 1 s and 500000000 ns.
    // Access and modification time get the same value.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(since_epoch / 1000000000);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(since_epoch % 1000000000);
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    return path;
  }

  void run() { remove_stale_update_folders(folder, "orvek-photo", now); }

  fs::path folder;
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

// Hex digits count in either case, but there must be exactly sixteen. In the last name the
// accented letter is two bytes, so the length of sixteen is right and only the digit check rejects
// it.
TEST_F(StaleUpdateFolders, NamesAreTheStemThenSixteenHexDigits) {
  struct Case {
    const char* name;
    bool matches;
  } cases[] = {
      {"orvek-photo-update-0123456789abcdef", true},  {"orvek-photo-update-0123456789ABCDEF", true},
      {"orvek-photo-update-0123456789abcde", false},  {"orvek-photo-update-0123456789abcdef0", false},
      {"orvek-photo-update-0123456789abcdeg", false}, {"orvek-photo-updates-0123456789abcdef", false},
      {"other-update-0123456789abcdef", false},       {"orvek-photo-update-0123456789abcd\xC3\xA9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_update_folder_name(c.name, "orvek-photo"), c.matches) << c.name;
}

TEST_F(StaleUpdateFolders, OnlyOldFoldersOfOursGo) {
  using namespace std::chrono_literals;
  // 11 minutes is old enough to go, while the 9-minute folder below must stay.
  const fs::path old_upper = aged("orvek-photo-update-0123456789ABCDEF", 11min);
  fs::create_directories(old_upper / "inner" / "deeper");
  std::ofstream(old_upper / "inner" / "file") << "data";
  // Creating entries inside a folder renews its modification time, so both levels are dated again
  // once the content is complete.
  aged("orvek-photo-update-0123456789ABCDEF/inner", 11min);
  aged("orvek-photo-update-0123456789ABCDEF", 11min);
  const fs::path fresh = aged("orvek-photo-update-0000000000000001", 9min);
  const fs::path future = aged("orvek-photo-update-0000000000000002", -1h);
  // Name and age both fit here, but it is a regular file, and only folders are removed.
  const fs::path file = aged("orvek-photo-update-0000000000000003", 1h, false);
  // This name has fifteen digits and the next one seventeen, one off on either side.
  const fs::path short_name = aged("orvek-photo-update-000000000000004", 1h);
  const fs::path long_name = aged("orvek-photo-update-00000000000000005", 1h);
  const fs::path not_hex = aged("orvek-photo-update-000000000000000g", 1h);
  run();
  EXPECT_FALSE(fs::exists(old_upper));
  for (const fs::path& kept : {fresh, future, file, short_name, long_name, not_hex})
    EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST_F(StaleUpdateFolders, LinksAreRemovedNeverFollowed) {
  using namespace std::chrono_literals;
  const fs::path outside = root() / "outside";
  fs::create_directories(outside / "keep");
  std::ofstream(outside / "keep" / "precious") << "mine";

  // A link in the name's place is not a folder of ours.
  fs::create_directory_symlink(outside, folder / "orvek-photo-update-aaaaaaaaaaaaaaaa");
  // Links inside an old folder go themselves; what they point at stays.
  const fs::path work = folder / "orvek-photo-update-bbbbbbbbbbbbbbbb";
  fs::create_directories(work / "sub");
  fs::create_directory_symlink(outside, work / "to-outside");
  fs::create_symlink(outside / "keep" / "precious", work / "sub" / "to-file");
  // Dated last, because adding the links has just renewed both folders.
  aged("orvek-photo-update-bbbbbbbbbbbbbbbb/sub", 1h);
  aged("orvek-photo-update-bbbbbbbbbbbbbbbb", 1h);
  run();

  EXPECT_TRUE(fs::is_symlink(folder / "orvek-photo-update-aaaaaaaaaaaaaaaa"));
  EXPECT_FALSE(fs::exists(work));
  // Deleting through either link would have taken this file, so its text shows that only the links
  // went.
  EXPECT_EQ(testing::read_file(outside / "keep" / "precious"), "mine");
}

// There is no result to compare; the test passes if neither call throws or crashes.
TEST_F(StaleUpdateFolders, AMissingFolderIsNoError) {
  remove_stale_update_folders(root() / "absent", "orvek-photo", now);
  remove_stale_update_folders();
}

}  // namespace
}  // namespace shell
