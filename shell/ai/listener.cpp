/*
 * Accepts assistants on a local socket and passes their tool calls to the application as events.
 * One thread accepts; each connection gets a detached thread that does the handshake, then reads a
 * call, sends it as an event with a reply slot and blocks until answer_call fills it. All threads
 * share one ListenerShared, kept alive by shared pointers. Stopping sets a flag, shuts down the
 * registered connections and waits for the accept thread, but not for the connection threads.
 */
#include "shell/ai/listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "photo_app/ai/schema/tool_args.h"
#include "shell/ai/client_name.h"
#include "shell/ai/paths.h"
#include "shell/ai/secret.h"
#include "shell/entry.h"

namespace shell::ai {
namespace {

constexpr std::string_view kTooManyAssistants = "Too many assistants are connected.";
constexpr std::string_view kNotOurProgram = "This program may not use the app.";
constexpr std::string_view kOtherVersion = "This copy of the app speaks another version; restart the assistant.";
constexpr std::string_view kTurnedOffOrRestarted = "AI Connect was turned off or restarted. Try again.";

constexpr std::size_t kMaxToolNameBytes = 64;
// The largest frame a client may send, with its header: what a refused
// connection reads at most before it is closed.
constexpr std::size_t kRefuseDrainBytes = CLIENT_FRAME_LIMIT + kFrameHeaderBytes;

ToolError error(ToolErrorCode code, std::string_view message) { return ToolError{code, std::string(message)}; }

// Starts a detached, named thread; false when the system has none to give.
template <class Body>
bool start_detached(std::string_view name, Body body) {
  try {
    // The closure is mutable so that a body owning a socket can move it out. If no thread starts,
    // the closure is destroyed here along with what it owns.
    std::thread([name = std::string(name), body = std::move(body)]() mutable {
      set_thread_name(name);
      body();
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

bool is_tool_name(const ListenerShared& shared, const std::string& tool) {
  if (tool.size() > kMaxToolNameBytes) return false;
  return std::find(shared.tool_names.begin(), shared.tool_names.end(), tool) != shared.tool_names.end();
}

// The checks a call passes before it is forwarded; none when it may go on.
std::optional<ToolError> call_refusal(const ListenerShared& shared, const Call& call) {
  if (!is_tool_name(shared, call.tool)) return error(ToolErrorCode::unknown_tool, "There is no tool of that name.");
  // Null passes as a call without arguments and is forwarded unchanged.
  if (!call.args.is_object() && !call.args.is_null())
    return error(ToolErrorCode::invalid_arguments, "The arguments must be a JSON object.");
  if (compact_json(call.args).size() > photo_app::ai::kMaxArgumentBytes)
    return error(ToolErrorCode::too_large, "The arguments are too large.");
  return std::nullopt;
}

void refuse_after_event(ListenerShared& shared, UniqueFd socket, std::string event_text, std::string_view reply) {
  // The event goes first, since the refusal may block for the whole drain time.
  shared.events.send(bridge_event::Refused{std::move(event_text)});
  refuse_connection(std::move(socket), reply, shared.limits.refuse_drain);
}

}  // namespace

// Hands the result to the connection thread blocked in serve_calls and uses up the slot.
void answer_call(ReplySlot slot, ToolResult result) {
  slot.sender_.send(std::move(result));
  slot.sender_.release();
}

// A token bucket: it starts full, refills with time up to its capacity, and each admitted call
// takes one token. With 0.5 tokens left and 2 per second, a call 0.25 seconds later finds 1.0 and
// passes, leaving 0. This method reads previous_ but does not move it.
bool CallRateLimit::admit(Clock::time_point now) {
  if (previous_) {
    // A clock that went backwards adds nothing.
    const double elapsed = std::chrono::duration<double>(now - *previous_).count();
    if (elapsed > 0) tokens_ = std::min(capacity_, tokens_ + per_second_ * elapsed);
  } else {
    tokens_ = capacity_;
  }
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

void refuse_connection(UniqueFd socket, std::string_view text, std::chrono::milliseconds drain) {
  const int fd = socket.get();
  (void)write_server_message(fd, Refused{std::string(text)});
  ::shutdown(fd, SHUT_WR);
  // Reading what the peer still sends lets it see the refusal instead of a
  // reset connection; a bounded read in a bounded time.
  set_receive_timeout(fd, drain);
  // The receive timeout limits a single read only, so a peer sending a byte now and then needs
  // this overall deadline. A last read begun just before it can still wait one more drain period.
  const auto deadline = std::chrono::steady_clock::now() + drain;
  std::size_t discarded = 0;
  char buffer[4096];
  while (discarded < kRefuseDrainBytes && std::chrono::steady_clock::now() < deadline) {
    // The request shrinks near the cap: after 64 full reads, 262,144 bytes, only 4 are left to ask
    // for.
    auto got = receive_some(fd, buffer, std::min(sizeof buffer, kRefuseDrainBytes - discarded));
    if (!got || *got == 0) break;
    discarded += *got;
  }
  set_receive_timeout(fd, std::chrono::milliseconds(0));
  shutdown_both(fd);
}

// Handles one call at a time: the next message is not read until the current reply is written.
// Returning ends the connection, and the caller does the clean-up.
void serve_calls(ListenerShared& shared, int fd, std::uint64_t connection, const std::string& client) {
  CallRateLimit rate(shared.limits.calls_at_once, shared.limits.calls_per_second);
  for (;;) {
    auto message = read_client_message(fd);
    if (!message) {
      if (message.error().kind != FrameError::Kind::Closed)
        shared.events.send(bridge_event::Refused{"dropped a connection: " + message.error().text()});
      return;
    }
    auto* call = std::get_if<Call>(&*message);
    if (call == nullptr) return;  // a second hello ends the connection
    // A call may have arrived just before the listener stopped; it is not forwarded.
    if (shared.stop.load()) return;

    const auto arrival = CallRateLimit::Clock::now();
    std::optional<ToolResult> result;
    // The rate comes first, so calls over it do not cost the serialising of their arguments in
    // call_refusal. Refused calls are still answered, and the connection goes on.
    if (!rate.admit(arrival)) {
      result = error(ToolErrorCode::rate_limited, "Too many requests in a short time. Wait a moment and try again.");
    } else if (auto refusal = call_refusal(shared, *call)) {
      result = std::move(*refusal);
    } else {
      // Each call has a channel of its own, so an answer cannot end up with another call.
      auto slot = make_channel<ToolResult>(1);
      bridge_event::Call event{client, call->tool, std::move(call->args), call->id, ReplySlot(std::move(slot.sender)),
                               connection};
      if (shared.events.send(std::move(event)) == SendResult::Closed) return;
      // Waits without a time limit. An empty result means the slot went away unanswered.
      result = slot.receiver.recv();
      if (!result)
        result = error(ToolErrorCode::cancelled,
                       "The app stopped this request, for example because AI Connect was turned off.");
    }

    auto sent = write_server_message(fd, Reply{call->id, std::move(*result)});
    // An oversized reply fails before any byte is sent, so the stream is still in step and a short
    // error with the same id can take its place.
    if (!sent && sent.error().kind == FrameError::Kind::TooLarge)
      sent = write_server_message(
          fd, Reply{call->id, error(ToolErrorCode::too_large, "The answer was too large. Ask for fewer pages at a time.")});
    if (!sent) return;
    // Given the time of arrival, not of the reply; connections that failed to take the reply never
    // get here.
    rate.answered(arrival);
  }
}

void serve_connection(std::shared_ptr<ListenerShared> shared, UniqueFd socket) {
  const int fd = socket.get();
  // Nothing is read from the peer until it has passed this check.
  if (auto peer = check_peer(fd, shared->peer_rule); !peer) {
    refuse_after_event(*shared, std::move(socket), peer.error().text(), kNotOurProgram);
    return;
  }

  // Keeps a silent peer from holding the thread; it is lifted after the greeting, because calls
  // may come far apart.
  set_receive_timeout(fd, shared->limits.hello_timeout);
  auto first = read_client_message(fd);
  if (!first) {
    refuse_after_event(*shared, std::move(socket), first.error().text(), kTurnedOffOrRestarted);
    return;
  }
  const Hello* hello = std::get_if<Hello>(&*first);
  // The version comes before the secret, so an old bridge learns why.
  if (hello != nullptr && hello->version != BRIDGE_PROTOCOL_VERSION) {
    refuse_connection(std::move(socket), kOtherVersion, shared->limits.refuse_drain);
    return;
  }
  if (hello == nullptr || !secrets_equal(hello->secret, shared->secret)) {
    refuse_after_event(*shared, std::move(socket), "wrong session secret or no greeting", kTurnedOffOrRestarted);
    return;
  }
  const std::string client = sanitize_client_name(hello->client);
  set_receive_timeout(fd, std::chrono::milliseconds(0));

  const std::uint64_t connection = shared->next_connection.fetch_add(1);
  // The registry holds a duplicate, so stop_listener can shut the connection down while this
  // thread keeps ownership of its own descriptor.
  auto duplicate = duplicate_fd(fd);
  {
    std::lock_guard guard(shared->live_lock);
    // stop_listener sets the flag before it takes live_lock. So either the flag is seen here, or
    // the entry is in the registry in time to be shut down there.
    if (!duplicate || shared->stop.load()) {
      shutdown_both(fd);
      return;
    }
    shared->live.insert_or_assign(connection, std::move(*duplicate));
  }

  if (write_server_message(fd, Welcome{shared->display_name, shared->version}) &&
      shared->events.send(bridge_event::Connected{connection, client}) != SendResult::Closed)
    serve_calls(*shared, fd, connection, client);

  {
    // After stop_listener has emptied the registry this erases nothing, which is harmless.
    std::lock_guard guard(shared->live_lock);
    shared->live.erase(connection);
  }
  shutdown_both(fd);
  // Also sent when the welcome failed and no Connected event went out, so the receiver must accept
  // a number it has not seen.
  shared->events.send(bridge_event::Disconnected{connection});
}

void accept_loop(std::shared_ptr<ListenerShared> shared) {
  // Its destructor reports the end of the loop on every way out; stop_listener would otherwise
  // wait for ever.
  struct Ended {
    ListenerShared& shared;
    ~Ended() {
      std::lock_guard guard(shared.accept_lock);
      shared.accepting = false;
      shared.accept_changed.notify_all();
    }
  } ended{*shared};
  for (;;) {
    const int accepted = ::accept4(shared->listening_socket.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) {
      if (errno == EINTR) continue;
      if (shared->stop.load()) return;
      // Some errors persist, such as running out of descriptors; the pause keeps the loop from
      // spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    UniqueFd socket(accepted);
    // The connection stop_listener makes to wake this thread ends here.
    if (shared->stop.load()) {
      shutdown_both(accepted);
      return;
    }
    std::size_t registered;
    {
      std::lock_guard guard(shared->live_lock);
      registered = shared->live.size();
    }
    // Connections still in their handshake do not count: only welcomed ones do.
    // A thread that cannot start leaves the socket to close with its owner.
    if (registered >= shared->limits.max_registered) {
      auto drain = shared->limits.refuse_drain;
      // A refusal can block for the drain time, so it gets its own thread and new connections are
      // still accepted meanwhile.
      start_detached("ai-refuse", [socket = std::move(socket), drain]() mutable {
        refuse_connection(std::move(socket), kTooManyAssistants, drain);
      });
    } else {
      start_detached("ai-client",
                     [shared, socket = std::move(socket)]() mutable { serve_connection(shared, std::move(socket)); });
    }
  }
}

// Only the first call does the work; a later one returns at once, even while the first is still
// waiting. It must not run on the accept thread, which it waits for.
void stop_listener(ListenerShared& shared) {
  if (shared.stop.exchange(true)) return;
  ::unlink(shared.secret_path.c_str());
  {
    std::lock_guard guard(shared.live_lock);
    // Shutting the sockets down wakes threads blocked in a read. A thread waiting for a tool's
    // answer is not woken by this.
    for (auto& [number, duplicate] : shared.live) shutdown_both(duplicate.get());
    shared.live.clear();
  }
  // Wakes the accept thread, which then sees the stop flag; should no
  // connection be had, shutting the listening socket down wakes it too.
  (void)connect_socket(shared.socket_path);
  std::unique_lock guard(shared.accept_lock);
  // The condition is tested before waiting, so a loop that has already ended is not missed.
  if (!shared.accept_changed.wait_for(guard, std::chrono::milliseconds(100), [&] { return !shared.accepting; })) {
    ::shutdown(shared.listening_socket.get(), SHUT_RDWR);
    shared.accept_changed.wait(guard, [&] { return !shared.accepting; });
  }
  guard.unlock();
  ::unlink(shared.socket_path.c_str());
}

// Whatever can fail without touching the disk comes first. Once the socket exists, each failure
// removes the files made so far.
base::Result<ListenerStart> start_listener(const ServerIdentity& identity, std::vector<std::string> tool_names,
                                           ListenerLimits limits) {
  auto paths = ai_paths(identity.bundle_id);
  if (!paths) return base::fail("no data folder");
  auto rule = own_peer_rule();
  if (!rule) return base::fail(rule.error().text);
  auto channel = make_channel<BridgeEvent>();

  if (auto folder = prepare_ai_folder(paths->folder); !folder) return base::fail(folder.error());
  // A successful connection proves a live listener. Otherwise a socket file found here is a
  // leftover, and binding would fail while it exists.
  if (connect_socket(paths->socket)) return base::fail("another copy of the app is listening");
  ::unlink(paths->socket.c_str());

  auto listening = listen_socket(paths->socket);
  if (!listening) return base::fail(listening.error().text);
  if (::chmod(paths->socket.c_str(), 0600) != 0) {
    // The error text is taken before unlink, which may overwrite errno.
    const std::string text = last_system_error().text;
    ::unlink(paths->socket.c_str());
    return base::fail(text);
  }
  // Created once the socket listens, so a bridge that reads the new secret finds something to
  // connect to; it queues until the accept thread runs.
  auto secret = create_session_secret(paths->secret);
  if (!secret) {
    ::unlink(paths->secret.c_str());
    ::unlink(paths->socket.c_str());
    return base::fail(secret.error().text);
  }

  auto shared = std::make_shared<ListenerShared>();
  shared->listening_socket = std::move(*listening);
  shared->socket_path = paths->socket;
  shared->secret_path = paths->secret;
  shared->secret = std::move(*secret);
  shared->display_name = identity.display_name;
  shared->version = identity.version;
  shared->peer_rule = std::move(*rule);
  shared->tool_names = std::move(tool_names);
  shared->events = std::move(channel.sender);
  shared->limits = limits;
  // Set before the thread starts; set later, it could overwrite the false of a loop that had
  // already ended.
  shared->accepting = true;
  if (!start_detached("ai-accept", [shared] { accept_loop(shared); })) {
    ::unlink(paths->secret.c_str());
    ::unlink(paths->socket.c_str());
    return base::fail("the AI Connect thread could not start");
  }
  // The accept thread holds its own reference, so dropping this result does not end the loop;
  // stop_listener does.
  return ListenerStart{std::move(shared), std::move(channel.receiver)};
}

}  // namespace shell::ai
