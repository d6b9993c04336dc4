// Runs the built program itself: the mode is chosen before any UI exists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_record.h"
#include "shell/tests/support.h"

extern char** environ;

namespace {

// A started child. The caller must wait for pid and close stderr_fd; read_all does the closing,
// read_until leaves it open.
struct Started {
  pid_t pid = -1;
  int stderr_fd = -1;
};

// Starts the program with the given arguments, HOME and no display at all.
Started start(const std::vector<std::string>& args, const std::filesystem::path& home, bool offscreen,
          bool close_stdout = false, const std::vector<std::string>& more_env = {}) {
  // The environment is built from nothing, so no display setting of the tester's own session
  // reaches the child.
  std::vector<std::string> env = {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
  if (offscreen) env.push_back("QT_QPA_PLATFORM=offscreen");
  env.insert(env.end(), more_env.begin(), more_env.end());
  // These pointers lead into the strings of env, which must not change until the spawn is done.
  // The list ends with a null pointer, as does argv below.
  std::vector<char*> envp;
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_text = {LUMENFOLD_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The child's standard error goes into this pipe. The parent closes its own write end after the
  // spawn, because a reader sees the end only when no write end is open any more.
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  // An empty standard input: a bridge that reads it meets the end at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (close_stdout) posix_spawn_file_actions_addclose(&actions, 1);
  Started run;
  // posix_spawn returns the error number itself, and 0 on success.
  EXPECT_EQ(posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  run.stderr_fd = pipe_fds[0];
  return run;
}

// Blocks until the child has ended or closed its standard error, then closes fd, so a caller must
// not use it again. Calling it before waitpid keeps a talkative child from hanging on a full pipe.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  ::close(fd);
  return text;
}

// Polls, so that a loaded machine only makes the test slower.
bool wait_for_file(const std::filesystem::path& path) {
  // Only existence is awaited; the file may still be being written when this returns true.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A first argument of --mcp is enough to choose the bridge, whatever follows it.
TEST(Program, BridgeModeWithoutADisplay) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--mcp"}, std::vector<std::string>{"--mcp", "--other", "photo.jpg"}}) {
    shell::testing::TempHome home;
    Started run = start(args, home.root(), false);
    const std::string text = read_all(run.stderr_fd);
    int status = 0;
    ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
    // Standard input ends before any initialisation: the session was never
    // set up, which is status 1, and the bridge says nothing of it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(std::filesystem::exists(home.data_dir())) << "the bridge writes no file";
  }
}

// The mode needs exactly --mcp as the first argument: other case, one dash, a trailing '=' or a
// later position all miss it.
TEST(Program, EverythingElseStartsTheWindowApplication) {
  const std::vector<std::vector<std::string>> cases = {{}, {"--MCP"}, {"-mcp"}, {"--mcp="}, {"photo.jpg", "--mcp"}};
  // Each run has a home of its own, since a second start in a shared home would hand over its
  // files and exit. The homes are held here so that they outlive the runs.
  std::vector<std::unique_ptr<shell::testing::TempHome>> homes;
  std::vector<Started> runs;
  for (const auto& args : cases) {
    homes.push_back(std::make_unique<shell::testing::TempHome>());
    // One of them starts with standard output closed.
    runs.push_back(start(args, homes.back()->root(), true, /*close_stdout=*/args.size() == 1));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].empty() ? "no argument" : cases[i][0]);
    // Only the window application opens a log; the bridge would have ended.
    EXPECT_TRUE(wait_for_file(homes[i]->data_dir() / "logs/app.log"));
    int status = 0;
    // With WNOHANG, 0 means the child has not ended; its pid would mean that it has.
    EXPECT_EQ(::waitpid(runs[i].pid, &status, WNOHANG), 0) << "still running";
    ::kill(runs[i].pid, SIGTERM);
    ::waitpid(runs[i].pid, nullptr, 0);
    ::close(runs[i].stderr_fd);
  }
}

TEST(Program, AWindowApplicationWithoutADisplayLeavesTheCrashNote) {
  shell::testing::TempHome home;
  Started run = start({}, home.root(), false);
  // The text is not needed, but reading it waits for the child and closes the pipe.
  read_all(run.stderr_fd);
  int status = 0;
  ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
  // The child must die by a signal, not return a status.
  EXPECT_TRUE(WIFSIGNALED(status));
  const std::string note = shell::testing::read_file(home.data_dir() / "last-panic.txt");
  // The newline closes the number, so that pid 47 does not match a note from 471. The leading
  // 1.2.1 has to follow what the program writes there.
  EXPECT_EQ(note.rfind("1.2.1 " + std::to_string(run.pid) + "\n", 0), 0u) << note;
  EXPECT_NE(note.find("no Qt platform plugin could be initialized"), std::string::npos) << note;
}

// Reads what the child wrote to standard error until `text` appears or the
// time is up; everything read so far.
std::string read_until(int fd, const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The descriptor was made non-blocking above, because a child that keeps running and stays
  // silent would otherwise hold the read past the deadline.
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The search covers everything gathered, so a text split over two reads is still found.
  while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    char buffer[4096];
    // End of file and "nothing yet" are treated alike, so a child that died early uses up the
    // whole limit.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0)
      seen.append(buffer, static_cast<std::size_t>(got));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Text that came after the match in the same read is returned too, and a later call will not see
  // it again.
  return seen;
}

// Waits for the child and reaps it, so call it once for each pid. Death by a signal counts as in a
// shell: SIGTERM, 15, gives 143.
int exit_status(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Program, ASecondStartHandsItsFilesToTheFirst) {
  shell::testing::TempHome home;
  std::filesystem::create_directories(home.root() / "Pictures");
  const auto photo = home.root() / "shot.png";
  ASSERT_EQ(std::system((std::string(LUMENFOLD_LOGO_PATH) + " 64 '" + photo.string() + "'").c_str()), 0);

  // The log setting matters here, as the test follows the first start through its lines on
  // standard error. Waiting for the painted window makes sure it is up before another one starts.
  Started first = start({}, home.root(), true, false, {"VELDRIN_LOG=info"});
  const std::string started = read_until(first.stderr_fd, "the main window is painted");
  ASSERT_NE(started.find("the main window is painted"), std::string::npos) << started;

  // The bridge never takes part in the handover.
  Started bridge = start({"--mcp"}, home.root(), false);
  read_all(bridge.stderr_fd);
  EXPECT_EQ(exit_status(bridge.pid), 1);

  // It shares the first start's home and, unlike that one, must end by itself.
  Started second = start({photo.string()}, home.root(), true);
  EXPECT_EQ(read_all(second.stderr_fd), "") << "the second start opens nothing and says nothing";
  EXPECT_EQ(exit_status(second.pid), 0);
  const std::string arrived = read_until(first.stderr_fd, "took 1 files from another start");
  EXPECT_NE(arrived.find("took 1 files from another start"), std::string::npos) << arrived;
  // This text covers all the first start wrote since its window was painted, the bridge's run
  // included, so an empty handover from the bridge would show here.
  EXPECT_EQ(arrived.find("took 0"), std::string::npos) << "the bridge handed nothing over";

  // To import the photo the first start made the default library.
  const auto catalog = home.root() / "Pictures" / "Orvek Lumenfold.lumfold" / "catalog.sqlite";
  EXPECT_TRUE(wait_for_file(catalog));
  ::kill(first.pid, SIGTERM);
  // SIGTERM must lead to an orderly end with status 0; being killed by it would give 143.
  EXPECT_EQ(exit_status(first.pid), 0);
  ::close(first.stderr_fd);
}

TEST(AppRecord, FieldsOfTheProgram) {
  const shell::AppInfo& app = app::photo_app_record();
  EXPECT_EQ(app.short_name, "photo");
  EXPECT_EQ(app.display_name, "Orvek Lumenfold");
  EXPECT_EQ(app.bundle_id, "app.orvek.photo");
  EXPECT_EQ(app.server_name, "orvek-photo");
  EXPECT_EQ(app.update_stem, "orvek-photo");
  // The drawing itself is checked through the logo pipeline (logo_test.cpp).
  EXPECT_NE(app.logo_svg.find("<filter"), std::string_view::npos);
  EXPECT_NE(app.logo_svg.find("viewBox=\"0 0 1024 1024\""), std::string_view::npos);
  EXPECT_EQ(app.web_address.substr(0, 8), "https://");
  EXPECT_EQ(app.support_address, LF_SUPPORT_ADDRESS);
  // A null pointer must stop the test here, before the call below goes through it.
  ASSERT_NE(app.update_address, nullptr);
  // The record keeps this text scrambled, so the comparison proves that it comes back as the build
  // set it. An empty setting must come back empty.
  EXPECT_EQ(app.update_address(), LF_UPDATE_ADDRESS);
  ASSERT_NE(app.update_keys, nullptr);
  EXPECT_EQ(app.update_keys(), LF_UPDATE_KEYS);
  ASSERT_NE(app.update_signing_context, nullptr);
  EXPECT_EQ(app.update_signing_context(), LF_UPDATE_CONTEXT);
}

}  // namespace
