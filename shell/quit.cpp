/*
 * Keeps the process's quit state and turns three signals into bytes on a pipe. The handler writes
 * the signal's number to one end, and install_quit_signal_pipe returns the other for an event loop
 * to read. The flag is atomic and the sender slot has a mutex, so threads can share them.
 */
#include "shell/quit.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace shell {
namespace {
std::atomic<bool> g_quit_in_progress{false};
std::mutex g_slot_lock;
std::optional<Sender<QuitRequest>> g_quit_sender;

int g_signal_write_end = -1;

void on_quit_signal(int number) {
  // write may change errno while the interrupted code is about to read its own, so the old value
  // is put back.
  const int saved = errno;
  const char byte = static_cast<char>(number);
  // A full pipe already holds a request to quit.
  [[maybe_unused]] const ssize_t wrote = ::write(g_signal_write_end, &byte, 1);
  errno = saved;
}
}  // namespace

void set_quit_in_progress() { g_quit_in_progress.store(true); }
bool quit_in_progress() { return g_quit_in_progress.load(); }

void set_quit_request_sender(const Sender<QuitRequest>& sender) {
  std::lock_guard guard(g_slot_lock);
  if (!g_quit_sender) g_quit_sender = sender;
}

Sender<QuitRequest> quit_request_sender() {
  std::lock_guard guard(g_slot_lock);
  return g_quit_sender ? *g_quit_sender : Sender<QuitRequest>();
}

base::Result<int> install_quit_signal_pipe() {
  static std::mutex lock;
  static int read_end = -1;
  std::lock_guard guard(lock);
  if (read_end >= 0) return read_end;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    return base::fail(std::error_code(errno, std::generic_category()).message());
  // Set before the handlers are installed, because the first signal may arrive at once and the
  // handler uses this descriptor unchecked.
  g_signal_write_end = ends[1];
  struct sigaction action {};
  action.sa_handler = &on_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
  read_end = ends[0];
  return read_end;
}

}  // namespace shell
