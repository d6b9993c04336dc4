/*
 * Filters records by level and target, then writes those that pass to stderr and to the open log
 * file. init_logging sets the file and the level; until it has run, the level of 0 stops every
 * record. The level is an atomic that enabled reads without a lock, while the mutex covers the
 * file descriptor and the writes to it.
 */
#include "shell/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "shell/data_dir.h"
#include "shell/write_fully.h"

namespace shell::log {
namespace {

// Indexed by the Level number, 1 to 5; the empty entry 0 is never matched, as parse_log_level
// starts its search at 1.
constexpr const char* kLevelNames[] = {"", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
constexpr std::uintmax_t kRotateAbove = 1024 * 1024;

// The HTTP client (libcurl) and its HTTP/2 companion log through these
// targets; their own records are never more detailed than info.
constexpr std::string_view kHttpClientTargets[] = {"curl", "nghttp2"};

struct Logger {
  std::mutex lock;
  int file = -1;
};

Logger g_logger;
std::atomic<int> g_max_level{0};
std::atomic<bool> g_installed{false};

// "curl" and "curl::multi" match, "curly" does not: the root has to be the whole target or be
// followed by "::".
bool is_http_client_target(std::string_view target) {
  for (std::string_view root : kHttpClientTargets) {
    if (target == root) return true;
    if (target.size() > root.size() + 1 && target.substr(0, root.size()) == root &&
        target.substr(root.size(), 2) == "::")
      return true;
  }
  return false;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

int open_log_file() {
  auto logs = logs_dir();
  if (!logs) return -1;
  std::error_code error;
  std::filesystem::create_directories(*logs, error);
  if (error) return -1;
  const std::filesystem::path log_path = *logs / "app.log";
  // Rotation happens only here, once per start.
  struct stat info {};
  // A file of exactly 1 MiB stays. The rename replaces an earlier app.1.log, so one old file is
  // kept.
  if (::stat(log_path.c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kRotateAbove)
    ::rename(log_path.c_str(), (*logs / "app.1.log").c_str());
  return ::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

}  // namespace

int parse_log_level(const char* value) {
  if (value == nullptr) return 2;
  std::string_view text(value);
  for (int level = 1; level <= 5; ++level)
    if (equals_ignoring_ascii_case(text, kLevelNames[level])) return level;
  return 2;
}

void init_logging() {
  const int level = parse_log_level(std::getenv("VELDRIN_LOG"));
  {
    std::lock_guard guard(g_logger.lock);
    const int file = open_log_file();
    if (g_logger.file >= 0) ::close(g_logger.file);
    // When the new file could not be opened this is -1, and records then go to stderr alone.
    g_logger.file = file;
  }
  bool expected = false;
  // Stored after the file is set, so the first record to pass already finds it there.
  if (g_installed.compare_exchange_strong(expected, true)) g_max_level.store(level, std::memory_order_relaxed);
}

bool passes(Level level, std::string_view target, int max_level) {
  const int number = static_cast<int>(level);
  if (number > max_level) return false;
  // With a maximum of 5, Debug (4) passes for "shell" but not for "curl", which stops at Info (3).
  return number <= static_cast<int>(Level::Info) || !is_http_client_target(target);
}

bool enabled(Level level, std::string_view target) {
  return passes(level, target, g_max_level.load(std::memory_order_relaxed));
}

void log_record(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level, target)) return;
  std::string line;
  line.reserve(target.size() + message.size() + 16);
  line += '[';
  line += kLevelNames[static_cast<int>(level)];
  line += ' ';
  line += target;
  line += "] ";
  line += message;
  line += '\n';

  flockfile(stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  funlockfile(stderr);

  std::lock_guard guard(g_logger.lock);
  if (g_logger.file < 0) return;
  // stderr already has the line without a stamp. The time is read under the lock, so lines are
  // stamped in the order they are written.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::size_t stamp_size = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  line.insert(0, stamp, stamp_size);
  write_fully(g_logger.file, line);
}

void flush() { std::lock_guard guard(g_logger.lock); }

}  // namespace shell::log
