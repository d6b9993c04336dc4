/*
 * Makes one attempt to reach the application and sorts every result into four outcomes, so that a
 * caller can tell an absent application from one that refused or failed. The steps run in a fixed
 * order: secret, socket, peer check, hello, answer. The socket is handed over only on a welcome;
 * otherwise it closes on return.
 */
#include "shell/ai/handshake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "json/writer.h"
#include "shell/ai/client_name.h"
#include "shell/ai/messages.h"

namespace shell::ai {
namespace {

constexpr std::size_t kSecretReadBytes = 256;

// A file that cannot be read or is not UTF-8 gives nothing; one of white space alone gives an
// empty string, which the caller treats alike. Bytes past the 256th are ignored.
std::optional<std::string> read_secret(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  std::string text(kSecretReadBytes, '\0');
  std::size_t have = 0;
  while (have < text.size()) {
    const ssize_t got = ::read(fd.get(), text.data() + have, text.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  text.resize(have);
  if (!json::is_valid_utf8(text)) return std::nullopt;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && space(text[first])) ++first;
  while (last > first && space(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// A stream that ended before any answer counts as an absent application. The other failures get a
// made-up errno value, because a FrameError carries none.
HandshakeOutcome after_frame_error(const FrameError& error) {
  switch (error.kind) {
    case FrameError::Kind::Closed: return handshake::NotListening{};
    case FrameError::Kind::Io: return handshake::Failed{SystemError{EIO, error.detail}};
    default: return handshake::Failed{SystemError{EPROTO, error.text()}};
  }
}

}  // namespace

HandshakeOutcome connect_to_app(const AiPaths& paths, std::string_view client_name, const PeerRule& rule) {
  std::optional<std::string> secret = read_secret(paths.secret);
  if (!secret || secret->empty()) return handshake::NotListening{};

  auto socket = connect_socket(paths.socket);
  if (!socket) {
    // ENOENT means there is no socket file; ECONNREFUSED means the file is there but no process
    // listens on it.
    if (socket.error().code == ENOENT || socket.error().code == ECONNREFUSED) return handshake::NotListening{};
    return handshake::Failed{socket.error()};
  }
  // Must come before the hello, which hands the secret to whoever is at the other end.
  if (auto peer = check_peer(socket->get(), rule); !peer)
    return handshake::Refused{"The app could not be verified: " + peer.error().text()};

  Hello hello{BRIDGE_PROTOCOL_VERSION, std::move(*secret), sanitize_client_name(client_name)};
  if (auto sent = write_client_message(socket->get(), hello); !sent) return after_frame_error(sent.error());
  auto answer = read_server_message(socket->get());
  if (!answer) return after_frame_error(answer.error());
  if (std::holds_alternative<Welcome>(*answer)) return handshake::Connected{std::move(*socket)};
  if (auto* refused = std::get_if<Refused>(&*answer)) return handshake::Refused{std::move(refused->message)};
  // A well-formed message of another kind, such as a Reply, is no answer to a hello.
  return handshake::Failed{SystemError{EPROTO, "unexpected reply"}};
}

}  // namespace shell::ai
