#pragma once
// The bridge's side of the handshake: read the secret, connect, check that the
// application is our own program, say hello and wait for the answer.

#include <string>
#include <string_view>
#include <variant>

#include "shell/ai/paths.h"
#include "shell/ai/peer.h"
#include "shell/ai/socket.h"

namespace shell::ai {

namespace handshake {
struct Connected {
  UniqueFd socket;  // welcomed; ready for calls
};
// No secret, no socket, nobody accepting, or the application went away before it answered.
struct NotListening {};
struct Refused {
  std::string message;  // the application's refusal, or the verification text
};
struct Failed {
  SystemError error;
};
}  // namespace handshake

using HandshakeOutcome =
    std::variant<handshake::Connected, handshake::NotListening, handshake::Refused, handshake::Failed>;

// The secret file read afresh (at most 256 bytes, UTF-8, trimmed); the hello
// carries the assistant's name cleaned by sanitize_client_name. Nothing is
// sent unless the peer passed check_peer.
HandshakeOutcome connect_to_app(const AiPaths& paths, std::string_view client_name, const PeerRule& rule);

}  // namespace shell::ai
