#pragma once
// The peer rule: both ends of an AI Connect socket are the same program run by
// the same user. The application checks the bridge and the bridge checks the
// application, so a copy installed elsewhere, an upgraded program whose old
// file is gone, and any other program are refused both ways.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"
#include "shell/ai/socket.h"

namespace shell::ai {

struct PeerRule {
  // Canonical path of this program (the path as the system reports it when
  // it cannot be resolved, such as " (deleted)" after an upgrade).
  std::filesystem::path program;
};

struct PeerRefusal {
  enum class Kind : std::uint8_t { OtherUser, OtherProgram, NotIdentified };
  Kind kind = Kind::NotIdentified;
  std::string detail;  // NotIdentified: why

  // "the connection comes from another user", "… from another program" or
  // "the connecting program could not be identified: …".
  std::string text() const;
};

// This process's rule, from /proc/self/exe.
base::Result<PeerRule, SystemError> own_peer_rule();

// The program path of a process, resolved through links where it can be.
base::Result<std::filesystem::path, SystemError> program_of_process(pid_t pid);

// Same user (SO_PEERCRED), then the same program as the rule's.
base::Result<void, PeerRefusal> check_peer(int fd, const PeerRule& rule);

// Paths compared component by component: repeated and trailing separators
// do not count.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace shell::ai
