#include "shell/ai/bridge.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "shell/ai/handshake.h"
#include "shell/entry.h"

extern char** environ;

namespace shell::ai {
namespace {

// Holds a BreakableMutex and marks it broken when an exception unwinds
// through the holder.
class BreakableGuard {
 public:
  explicit BreakableGuard(BreakableMutex& m) : m_(m), lock_(m.mutex), exceptions_(std::uncaught_exceptions()) {}
  ~BreakableGuard() {
    if (std::uncaught_exceptions() > exceptions_) m_.broken = true;
  }
  BreakableGuard(const BreakableGuard&) = delete;
  BreakableGuard& operator=(const BreakableGuard&) = delete;
  bool broken() const { return m_.broken; }

 private:
  BreakableMutex& m_;
  std::lock_guard<std::mutex> lock_;
  int exceptions_;
};

ToolError withdrawn_error() {
  return ToolError{ToolErrorCode::cancelled, "The request was withdrawn before it reached the app."};
}

bool withdrawn(const std::shared_ptr<CallTicket>& ticket) { return ticket && ticket->withdrawn.load(); }

void store_connection(BridgeState& state, UniqueFd socket) {
  {
    BreakableGuard guard(state.abort_lock);
    if (!guard.broken()) {
      auto duplicate = duplicate_fd(socket.get());
      state.abort_socket = duplicate ? std::move(*duplicate) : UniqueFd();
    }
  }
  state.connection = std::move(socket);
  state.next_call_id = 1;
}

// Connects (launching the application and waiting for it when nobody
// listens); none on success, else the call's answer.
std::optional<ToolError> open_connection(BridgeState& state, const std::string& client,
                                         const std::shared_ptr<CallTicket>& ticket) {
  HandshakeOutcome outcome = connect_to_app(state.paths, client, state.peer_rule);
  if (std::holds_alternative<handshake::NotListening>(outcome)) {
    // The wait runs even when the launch failed: the user may start the app.
    if (state.launch) state.launch();
    const auto give_up = std::chrono::steady_clock::now() + state.timings.launch_wait;
    for (;;) {
      std::this_thread::sleep_for(state.timings.launch_poll);
      if (withdrawn(ticket)) return withdrawn_error();
      outcome = connect_to_app(state.paths, client, state.peer_rule);
      if (!std::holds_alternative<handshake::NotListening>(outcome)) break;
      if (std::chrono::steady_clock::now() >= give_up) break;
    }
  }
  if (auto* connected = std::get_if<handshake::Connected>(&outcome)) {
    store_connection(state, std::move(connected->socket));
    return std::nullopt;
  }
  if (auto* refused = std::get_if<handshake::Refused>(&outcome))
    return ToolError{ToolErrorCode::off, std::move(refused->message)};
  if (auto* failed = std::get_if<handshake::Failed>(&outcome))
    return ToolError{ToolErrorCode::failed, "Could not reach " + state.identity.display_name + ": " + failed->error.text};
  return not_listening_error(state.identity.display_name);
}

// Sends the call on the open connection and waits for its reply: the result,
// or none when the connection failed.
std::optional<ToolResult> exchange(BridgeState& state, const std::string& tool, const json::Value& args) {
  const int fd = state.connection.get();
  const std::uint64_t id = state.next_call_id++;
  auto sent = write_client_message(fd, Call{id, tool, args});
  // Nothing was sent, and the connection is as good as before.
  if (!sent && sent.error().kind == FrameError::Kind::TooLarge)
    return ToolResult(ToolError{ToolErrorCode::too_large, "The arguments are too large."});
  if (!sent) return std::nullopt;
  for (;;) {
    auto message = read_server_message(fd);
    if (!message) return std::nullopt;
    auto* reply = std::get_if<Reply>(&*message);
    if (reply == nullptr) return std::nullopt;  // a welcome or a refusal here breaks the connection
    if (reply->id == id) return std::move(reply->result);
  }
}

}  // namespace

ToolError not_listening_error(const std::string& display_name) {
  return ToolError{ToolErrorCode::off, display_name + " is not listening. Ask the user to open " + display_name +
                                           ", turn on AI Connect for this session (AI Connect in the app menu, or "
                                           "Settings, AI Connect), and then try again."};
}

ToolResult bridge_connect(BridgeState& state, const std::string& client, const std::string& tool,
                          const json::Value& args, const std::shared_ptr<CallTicket>& ticket) {
  BreakableGuard call(state.call_lock);
  if (call.broken()) return ToolError{ToolErrorCode::failed, "The bridge is in a bad state; restart the assistant."};
  {
    std::lock_guard guard(state.abort_lock.mutex);
    state.running = ticket;
  }
  struct Release {
    BridgeState& state;
    ~Release() {
      std::lock_guard guard(state.abort_lock.mutex);
      state.running.reset();
    }
  } release{state};

  for (int attempt = 0;; ++attempt) {
    const bool had_connection = static_cast<bool>(state.connection);
    if (!had_connection) {
      if (auto failure = open_connection(state, client, ticket)) return std::move(*failure);
    }
    if (withdrawn(ticket)) return withdrawn_error();
    if (auto result = exchange(state, tool, args)) return std::move(*result);
    state.connection.reset();
    // A connection left by an earlier call may be stale (the application quit
    // or restarted): one more try on a new one. A withdrawn call is not sent
    // again, since its answer reaches nobody and the application could act on it.
    if (attempt == 0 && had_connection && !withdrawn(ticket)) continue;
    return not_listening_error(state.identity.display_name);
  }
}

void abort_bridge_call(BridgeState& state, const std::shared_ptr<CallTicket>& ticket) {
  if (ticket) ticket->withdrawn = true;
  BreakableGuard guard(state.abort_lock);
  if (guard.broken() || !state.abort_socket) return;
  // A call still waiting for its turn has nothing on the connection.
  if (ticket && state.running != ticket) return;
  shutdown_both(state.abort_socket.get());
}

bool launch_application() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  char* argv[] = {path, nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return false;
  // The application outlives most bridges; while this one runs, a waiting
  // thread keeps the ended child from staying a zombie.
  try {
    std::thread([pid] {
      set_thread_name("ai-reaper");
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
  }
  return true;
}

}  // namespace shell::ai
