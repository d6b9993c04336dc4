#include "shell/ai/messages.h"

#include <initializer_list>
#include <limits>

#include "json/writer.h"

namespace shell::ai {
namespace {

using photo_app::ai::parse_tool_error_code;
using photo_app::ai::tool_error_code_name;

json::Writer message_writer(std::string frame) {
  json::Writer writer;
  writer.set_replace_invalid_text(true);
  writer.buffer() = std::move(frame);
  return writer;
}

void write_result(json::Writer& w, const ToolResult& result) {
  w.begin_object();
  if (const auto* output = std::get_if<ToolOutput>(&result)) {
    w.key("Ok");
    w.begin_object();
    w.key("text");
    w.string(output->text);
    if (output->data) {
      w.key("data");
      w.value(*output->data);
    }
    if (output->image) {
      w.key("image");
      w.begin_object();
      w.key("mime");
      w.string(output->image->mime);
      w.key("data");
      w.string(output->image->data);
      w.end_object();
    }
    w.end_object();
  } else {
    const auto& error = std::get<ToolError>(result);
    w.key("Err");
    w.begin_object();
    w.key("code");
    w.string(tool_error_code_name(error.code));
    w.key("message");
    w.string(error.message);
    w.end_object();
  }
  w.end_object();
}

using Malformed = base::Unexpected<FrameError>;

Malformed malformed(std::string reason) { return base::fail(frame_malformed(std::move(reason))); }

base::Result<json::Object, FrameError> parse_message_object(std::string_view payload) {
  auto value = json::parse(payload, strict_json_options());
  if (!value) return malformed(value.error().message);
  json::Object* object = value->if_object();
  if (object == nullptr) return malformed("a message must be a JSON object");
  return std::move(*object);
}

base::Result<std::string, FrameError> message_type(const json::Object& o) {
  const json::Value* type = o.find("type");
  if (type == nullptr) return malformed("missing key \"type\"");
  if (!type->is_string()) return malformed("\"type\" must be a string");
  return type->as_string();
}

// Client messages: exactly these keys beside "type".
base::Result<void, FrameError> only_keys(const json::Object& o, std::string_view kind,
                                         std::initializer_list<std::string_view> keys) {
  for (const json::Member& m : o) {
    bool known = m.key == "type";
    for (std::string_view k : keys) known = known || m.key == k;
    if (!known) return malformed("unknown key \"" + json::to_valid_utf8(m.key) + "\" in a " + std::string(kind) + " message");
  }
  return {};
}

template <class O>
auto* required(O& o, std::string_view key, std::string& missing) {
  auto* v = o.find(key);
  if (v == nullptr) missing = "missing key \"" + std::string(key) + "\"";
  return v;
}

// Moves the text out of the message, which is read once: answers may be megabytes.
base::Result<std::string, FrameError> string_field(json::Object& o, std::string_view key) {
  std::string missing;
  json::Value* v = required(o, key, missing);
  if (v == nullptr) return malformed(missing);
  if (!v->is_string()) return malformed("\"" + std::string(key) + "\" must be a string");
  return std::move(v->as_string());
}

// An integer token within the width: 1.0, 1e0, -1 and 2^64 are refused alike.
base::Result<std::uint64_t, FrameError> unsigned_field(const json::Object& o, std::string_view key, std::uint64_t max,
                                                       std::string_view width) {
  std::string missing;
  const json::Value* v = required(o, key, missing);
  if (v == nullptr) return malformed(missing);
  if (v->kind() != json::Kind::unsigned_integer || v->raw_u64() > max)
    return malformed("\"" + std::string(key) + "\" must be an unsigned " + std::string(width) + "-bit integer");
  return v->raw_u64();
}

base::Result<ToolResult, FrameError> read_result(json::Value& v) {
  json::Object* o = v.if_object();
  if (o == nullptr || o->size() != 1) return malformed("\"result\" must be an object with one key, \"Ok\" or \"Err\"");
  json::Member& only = o->at(0);
  json::Object* body = only.value.if_object();
  if (only.key == "Ok") {
    if (body == nullptr) return malformed("\"Ok\" must be an object");
    auto text = string_field(*body, "text");
    if (!text) return base::fail(text.error());
    ToolOutput output{std::move(*text), std::nullopt, std::nullopt};
    if (json::Value* data = body->find("data"); data != nullptr && !data->is_null()) output.data = std::move(*data);
    if (json::Value* image = body->find("image"); image != nullptr && !image->is_null()) {
      json::Object* fields = image->if_object();
      if (fields == nullptr) return malformed("\"image\" must be an object");
      auto mime = string_field(*fields, "mime");
      if (!mime) return base::fail(mime.error());
      auto data = string_field(*fields, "data");
      if (!data) return base::fail(data.error());
      output.image = Image{std::move(*mime), std::move(*data)};
    }
    return ToolResult(std::move(output));
  }
  if (only.key == "Err") {
    if (body == nullptr) return malformed("\"Err\" must be an object");
    auto code_name = string_field(*body, "code");
    if (!code_name) return base::fail(code_name.error());
    auto code = parse_tool_error_code(*code_name);
    if (!code) return malformed("unknown error code \"" + *code_name + "\"");
    auto message = string_field(*body, "message");
    if (!message) return base::fail(message.error());
    return ToolResult(ToolError{*code, std::move(*message)});
  }
  return malformed("\"result\" must be an object with one key, \"Ok\" or \"Err\"");
}

}  // namespace

json::ReadOptions strict_json_options() {
  json::ReadOptions options;
  options.max_depth = 127;
  options.refuse_repeated_keys = true;
  return options;
}

std::string compact_json(const json::Value& value) {
  json::Writer writer;
  writer.set_replace_invalid_text(true);
  writer.value(value);
  return writer.take();
}

std::string encode_client_message(const ClientMessage& message) {
  json::Writer w = message_writer(new_frame_buffer());
  w.begin_object();
  w.key("type");
  if (const auto* hello = std::get_if<Hello>(&message)) {
    w.string("hello");
    w.key("version");
    w.u64(hello->version);
    w.key("secret");
    w.string(hello->secret);
    w.key("client");
    w.string(hello->client);
  } else {
    const auto& call = std::get<Call>(message);
    w.string("call");
    w.key("id");
    w.u64(call.id);
    w.key("tool");
    w.string(call.tool);
    w.key("args");
    w.value(call.args);
  }
  w.end_object();
  return w.take();
}

std::string encode_server_message(const ServerMessage& message) {
  json::Writer w = message_writer(new_frame_buffer());
  w.begin_object();
  w.key("type");
  if (const auto* welcome = std::get_if<Welcome>(&message)) {
    w.string("welcome");
    w.key("app");
    w.string(welcome->app);
    w.key("version");
    w.string(welcome->version);
  } else if (const auto* refused = std::get_if<Refused>(&message)) {
    w.string("refused");
    w.key("message");
    w.string(refused->message);
  } else {
    const auto& reply = std::get<Reply>(message);
    w.string("reply");
    w.key("id");
    w.u64(reply.id);
    w.key("result");
    write_result(w, reply.result);
  }
  w.end_object();
  return w.take();
}

base::Result<ClientMessage, FrameError> decode_client_message(std::string_view payload) {
  auto parsed = parse_message_object(payload);
  if (!parsed) return base::fail(parsed.error());
  json::Object& o = *parsed;
  auto type = message_type(o);
  if (!type) return base::fail(type.error());
  if (*type == "hello") {
    if (auto keys = only_keys(o, "hello", {"version", "secret", "client"}); !keys) return base::fail(keys.error());
    auto version = unsigned_field(o, "version", std::numeric_limits<std::uint32_t>::max(), "32");
    if (!version) return base::fail(version.error());
    auto secret = string_field(o, "secret");
    if (!secret) return base::fail(secret.error());
    auto client = string_field(o, "client");
    if (!client) return base::fail(client.error());
    return ClientMessage(Hello{static_cast<std::uint32_t>(*version), std::move(*secret), std::move(*client)});
  }
  if (*type == "call") {
    if (auto keys = only_keys(o, "call", {"id", "tool", "args"}); !keys) return base::fail(keys.error());
    auto id = unsigned_field(o, "id", std::numeric_limits<std::uint64_t>::max(), "64");
    if (!id) return base::fail(id.error());
    auto tool = string_field(o, "tool");
    if (!tool) return base::fail(tool.error());
    json::Value* args = o.find("args");
    if (args == nullptr) return malformed("missing key \"args\"");
    return ClientMessage(Call{*id, std::move(*tool), std::move(*args)});
  }
  return malformed("unknown message type \"" + *type + "\"");
}

base::Result<ServerMessage, FrameError> decode_server_message(std::string_view payload) {
  auto parsed = parse_message_object(payload);
  if (!parsed) return base::fail(parsed.error());
  json::Object& o = *parsed;
  auto type = message_type(o);
  if (!type) return base::fail(type.error());
  if (*type == "welcome") {
    auto app = string_field(o, "app");
    if (!app) return base::fail(app.error());
    auto version = string_field(o, "version");
    if (!version) return base::fail(version.error());
    return ServerMessage(Welcome{std::move(*app), std::move(*version)});
  }
  if (*type == "refused") {
    auto message = string_field(o, "message");
    if (!message) return base::fail(message.error());
    return ServerMessage(Refused{std::move(*message)});
  }
  if (*type == "reply") {
    auto id = unsigned_field(o, "id", std::numeric_limits<std::uint64_t>::max(), "64");
    if (!id) return base::fail(id.error());
    json::Value* result = o.find("result");
    if (result == nullptr) return malformed("missing key \"result\"");
    auto read = read_result(*result);
    if (!read) return base::fail(read.error());
    return ServerMessage(Reply{*id, std::move(*read)});
  }
  return malformed("unknown message type \"" + *type + "\"");
}

base::Result<void, FrameError> write_client_message(int fd, const ClientMessage& message) {
  std::string frame = encode_client_message(message);
  return send_frame(fd, frame, CLIENT_FRAME_LIMIT);
}

base::Result<ClientMessage, FrameError> read_client_message(int fd) {
  auto payload = read_frame(fd, CLIENT_FRAME_LIMIT);
  if (!payload) return base::fail(payload.error());
  return decode_client_message(*payload);
}

base::Result<void, FrameError> write_server_message(int fd, const ServerMessage& message) {
  std::string frame = encode_server_message(message);
  return send_frame(fd, frame, SERVER_FRAME_LIMIT);
}

base::Result<ServerMessage, FrameError> read_server_message(int fd) {
  auto payload = read_frame(fd, SERVER_FRAME_LIMIT);
  if (!payload) return base::fail(payload.error());
  return decode_server_message(*payload);
}

}  // namespace shell::ai
