// Starts the real program on an X display (a private Xvfb server when none is
// given) and times, from the moment the process is spawned:
//  - until the main window reports its first paint, each start with an empty
//    data folder; the first start of the run is reported apart ("cold": the
//    program and its libraries not yet read in this run);
//  - a second start's handover: from spawning it until the running instance
//    reports that it took the path.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string g_display;
// Stays -1 when the display was given, and then stop_xvfb has nothing to end.
pid_t g_xvfb = -1;

void stop_xvfb() {
  if (g_xvfb > 0) {
    ::kill(g_xvfb, SIGTERM);
    ::waitpid(g_xvfb, nullptr, 0);
  }
}

// Settles the display on the first call and caches it: a non-empty DISPLAY wins, otherwise Xvfb is
// started. With -displayfd the server picks a free number and writes it once it is ready, so
// reading that line also waits for the server. The line "99" becomes ":99".
const std::string& display() {
  if (!g_display.empty()) return g_display;
  if (const char* given = std::getenv("DISPLAY"); given != nullptr && given[0] != '\0') return g_display = given;
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 3 in the server is the pipe's write end and must match the number passed after
  // -displayfd.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "/usr/bin/Xvfb";
  char screen_flag[] = "-screen", screen_number[] = "0", size[] = "1920x1080x24", fd_flag[] = "-displayfd", fd[] = "3";
  char* argv[] = {program, screen_flag, screen_number, size, fd_flag, fd, nullptr};
  if (posix_spawn(&g_xvfb, program, &actions, nullptr, argv, environ) != 0) throw std::runtime_error("no Xvfb");
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  std::atexit(stop_xvfb);
  return g_display = ":" + number;
}

// The read end of the child's stderr pipe comes with the process id; whoever spawns must reap the
// one and close the other.
struct Child {
  pid_t pid = -1;
  int err = -1;
};

// mkdtemp replaces the X's in place, so the pattern holds the real path afterwards. The caller
// removes the folder.
fs::path fresh_home() {
  std::string pattern = (fs::temp_directory_path() / "lf-app-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return pattern;
}

// Starts the program with only the four variables below, so the rest of the benchmark's own
// environment cannot affect it.
Child spawn(const fs::path& home, const std::vector<std::string>& args) {
  std::vector<std::string> env = {"HOME=" + home.string(), "PATH=/usr/bin:/bin", "DISPLAY=" + display(),
                                  "VELDRIN_LOG=info"};
  // These pointers lead into the strings of env, as those of argv do into text. Both vectors must
  // be complete before this and outlive the spawn call.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> text = {LUMENFOLD_PATH};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the new program; the copy made on descriptor 2 does
  // not inherit the flag and stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // Since the parent has closed its write end, a read returns 0 once the child is gone, and
  // wait_for notices an early exit.
  child.err = fds[0];
  return child;
}

// Reads the child's standard error until the text appears at or after
// `from` in what was read so far; its place, or none at the stream's end.
std::optional<std::size_t> wait_for(Child& child, const std::string& text, std::string& seen, std::size_t from = 0) {
  char buffer[4096];
  for (;;) {
    // Searching comes before reading because the text may have arrived with an earlier chunk. All
    // output is kept in one string, so a text split over two reads is still found.
    if (const std::size_t at = seen.find(text, from); at != std::string::npos) return at;
    pollfd entry{child.err, POLLIN, 0};
    // The 30 seconds limit each wait for more output, not the whole search; running out gives none
    // as well.
    if (::poll(&entry, 1, 30000) <= 0) return std::nullopt;
    const ssize_t got = ::read(child.err, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
}

// Waiting for the exit leaves no zombie and lets the caller remove the home folder after the
// process has stopped.
void end(Child& child) {
  ::kill(child.pid, SIGTERM);
  ::waitpid(child.pid, nullptr, 0);
  ::close(child.err);
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_StartToFirstPaint(benchmark::State& state) {
  double first = -1;
  for (auto _ : state) {
    const fs::path home = fresh_home();
    const auto start = Clock::now();
    Child child = spawn(home, {});
    std::string seen;
    const bool painted = wait_for(child, "the main window is painted", seen).has_value();
    // Taken before the shutdown and the folder's removal, so neither counts.
    const auto took = Clock::now() - start;
    end(child);
    fs::remove_all(home);
    if (!painted) {
      state.SkipWithError(("no first paint: " + seen).c_str());
      break;
    }
    // The -1 means nothing measured yet, so later starts leave the value alone.
    if (first < 0) first = milliseconds(took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  state.counters["cold_ms"] = first;
}
// Manual time, because the loop body also makes the folder and ends the program.
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// One instance runs throughout, and each iteration starts another with the same home and the
// photo's path. The arrival is read from the first one's log, not the second's.
void BM_HandoverToArrival(benchmark::State& state) {
  const fs::path home = fresh_home();
  const fs::path photo = home / "shot.png";
  if (std::system((std::string(LUMENFOLD_LOGO_PATH) + " 64 '" + photo.string() + "'").c_str()) != 0) {
    state.SkipWithError("no photo");
    return;
  }
  Child first = spawn(home, {});
  std::string seen;
  if (!wait_for(first, "the main window is painted", seen)) {
    state.SkipWithError("the first start did not paint");
    end(first);
    return;
  }
  const std::string marker = "took 1 files from another start";
  // The marker is the same in each round, so a search must begin after what was already matched or
  // an old line would end the new wait at once.
  std::size_t from = seen.size();
  for (auto _ : state) {
    const auto start = Clock::now();
    Child second = spawn(home, {photo.string()});
    const auto at = wait_for(first, marker, seen, from);
    const auto took = Clock::now() - start;
    ::waitpid(second.pid, nullptr, 0);
    ::close(second.err);
    if (!at) {
      state.SkipWithError("the path did not arrive");
      break;
    }
    // The marker has 31 characters: a match at 500 moves the next search to 531.
    from = *at + marker.size();
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  end(first);
  fs::remove_all(home);
}
BENCHMARK(BM_HandoverToArrival)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
