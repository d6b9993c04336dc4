#pragma once
// Helpers of the AI Connect tests: socket pairs, a short temporary home (a
// socket path must fit in 107 bytes) and a raw protocol client.

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <utility>

#include "shell/ai/listener.h"
#include "shell/ai/messages.h"
#include "shell/ai/paths.h"
#include "shell/ai/socket.h"
#include "shell/tests/support.h"

namespace shell::ai::testing {

using shell::testing::TempHome;

inline std::pair<UniqueFd, UniqueFd> socket_pair() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

inline AiPaths paths_of_home() { return *ai_paths("app.orvek.photo"); }

inline ServerIdentity test_identity() { return {"orvek-photo", "Orvek Lumenfold", "app.orvek.photo", "1.2.1"}; }

inline std::string raw_frame(std::string_view payload) {
  std::string frame(4, '\0');
  const std::size_t n = payload.size();
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((n >> (8 * (3 - i))) & 0xFF);
  return frame.append(payload);
}

// A client that speaks the protocol by hand.
struct RawClient {
  UniqueFd fd;

  static RawClient connect(const AiPaths& paths) {
    auto fd = connect_socket(paths.socket);
    if (!fd) std::abort();
    // A reply that never comes fails the read instead of blocking the test.
    set_receive_timeout(fd->get(), std::chrono::seconds(30));
    return RawClient{std::move(*fd)};
  }
  void send_raw(std::string_view bytes) const { (void)send_all(fd.get(), bytes); }
  void send_json(std::string_view payload) const { send_raw(raw_frame(payload)); }
  void hello(const std::string& secret, const std::string& client = "Tester", std::uint32_t version = 1) const {
    (void)write_client_message(fd.get(), Hello{version, secret, client});
  }
  void call(std::uint64_t id, const std::string& tool, json::Value args = json::Object{}) const {
    (void)write_client_message(fd.get(), Call{id, tool, std::move(args)});
  }
  base::Result<ServerMessage, FrameError> read() const { return read_server_message(fd.get()); }

  // The refusal text, or "" when the answer was something else.
  std::string refusal() const {
    auto m = read();
    if (!m) return "(" + m.error().text() + ")";
    if (auto* r = std::get_if<Refused>(&*m)) return r->message;
    return "(not a refusal)";
  }
  bool welcomed() const {
    auto m = read();
    return m && std::holds_alternative<Welcome>(*m);
  }
  // The reply's result, or a failure text.
  std::variant<ToolResult, std::string> reply(std::uint64_t* id = nullptr) const {
    auto m = read();
    if (!m) return m.error().text();
    auto* r = std::get_if<Reply>(&*m);
    if (r == nullptr) return std::string("(not a reply)");
    if (id) *id = r->id;
    return std::move(r->result);
  }
};

inline std::string error_text(const std::variant<ToolResult, std::string>& reply) {
  if (auto* failure = std::get_if<std::string>(&reply)) return *failure;
  const ToolResult& result = std::get<ToolResult>(reply);
  if (auto* error = std::get_if<ToolError>(&result))
    return std::string(photo_app::ai::tool_error_code_name(error->code)) + ": " + error->message;
  return "ok: " + std::get<ToolOutput>(result).text;
}

}  // namespace shell::ai::testing
