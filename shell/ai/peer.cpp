/*
 * Decides whether the process at the other end of a socket may talk to this one. own_peer_rule and
 * program_of_process both get their path through program_at, so the two sides are resolved in the
 * same way before same_path compares them. check_peer puts this together and gives the first
 * reason for refusal it meets.
 */
#include "shell/ai/peer.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string_view>
#include <vector>

namespace shell::ai {
namespace {

// Reads the link and then resolves the result to a canonical path. When that fails the text of the
// link is returned as it stands, so the caller gets an error only if the link itself could not be
// read.
base::Result<std::filesystem::path, SystemError> program_at(const std::string& link) {
  char buffer[4096];
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (length < 0) return base::fail(last_system_error());
  // readlink cuts a long target short without saying so and adds no terminator. A completely
  // filled buffer may therefore be a truncated path and is treated as too long.
  if (static_cast<std::size_t>(length) == sizeof buffer) return base::fail(system_error(ENAMETOOLONG));
  std::string reported(buffer, static_cast<std::size_t>(length));
  // A program whose file was replaced or removed reports "… (deleted)", which
  // resolves to nothing and so stays unlike every program path.
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(reported.c_str(), nullptr), &::free);
  if (resolved) return std::filesystem::path(resolved.get());
  return std::filesystem::path(std::move(reported));
}

// The non-empty components of a path.
std::vector<std::string_view> components(const std::string& text) {
  std::vector<std::string_view> parts;
  std::string_view rest = text;
  // The root counts as a component, so "/usr//bin/" gives "/", "usr", "bin" and stays different
  // from the relative "usr/bin". The parts are views into the text, which must outlive them.
  if (!rest.empty() && rest.front() == '/') parts.emplace_back("/");
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

std::string PeerRefusal::text() const {
  switch (kind) {
    case Kind::OtherUser: return "the connection comes from another user";
    case Kind::OtherProgram: return "the connection comes from another program";
    case Kind::NotIdentified: return "the connecting program could not be identified: " + detail;
  }
  return detail;
}

base::Result<PeerRule, SystemError> own_peer_rule() {
  auto program = program_at("/proc/self/exe");
  if (!program) return base::fail(program.error());
  return PeerRule{std::move(*program)};
}

base::Result<std::filesystem::path, SystemError> program_of_process(pid_t pid) {
  return program_at("/proc/" + std::to_string(pid) + "/exe");
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return components(a.native()) == components(b.native());
}

base::Result<void, PeerRefusal> check_peer(int fd, const PeerRule& rule) {
  auto refuse = [](PeerRefusal::Kind kind, std::string detail = {}) {
    return base::fail(PeerRefusal{kind, std::move(detail)});
  };
  // One request gives the user and the process of the peer as they were when
  // it connected.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return refuse(PeerRefusal::Kind::NotIdentified, last_system_error().text);
  // Checked before the program, because the exe link of another user's process usually cannot be
  // read and the refusal would then say "not identified" instead of naming the real reason.
  if (credentials.uid != ::geteuid()) return refuse(PeerRefusal::Kind::OtherUser);
  if (credentials.pid < 0) return refuse(PeerRefusal::Kind::NotIdentified, "bad peer pid");
  auto program = program_of_process(credentials.pid);
  if (!program) return refuse(PeerRefusal::Kind::NotIdentified, program.error().text);
  if (!same_path(*program, rule.program)) return refuse(PeerRefusal::Kind::OtherProgram);
  return {};
}

}  // namespace shell::ai
