#pragma once
// One running window application per data folder. The first start listens on
// a local socket in a folder only its user may enter; a later start hands the
// paths it was asked to open to that instance as one message and ends.
//
// A message is four bytes of length (big-endian) followed by that many bytes
// of compact JSON: {"open":["file:///…", …]}, each path as a percent-encoded
// file URL so that any file name survives. The receiver answers one byte:
// 1 taken, 0 refused.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/entry.h"
#include "shell/unique_fd.h"

namespace shell::instance {

inline constexpr std::size_t kMaxMessageBytes = 1 << 20;
inline constexpr std::size_t kMaxPaths = 100000;
inline constexpr char kTaken = 1;
inline constexpr char kRefused = 0;

struct Address {
  std::filesystem::path socket;
  // Held with flock while a start decides whether it is the first one.
  std::filesystem::path lock;
};

// The socket's folder is "<runtime folder>/<bundle id>" when the runtime folder
// is absolute, ours and closed to others, else "instance" in the data folder;
// either is made 0700 and must belong to the effective user. The socket is
// named after a hash of the data folder's path, so each data folder has its
// own instance.
base::Result<Address> instance_address_in(const std::filesystem::path& data_dir, std::string_view runtime_dir,
                                          std::string_view bundle_id);
// From $XDG_RUNTIME_DIR, the data folder and the application record.
base::Result<Address> instance_address();

// "file://" and the path with every byte but the unreserved ones and "/"
// percent-encoded.
std::string file_url(const std::filesystem::path& path);

// The framed message for these paths, each made absolute first.
std::string encode_open_request(const PathList& paths);
// The paths of a message body (the JSON after the length). Fails on anything
// but an object whose only member "open" is an array of at most kMaxPaths file
// URLs of absolute paths without NUL bytes.
base::Result<PathList> decode_open_request(std::string_view body);

// The length of a message from its first four bytes; fails beyond the limit.
base::Result<std::size_t> message_length(std::string_view header);

enum class Handover { Delivered, NoInstance };

// Sends the paths to the instance listening at the socket and waits for its
// answer. NoInstance when nothing listens there (no socket, or a stale one);
// a failure when an instance is there but refused or did not answer in time.
base::Result<Handover> hand_over(const std::filesystem::path& socket, const PathList& paths,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The outcome of a start: the paths went to the running instance, or this
// process is the first and `listener` is its listening socket (a socket
// left behind by an instance that ended is replaced). A lock file keeps two
// starts from both deciding they are first.
struct Claim {
  Handover outcome = Handover::NoInstance;
  UniqueFd listener;
};
base::Result<Claim> claim_instance(const Address& address, const PathList& paths,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The user id of the process at the other end of a connected local socket.
base::Result<uid_t> peer_uid(int fd);
// Only the same user may hand paths over.
bool peer_allowed(uid_t peer, uid_t own);

}  // namespace shell::instance
