#include "shell/crash_note.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <source_location>

#include "base/check.h"
#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/scramble.h"
#include "shell/write_fully.h"

// Everything reachable from the signal handler below is async-signal-safe:
// fixed buffers, no allocation, no locks, only raw system calls.

namespace shell {
namespace {

constexpr unsigned char kScrambleKey = 0x5b;
constexpr std::uint64_t kScrambleSeed = 0x8f3c6a1d92e4b705ULL;
constexpr std::string_view kVersionWord = "1.2.1 ";

// Writes into storage it does not own, so that the signal path can use a
// static buffer and the ordinary path a string.
class NoteWriter {
 public:
  NoteWriter(char* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

  void append(std::string_view text) {
    for (char c : text) put(c);
  }
  void append_decimal(std::uint64_t value) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) put(digits[--count]);
  }
  void append_scrambled(std::string_view location) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t state = kScrambleSeed;
    for (std::size_t i = 0; i < location.size(); ++i) {
      const unsigned char mask = i == 0 ? kScrambleKey : next_scramble_mask(state);
      const unsigned char byte = static_cast<unsigned char>(location[i]) ^ mask;
      put(kHex[byte >> 4]);
      put(kHex[byte & 15]);
    }
  }
  void put(char c) {
    if (size_ < capacity_) data_[size_++] = c;
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

void compose_note(NoteWriter& out, long pid, std::string_view location, std::string_view message) {
  out.clear();
  out.append(kVersionWord);
  out.append_decimal(static_cast<std::uint64_t>(pid));
  out.put('\n');
  out.append_scrambled(location);
  out.put('\n');
  out.append(message);
  out.put('\n');
}

// mkdir -p on a copy of the path, then the note written whole.
void write_note_file(const char* folder, std::string_view note) {
  char path[4096 + 32];
  std::size_t length = std::strlen(folder);
  if (length == 0 || length >= 4096) return;
  std::memcpy(path, folder, length + 1);
  for (std::size_t i = 1; i <= length; ++i) {
    if (path[i] == '/' || path[i] == '\0') {
      char saved = path[i];
      path[i] = '\0';
      ::mkdir(path, 0777);
      path[i] = saved;
    }
  }
  std::memcpy(path + length, "/last-panic.txt", sizeof "/last-panic.txt");
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  write_fully(fd, note);
  ::close(fd);
}

char g_note_storage[64 * 1024];
char g_location_storage[4096];
// Used only by the first failing thread.
NoteWriter g_note(g_note_storage, sizeof g_note_storage);
NoteWriter g_location(g_location_storage, sizeof g_location_storage);
char g_note_folder[4096];
// The thread that is writing the note; 0 while nobody fails.
std::atomic<long> g_failing_thread{0};

long current_thread_id() { return static_cast<long>(::syscall(SYS_gettid)); }

// Whether this is the process's first failure. A failure on another thread
// while the first is being noted waits here for the first to end the process.
bool first_failure() {
  long self = current_thread_id();
  long none = 0;
  if (g_failing_thread.compare_exchange_strong(none, self)) return true;
  if (none != self)
    for (;;) ::pause();
  return false;  // a second failure on the failing thread, such as its abort
}

// Call only after first_failure() said yes.
void write_note(std::string_view location, std::string_view message) {
  if (g_note_folder[0] == '\0') return;
  compose_note(g_note, static_cast<long>(::getpid()), location, message);
  write_note_file(g_note_folder, g_note.view());
}

void note_failure(std::string_view location, std::string_view message) {
  if (first_failure()) write_note(location, message);
}

void on_check_failed(std::string_view message, const std::source_location& where) {
  if (!first_failure()) return;
  g_location.clear();
  g_location.append(where.file_name());
  g_location.put(':');
  g_location.append_decimal(where.line());
  g_location.put(':');
  g_location.append_decimal(where.column());
  write_note(g_location.view(), message);
  // base::check_failed aborts next; the SIGABRT hook sees this thread owns the
  // failure and writes no second note.
}

void on_terminate() {
  // Without an exception (a plain std::terminate) there is no text either.
  std::string_view message = kNonStringPayload;
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      message = error.what();
    } catch (const char* text) {
      message = text;
    } catch (const std::string& text) {
      message = text;
    } catch (...) {
    }
  }
  fail_internally({}, message);
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

std::string_view signal_message(int number) {
  switch (number) {
    case SIGSEGV: return "fatal signal SIGSEGV (invalid memory access)";
    case SIGBUS: return "fatal signal SIGBUS (bus error)";
    case SIGFPE: return "fatal signal SIGFPE (arithmetic fault)";
    case SIGILL: return "fatal signal SIGILL (illegal instruction)";
    case SIGABRT: return "fatal signal SIGABRT (aborted)";
    case SIGSYS: return "fatal signal SIGSYS (bad system call)";
    default: return "fatal signal SIGTRAP (trap)";
  }
}

void on_fatal_signal(int number, siginfo_t*, void*) {
  note_failure({}, signal_message(number));
  ::signal(number, SIG_DFL);
  ::raise(number);
}

}  // namespace

std::string scramble_location(std::string_view location) {
  std::string text(location.size() * 2, '\0');
  NoteWriter writer(text.data(), text.size());
  writer.append_scrambled(location);
  return text;
}

std::string crash_note_text(long pid, std::string_view location, std::string_view message) {
  std::string text(kVersionWord.size() + 24 + location.size() * 2 + message.size() + 3, '\0');
  NoteWriter writer(text.data(), text.size());
  compose_note(writer, pid, location, message);
  text.resize(writer.size());
  return text;
}

void fail_internally(std::string_view location, std::string_view message) {
  note_failure(location, message);
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void write_last_panic(std::string_view location, std::string_view message) {
  auto folder = app_data_dir();
  if (!folder) return;
  write_note_file(folder->c_str(), crash_note_text(static_cast<long>(::getpid()), location, message));
}

void install_crash_note() {
  g_note_folder[0] = '\0';
  if (auto folder = app_data_dir()) {
    const std::string& text = folder->native();
    if (text.size() < sizeof g_note_folder) std::memcpy(g_note_folder, text.c_str(), text.size() + 1);
  }

  base::set_check_failure_handler(&on_check_failed);
  std::set_terminate(&on_terminate);

  // A separate stack, so that a stack overflow of the main thread still
  // reaches the handler.
  static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  ::sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = &on_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int number : kFatalSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace shell
