#pragma once
// The "--mcp" bridge process: it serves the Model Context Protocol on standard
// input and output and carries each tool call over the application's socket,
// starting the application when nobody answers there. It writes nothing to
// standard error and no log file, and reads none of the application's files
// but the secret.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "json/value.h"
#include "photo_app/ai/schema/catalogue.h"
#include "shell/ai/identity.h"
#include "shell/ai/messages.h"
#include "shell/ai/paths.h"
#include "shell/ai/peer.h"
#include "shell/ai/socket.h"

namespace shell::ai {

inline constexpr std::chrono::milliseconds LAUNCH_POLL_INTERVAL{500};
inline constexpr std::chrono::seconds LAUNCH_WAIT{20};
inline constexpr std::chrono::seconds TOOL_CALL_TIMEOUT{900};

// The waits of the bridge; only a test program shortens them.
struct BridgeTimings {
  std::chrono::milliseconds launch_poll = LAUNCH_POLL_INTERVAL;
  std::chrono::milliseconds launch_wait = LAUNCH_WAIT;
  std::chrono::milliseconds tool_call_timeout = TOOL_CALL_TIMEOUT;
};

// A mutex that is marked broken when its holder ends by an exception.
struct BreakableMutex {
  std::mutex mutex;
  bool broken = false;  // guarded by mutex
};

// One tool call on its way to the application. A withdrawn call (its time
// ran out, it was cancelled, or the session ended) that has not been sent is
// never sent, and one that failed in transport is not sent again.
struct CallTicket {
  std::atomic<bool> withdrawn{false};
};

// Starts this program with no arguments as the window application: standard
// streams on /dev/null, a session of its own, no descriptors inherited; a
// thread reaps it when it ends. False when it could not be started.
bool launch_application();

struct BridgeState {
  ServerIdentity identity;
  AiPaths paths;
  PeerRule peer_rule;
  std::span<const photo_app::ai::ToolSpec> tools;
  BridgeTimings timings;
  std::function<bool()> launch = launch_application;  // starts the application when nobody listens

  BreakableMutex call_lock;  // held for the whole of one call
  std::uint64_t next_call_id = 1;
  UniqueFd connection;  // the welcomed connection, or none

  BreakableMutex abort_lock;  // taken after call_lock, never the other way
  UniqueFd abort_socket;      // a duplicate of connection, to shut it down from outside
  std::shared_ptr<CallTicket> running;  // the call holding call_lock
};

// Runs the whole bridge; the process's exit status: 0 after a protocol
// session, 1 when start-up or the session's set-up failed.
std::uint8_t run_mcp_bridge(const ServerIdentity& identity, const BridgeTimings& timings = {});

// One tool call end to end: connect (launching the application and waiting
// for it when needed), send, and wait for the reply with the same id. Blocks;
// runs on a thread of its own. One call at a time reaches the application.
ToolResult bridge_connect(BridgeState& state, const std::string& client, const std::string& tool,
                          const json::Value& args, const std::shared_ptr<CallTicket>& ticket);

// Withdraws the call; when it is the one holding the connection, shuts the
// connection down so that its wait returns.
void abort_bridge_call(BridgeState& state, const std::shared_ptr<CallTicket>& ticket);

// The "is not listening" answer.
ToolError not_listening_error(const std::string& display_name);

}  // namespace shell::ai
