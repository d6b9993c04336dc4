#pragma once
// Messages of the bridge protocol. Client messages (bridge to application)
// are strict: exactly the listed keys, each once, of the listed types.
// Server messages (application to bridge) ignore keys they do not know.
// Both are compact JSON objects tagged by "type", written with "type" first.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "json/reader.h"
#include "json/value.h"
#include "photo_app/ai/schema/tool_result.h"
#include "shell/ai/frame.h"

namespace shell::ai {

using photo_app::ai::Image;
using photo_app::ai::ToolError;
using photo_app::ai::ToolErrorCode;
using photo_app::ai::ToolOutput;
using photo_app::ai::ToolResult;

inline constexpr std::uint32_t BRIDGE_PROTOCOL_VERSION = 1;

struct Hello {
  std::uint32_t version = BRIDGE_PROTOCOL_VERSION;
  std::string secret;
  std::string client;
};

struct Call {
  std::uint64_t id = 0;
  std::string tool;
  json::Value args;
};

using ClientMessage = std::variant<Hello, Call>;

struct Welcome {
  std::string app;
  std::string version;
};

struct Refused {
  std::string message;
};

struct Reply {
  std::uint64_t id = 0;
  ToolResult result;
};

using ServerMessage = std::variant<Welcome, Refused, Reply>;

// How every JSON text of AI Connect is read: one value, nothing but white
// space after it, no key twice in an object, fewer than 128 levels.
json::ReadOptions strict_json_options();

// The message as a frame ready for send_frame (header room, compact JSON).
std::string encode_client_message(const ClientMessage& message);
std::string encode_server_message(const ServerMessage& message);

// A payload read into a message; failures are Malformed with the reason.
base::Result<ClientMessage, FrameError> decode_client_message(std::string_view payload);
base::Result<ServerMessage, FrameError> decode_server_message(std::string_view payload);

base::Result<void, FrameError> write_client_message(int fd, const ClientMessage& message);
base::Result<ClientMessage, FrameError> read_client_message(int fd);
base::Result<void, FrameError> write_server_message(int fd, const ServerMessage& message);
base::Result<ServerMessage, FrameError> read_server_message(int fd);

// Free JSON values in the protocol's compact form; text that is not valid
// UTF-8 has its bad bytes replaced.
std::string compact_json(const json::Value& value);

}  // namespace shell::ai
