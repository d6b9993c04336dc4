#pragma once
// Test helpers: a temporary home folder, a child process to run code that
// ends the process or changes process-wide state, and one to kill half-way.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/app_info.h"

namespace shell::testing {

inline const AppInfo& test_app() {
  static const AppInfo app{.short_name = "photo",
                           .display_name = "Orvek Lumenfold",
                           .bundle_id = "app.orvek.photo",
                           .web_address = "https://example.invalid",
                           .server_name = "orvek-photo",
                           .update_stem = "orvek-photo",
                           .logo_svg = "<svg/>",
                           .update_address = nullptr,
                           .support_address = "support@example.invalid"};
  return app;
}

// Keeps the named environment variables as they were and puts them back
// when it goes.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~EnvironmentGuard() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A fresh HOME with XDG_DATA_HOME and VELDRIN_LOG unset, for one test; the
// folder is removed and the variables restored afterwards.
class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lf-shell-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    ::setenv("HOME", root_.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("VELDRIN_LOG");
    set_app(test_app());
  }
  ~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_dir() const { return root_ / ".local/share/app.orvek.photo"; }

 private:
  EnvironmentGuard saved_{"HOME", "XDG_DATA_HOME", "VELDRIN_LOG"};
  std::filesystem::path root_;
};

// The permission bits of a path, not following a link there; 0 when absent.
inline mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct ChildResult {
  int status = 0;  // waitpid status
  std::string stderr_text;
  bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool signalled() const { return WIFSIGNALED(status); }
};

// Runs the function in a forked child whose standard error is captured. A
// child that returns from it exits with status 0.
inline ChildResult run_in_child(const std::function<void()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], 2);
    ::close(pipe_fds[1]);
    body();
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.stderr_text.append(buffer, got);
  ::close(pipe_fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

// Runs the function in a forked child and kills it with SIGKILL as soon as
// `ready` holds (asked every millisecond), as a crash or a power cut would
// stop it. True when the child was killed; false when it ended first or
// `ready` did not hold within `limit`.
inline bool kill_child_when(const std::function<void()>& body, const std::function<bool()>& ready,
                            std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    if (ready()) break;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The regular files in `folder` and its subfolders; none when it is missing.
inline std::vector<std::filesystem::path> files_below(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) found.push_back(it->path());
  return found;
}

// Kills the child `delay` after a file that was not below `folder` when it
// started holds some bytes: in the middle of writing it, or a little later.
inline bool kill_child_mid_write(const std::function<void()>& body, const std::filesystem::path& folder,
                                 std::chrono::milliseconds delay,
                                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const std::vector<std::filesystem::path> before = files_below(folder);
  return kill_child_when(
      body,
      [&] {
        for (const std::filesystem::path& file : files_below(folder)) {
          std::error_code ec;
          if (std::find(before.begin(), before.end(), file) == before.end() &&
              std::filesystem::file_size(file, ec) > 0 && !ec) {
            std::this_thread::sleep_for(delay);
            return true;
          }
        }
        return false;
      },
      limit);
}

}  // namespace shell::testing
