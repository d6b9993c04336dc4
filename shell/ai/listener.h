#pragma once
// The application's side of AI Connect: the listening socket and its accept
// thread, one thread per connection that checks the peer, takes the hello and
// serves the calls, and the events and reply slots through which the
// application's session sees all of it. Nothing here touches the window:
// connection threads only send events and wait on their call's reply slot.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "json/value.h"
#include "shell/ai/identity.h"
#include "shell/ai/messages.h"
#include "shell/ai/peer.h"
#include "shell/ai/socket.h"
#include "shell/channel.h"

namespace shell::ai {

// The sending end of a call's one-shot reply slot. Answering consumes it;
// dropping it unanswered makes the connection answer "cancelled".
class ReplySlot {
 public:
  ReplySlot() = default;
  explicit ReplySlot(Sender<ToolResult> sender) : sender_(std::move(sender)) {}
  ReplySlot(ReplySlot&&) noexcept = default;
  ReplySlot& operator=(ReplySlot&&) noexcept = default;
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;

  // Still waiting for its answer.
  explicit operator bool() const { return static_cast<bool>(sender_); }

 private:
  friend void answer_call(ReplySlot slot, ToolResult result);
  Sender<ToolResult> sender_;
};

// Puts the result into the slot, wakes the connection and closes the slot. A
// connection that has ended already drops the result.
void answer_call(ReplySlot slot, ToolResult result);

// What the connection threads tell the session.
namespace bridge_event {
struct Connected {
  std::uint64_t connection = 0;
  std::string client;  // the assistant's cleaned name
};
struct Disconnected {
  std::uint64_t connection = 0;
};
// A connection turned away, or a welcomed one dropped on a bad frame; the
// text is for the log.
struct Refused {
  std::string message;
};
struct Call {
  std::string client;
  std::string tool;
  json::Value args;  // an object or null
  std::uint64_t id = 0;
  ReplySlot reply;
  std::uint64_t connection = 0;
};
}  // namespace bridge_event

using BridgeEvent =
    std::variant<bridge_event::Connected, bridge_event::Disconnected, bridge_event::Refused, bridge_event::Call>;

// Limits of the listener; tests shorten the waits, benchmarks lift the rate.
struct ListenerLimits {
  std::size_t max_registered = 4;  // refused from this many welcomed connections on
  std::chrono::milliseconds hello_timeout{5000};
  std::chrono::milliseconds refuse_drain{2000};
  double calls_at_once = 20.0;      // the rate limit's bucket
  double calls_per_second = 2.0;    // and its refill
};

// Shared by the session, the accept thread and every connection thread; lives
// as long as its last holder.
struct ListenerShared {
  UniqueFd listening_socket;
  std::filesystem::path socket_path;
  std::filesystem::path secret_path;
  std::string secret;
  std::string display_name;  // sent in the welcome
  std::string version;
  PeerRule peer_rule;
  std::vector<std::string> tool_names;
  Sender<BridgeEvent> events;
  ListenerLimits limits;

  std::mutex live_lock;
  std::map<std::uint64_t, UniqueFd> live;  // registered connections: duplicates of their sockets
  std::atomic<std::uint64_t> next_connection{1};
  std::atomic<bool> stop{false};

  // Set by the accept thread as it ends; stop_listener waits for it.
  std::mutex accept_lock;
  std::condition_variable accept_changed;
  bool accepting = false;
};

// The token bucket of one connection: 20 calls, 2 more per second.
class CallRateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  CallRateLimit(double capacity = 20.0, double per_second = 2.0)
      : capacity_(capacity), per_second_(per_second), tokens_(capacity) {}

  // Whether a call arriving now may run; a refused call takes no token.
  bool admit(Clock::time_point now);
  // The call that arrived at this time has been answered.
  void answered(Clock::time_point arrival) { previous_ = arrival; }

 private:
  double capacity_;
  double per_second_;
  double tokens_;
  std::optional<Clock::time_point> previous_;
};

// Turns listening on: the "ai" folder made private (see prepare_ai_folder),
// a stale socket file replaced (a live one refused with "another copy of the
// app is listening"), the socket bound and listening (mode 0600), a new
// secret, and the accept thread "ai-accept" started. "no data folder" when
// there is no home folder. Nothing is left behind on failure.
struct ListenerStart {
  std::shared_ptr<ListenerShared> shared;
  Receiver<BridgeEvent> events;  // unbounded; closes once the listener and all its connections are gone
};
base::Result<ListenerStart> start_listener(const ServerIdentity& identity, std::vector<std::string> tool_names,
                                           ListenerLimits limits = {});

// Stops listening (only the first call acts): the secret file removed, every
// registered connection shut down, the accept thread woken and waited for, the
// socket file removed. Connection threads end at their next step; one whose
// call waits in the session ends once the session answers or drops it.
void stop_listener(ListenerShared& shared);

// The bodies of the threads, for the start above and for tests.
void accept_loop(std::shared_ptr<ListenerShared> shared);
void serve_connection(std::shared_ptr<ListenerShared> shared, UniqueFd socket);
void serve_calls(ListenerShared& shared, int fd, std::uint64_t connection, const std::string& client);
void refuse_connection(UniqueFd socket, std::string_view text, std::chrono::milliseconds drain = std::chrono::seconds(2));

}  // namespace shell::ai
