#pragma once
// The Model Context Protocol handler of the bridge: JSON-RPC 2.0, one message
// per line. It answers initialisation, ping and the tool list by itself, so an
// assistant can start while the application is closed; only a tool call
// reaches the application, and every outcome of one is a tool result.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "shell/ai/bridge.h"
#include "shell/ai/runtime.h"

namespace shell::ai {

// The protocol versions known, oldest first; the last is the server's own.
inline constexpr std::string_view kProtocolVersions[] = {"2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25",
                                                         "2026-07-28"};

// The version answered to an initialise that asks for this one: a known
// version as asked, any other "2025-11-25".
std::string_view negotiate_protocol_version(std::string_view requested);

// A tool result of the protocol from the application's answer. Data that is
// not a JSON object stays out of structuredContent (the text carries it).
json::Value to_call_tool_result(ToolResult result);

class BridgeServer {
 public:
  // Sends one JSON-RPC message to the assistant; called from any thread.
  using Send = std::function<void(const json::Value&)>;

  BridgeServer(std::shared_ptr<BridgeState> state, Send send, BlockingPool& blocking, DeadlineTimer& timer);

  // One line from the assistant.
  void handle(std::string_view line);

  // The answer to "initialize" (the given version) and to "server/discover".
  json::Value get_info(std::string_view protocol_version) const;
  json::Value list_tools() const;

  // An initialise was answered: a protocol session has run.
  bool session_started() const { return session_started_.load(); }
  // Standard input ended: answers still to come are dropped and calls that
  // have not reached the application are not sent.
  void end_session();

 private:
  struct PendingCall;
  void request(const json::Value& id, std::string_view method, const json::Value* params);
  void notification(std::string_view method, const json::Value* params);
  void initialize(const json::Value& id, const json::Value* params);
  void call_tool(const json::Value& id, const json::Value* params);
  void finish(const std::shared_ptr<PendingCall>& call, json::Value result);
  void reply(const json::Value& id, json::Value result);
  void reply_error(const json::Value& id, int code, std::string message);
  std::string client_name() const;

  std::shared_ptr<BridgeState> state_;
  Send send_;
  BlockingPool& blocking_;
  DeadlineTimer& timer_;

  mutable std::mutex lock_;
  std::optional<std::string> client_name_;  // from the initialise's clientInfo
  std::map<std::string, std::shared_ptr<PendingCall>> pending_;  // by the request id's JSON text
  bool ended_ = false;
  std::atomic<bool> session_started_{false};
};

}  // namespace shell::ai
