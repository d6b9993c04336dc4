#include "shell/ai/mcp_server.h"

#include "json/reader.h"
#include "shell/ai/messages.h"

namespace shell::ai {
namespace {

constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

constexpr std::string_view kFallbackVersion = "2025-11-25";
constexpr std::string_view kOwnVersion = "2026-07-28";

std::string instructions(const std::string& app) {
  return "Tools that work in " + app + ", which must be running with AI Connect turned on. The user approves every "
         "change in " + app + ", and every change can be undone there. Page numbers start at 1. Documents are named "
         "by the ids list_documents returns; without one, a tool uses the document the user is looking at.";
}

json::Value text_item(std::string text) {
  json::Object item;
  item.set("type", "text");
  item.set("text", std::move(text));
  return item;
}

const json::Value* member(const json::Value* object, std::string_view key) {
  return object != nullptr && object->is_object() ? object->find(key) : nullptr;
}

}  // namespace

std::string_view negotiate_protocol_version(std::string_view requested) {
  for (std::string_view known : kProtocolVersions)
    if (known == requested) return known;
  return kFallbackVersion;
}

// Answers can be megabytes: their texts move into the result, never copied.
json::Value to_call_tool_result(ToolResult result) {
  json::Object out;
  json::Array content;
  if (auto* output = std::get_if<ToolOutput>(&result)) {
    content.push_back(text_item(std::move(output->text)));
    if (output->image) {
      json::Object image;
      image.set("type", "image");
      image.set("data", std::move(output->image->data));
      image.set("mimeType", std::move(output->image->mime));
      content.emplace_back(std::move(image));
    }
    out.set("content", std::move(content));
    // The protocol's structured content is an object; other data is in the text.
    if (output->data && output->data->is_object()) out.set("structuredContent", std::move(*output->data));
    out.set("isError", false);
  } else {
    content.push_back(text_item(std::move(std::get<ToolError>(result).message)));
    out.set("content", std::move(content));
    out.set("isError", true);
  }
  return out;
}

struct BridgeServer::PendingCall {
  json::Value id;
  std::string key;
  std::shared_ptr<CallTicket> ticket = std::make_shared<CallTicket>();
  DeadlineTimer::Token deadline = 0;
  std::atomic<bool> answered{false};

  // True for the first of the outcomes only (reply, deadline or cancellation).
  bool claim() { return !answered.exchange(true); }
};

BridgeServer::BridgeServer(std::shared_ptr<BridgeState> state, Send send, BlockingPool& blocking, DeadlineTimer& timer)
    : state_(std::move(state)), send_(std::move(send)), blocking_(blocking), timer_(timer) {}

json::Value BridgeServer::get_info(std::string_view protocol_version) const {
  const ServerIdentity& id = state_->identity;
  return json::make_object({
      {"protocolVersion", protocol_version},
      {"capabilities", json::make_object({{"tools", json::Object{}}})},
      {"serverInfo", json::make_object({{"name", id.name}, {"title", id.display_name}, {"version", id.version}})},
      {"instructions", instructions(id.display_name)},
  });
}

json::Value BridgeServer::list_tools() const {
  json::Array tools;
  for (const photo_app::ai::ToolSpec& spec : state_->tools) {
    tools.push_back(json::make_object({
        {"name", spec.name},
        {"title", spec.title},
        {"description", spec.description},
        {"inputSchema", spec.input_schema()},
        {"annotations",
         json::make_object({{"title", spec.title}, {"readOnlyHint", spec.kind == photo_app::ai::ToolKind::reads}})},
    }));
  }
  return json::make_object({{"tools", std::move(tools)}});
}

void BridgeServer::reply(const json::Value& id, json::Value result) {
  json::Object message;
  message.set("jsonrpc", "2.0");
  message.set("id", id);
  message.set("result", std::move(result));
  send_(json::Value(std::move(message)));
}

void BridgeServer::reply_error(const json::Value& id, int code, std::string message) {
  send_(json::make_object({{"jsonrpc", "2.0"},
                           {"id", id},
                           {"error", json::make_object({{"code", code}, {"message", std::move(message)}})}}));
}

void BridgeServer::handle(std::string_view line) {
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
  const json::Value none;
  auto parsed = json::parse(line, strict_json_options());
  if (!parsed) return reply_error(none, kParseError, "Parse error: " + parsed.error().message);
  const json::Object* message = parsed->if_object();
  if (message == nullptr)
    return reply_error(none, kInvalidRequest,
                       parsed->is_array() ? "Invalid Request: batches are not accepted"
                                          : "Invalid Request: a message is a JSON object");
  const json::Value* id = message->find("id");
  const bool usable_id = id != nullptr && (id->is_string() || id->is_integer());
  const json::Value& answer_id = usable_id ? *id : none;
  const json::Value* version = message->find("jsonrpc");
  if (version == nullptr || !version->is_string() || version->as_string() != "2.0")
    return reply_error(answer_id, kInvalidRequest, "Invalid Request: \"jsonrpc\" must be \"2.0\"");
  const json::Value* method = message->find("method");
  if (method == nullptr) {
    // A response; the bridge sends no requests, so there is nothing to match.
    if (message->contains("result") || message->contains("error")) return;
    return reply_error(answer_id, kInvalidRequest, "Invalid Request: no \"method\"");
  }
  if (!method->is_string()) return reply_error(answer_id, kInvalidRequest, "Invalid Request: \"method\" must be a string");
  const json::Value* params = message->find("params");
  if (id == nullptr) return notification(method->as_string(), params);
  if (!usable_id) return reply_error(none, kInvalidRequest, "Invalid Request: an id is a string or an integer");
  request(*id, method->as_string(), params);
}

void BridgeServer::request(const json::Value& id, std::string_view method, const json::Value* params) {
  if (method == "initialize") return initialize(id, params);
  if (method == "ping") return reply(id, json::Object{});
  if (method == "tools/list") return reply(id, list_tools());
  if (method == "tools/call") return call_tool(id, params);
  if (method == "server/discover") {
    json::Value info = get_info(kOwnVersion);
    json::Array versions;
    for (std::string_view v : kProtocolVersions) versions.emplace_back(v);
    info.as_object().set("supportedVersions", std::move(versions));
    return reply(id, std::move(info));
  }
  // Every other method, among them those of capabilities the server does not declare.
  reply_error(id, kMethodNotFound, std::string(method));
}

void BridgeServer::notification(std::string_view method, const json::Value* params) {
  if (method != "notifications/cancelled") return;
  const json::Value* request_id = member(params, "requestId");
  if (request_id == nullptr) return;
  std::shared_ptr<PendingCall> call;
  {
    std::lock_guard guard(lock_);
    auto found = pending_.find(compact_json(*request_id));
    if (found == pending_.end()) return;
    call = found->second;
    pending_.erase(found);
  }
  // No answer is sent; a call that reached the application runs to its end
  // there, one that has not is not sent.
  if (call->claim()) {
    call->ticket->withdrawn = true;
    timer_.cancel(call->deadline);
  }
}

void BridgeServer::initialize(const json::Value& id, const json::Value* params) {
  const json::Value* requested = member(params, "protocolVersion");
  const json::Value* client = member(params, "clientInfo");
  const json::Value* name = member(client, "name");
  if (requested == nullptr || !requested->is_string() || name == nullptr || !name->is_string())
    return reply_error(id, kInvalidParams,
                       "Invalid params: initialize needs \"protocolVersion\" and \"clientInfo\" with a \"name\"");
  const json::Value* title = member(client, "title");
  {
    std::lock_guard guard(lock_);
    if (session_started_.load())
      return reply_error(id, kInvalidRequest, "Invalid Request: the session is initialised already");
    client_name_ = title != nullptr && title->is_string() ? title->as_string() : name->as_string();
    session_started_ = true;
  }
  reply(id, get_info(negotiate_protocol_version(requested->as_string())));
}

std::string BridgeServer::client_name() const {
  std::lock_guard guard(lock_);
  return client_name_.value_or("AI");
}

void BridgeServer::call_tool(const json::Value& id, const json::Value* params) {
  const json::Value* name = member(params, "name");
  if (name == nullptr || !name->is_string())
    return reply_error(id, kInvalidParams, "Invalid params: tools/call needs a \"name\"");
  const json::Value* given = member(params, "arguments");
  if (given != nullptr && !given->is_object() && !given->is_null())
    return reply_error(id, kInvalidParams, "Invalid params: \"arguments\" must be an object");
  const std::string& tool = name->as_string();

  bool known = false;
  for (const auto& spec : state_->tools) known = known || spec.name == tool;
  if (!known)
    return reply(id, to_call_tool_result(ToolError{ToolErrorCode::unknown_tool, "There is no tool of that name."}));

  auto call = std::make_shared<PendingCall>();
  call->id = id;
  call->key = compact_json(id);
  json::Value args = given != nullptr && given->is_object() ? *given : json::Value(json::Object{});
  // The deadline counts from the start, time spent queueing behind other calls included.
  const auto deadline = DeadlineTimer::Clock::now() + state_->timings.tool_call_timeout;
  call->deadline = timer_.schedule(deadline, [this, call, state = state_] {
    if (!call->claim()) return;
    abort_bridge_call(*state, call->ticket);
    finish(call, to_call_tool_result(ToolError{ToolErrorCode::expired,
                                               "The app did not answer in time. Ask the user to check the app."}));
  });
  {
    std::lock_guard guard(lock_);
    if (ended_) {
      timer_.cancel(call->deadline);
      return;
    }
    pending_[call->key] = call;
  }
  blocking_.spawn([this, call, state = state_, client = client_name(), tool, args = std::move(args)] {
    ToolResult result;
    try {
      result = bridge_connect(*state, client, tool, args, call->ticket);
    } catch (...) {
      result = ToolError{ToolErrorCode::failed, "The request failed inside the bridge."};
    }
    if (!call->claim()) return;
    timer_.cancel(call->deadline);
    finish(call, to_call_tool_result(std::move(result)));
  });
}

void BridgeServer::finish(const std::shared_ptr<PendingCall>& call, json::Value result) {
  {
    std::lock_guard guard(lock_);
    auto found = pending_.find(call->key);
    if (found != pending_.end() && found->second == call) pending_.erase(found);
    if (ended_) return;
  }
  reply(call->id, std::move(result));
}

void BridgeServer::end_session() {
  std::map<std::string, std::shared_ptr<PendingCall>> calls;
  {
    std::lock_guard guard(lock_);
    ended_ = true;
    calls.swap(pending_);
  }
  // Their answers would reach nobody: calls that have not reached the
  // application are not sent. The deadlines stay, so a call left waiting in
  // the application still ends at its time.
  for (auto& [key, call] : calls) call->ticket->withdrawn = true;
}

}  // namespace shell::ai
