// Quitting a real window application (the quit child) with a real library:
// whichever way it ends, the pending history step reaches the catalog and
// photo.json is written before the process goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"
#include "shell/tests/support.h"

extern char** environ;

namespace shell::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the quit child on a library in a temporary HOME and reads what it left on disk. prepare
// comes before start, and history_rows and store_saved are read after wait_for_end, when the child
// can no longer write.
class QuitTest : public ::testing::Test {
 protected:
  void prepare() {
    package = home.root() / "Trip.lumfold";
    auto catalog = photo_app::library::open_or_create_catalog(package, photo_app::library::testing::kQuickOpen);
    ASSERT_TRUE(catalog.ok());
    // A catalog row is enough here, a.jpg itself is not written: the child waits until its library
    // has an entry and then edits the first one.
    photo_app::library::NewPhoto photo;
    photo.path = (home.root() / "a.jpg").string();
    photo.size = 1000;
    photo.width = 600;
    photo.height = 400;
    photo.format = "Jpeg";
    photo.taken = "2024-05-01T10:00:00";
    photo.meta.settings = photo_app::settings::default_settings();
    ASSERT_TRUE(photo_app::library::insert_photo(*catalog, photo).ok());
    const fs::path data = home.data_dir();
    fs::create_directories(data);
    // The library of the last run, reopened at the start.
    shell::testing::write_file(data / "photo.json", "{\"library\": \"" + package.string() + "\"}");
  }

  pid_t start(const std::string& end) {
    // The whole environment of the child: nothing of the test's own is passed on, HOME leads to
    // the temporary folder and the offscreen platform needs no display.
    std::vector<std::string> env = {"HOME=" + home.root().string(), "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
                                    "LF_TEST_END=" + end};
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so env must not change until the spawn has
    // returned. The null entry marks the end of the list.
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = QUIT_CHILD_PATH;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  bool wait_for_file(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(home.root() / name)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // The exit status, or -1 when the child did not end in time (it is then killed).
  int wait_for_end(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    // A normal end gives its exit code, an end by a signal 128 plus its number: SIGTERM, 15, would
    // give 143. So the tests that expect 0 also fail when a signal ended the child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::int64_t history_rows() {
    auto connection = photo_app::library::testing::connect(package / "catalog.sqlite");
    return photo_app::library::testing::count(*connection, "SELECT count(*) FROM history");
  }

  // The store holds what the child changed in it before it ended.
  bool store_saved() {
    const std::string text = shell::testing::read_file(home.data_dir() / "photo.json");
    // prepare writes a photo.json without this path, so finding it shows that the child saved.
    return text.find((home.root() / "imports").string()) != std::string::npos;
  }

  shell::testing::TempHome home;
  fs::path package;
};

TEST_F(QuitTest, EveryWayOfEndingWritesThePendingStepAndTheStore) {
  for (const char* end : {"ctrl-q", "close", "session"}) {
    SCOPED_TRACE(end);
    prepare();
    const pid_t child = start(end);
    EXPECT_EQ(wait_for_end(child), 0);
    EXPECT_TRUE(fs::exists(home.root() / "edited"));
    EXPECT_EQ(history_rows(), 1);
    EXPECT_TRUE(store_saved());
    // The rounds share one HOME: an old marker would pass for the next child's, and an old catalog
    // would already hold a history row.
    fs::remove(home.root() / "edited");
    fs::remove_all(package);
  }
}

TEST_F(QuitTest, QuitSignalsEndItTheSameWay) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    prepare();
    const pid_t child = start("signal");
    // The marker is written after the edit, so the signal meets a step that is already pending.
    ASSERT_TRUE(wait_for_file("edited"));
    ::kill(child, number);
    EXPECT_EQ(wait_for_end(child), 0) << "the signal is answered by a quit, not by the default end";
    EXPECT_EQ(history_rows(), 1);
    EXPECT_TRUE(store_saved());
    fs::remove(home.root() / "edited");
    fs::remove_all(package);
  }
}

TEST_F(QuitTest, WithoutAQuitThePendingStepIsLost) {
  // What the quit paths guard against: a process that ends where it stands.
  prepare();
  const pid_t child = start("signal");
  ASSERT_TRUE(wait_for_file("edited"));
  ::kill(child, SIGKILL);
  wait_for_end(child);
  EXPECT_EQ(history_rows(), 0);
  EXPECT_FALSE(store_saved());
}

TEST_F(QuitTest, OnlyTheMainWindowClosingEndsTheApplication) {
  prepare();
  const pid_t child = start("settings");
  ASSERT_TRUE(wait_for_file("settings-closed"));
  int status = 0;
  // The 0 means still running, and the child stays unreaped for wait_for_end below.
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "closing another window leaves it running";
  // Then the main window closes while another window is still open.
  EXPECT_EQ(wait_for_end(child), 0);
  EXPECT_EQ(history_rows(), 1);
  EXPECT_TRUE(store_saved());
}

}  // namespace
}  // namespace shell::app
