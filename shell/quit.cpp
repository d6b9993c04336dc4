#include "shell/quit.h"

#include <atomic>
#include <mutex>

namespace shell {
namespace {
std::atomic<bool> g_quit_in_progress{false};
std::mutex g_slot_lock;
std::optional<Sender<QuitRequest>> g_quit_sender;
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

}  // namespace shell
