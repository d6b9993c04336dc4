/*
 * Lets one running instance per data folder receive the files that later starts are asked to open.
 * The data folder is turned into a socket and a lock path; claim_instance() takes the lock, offers
 * the paths through hand_over() and, if nobody listens, becomes the listener itself. A request is
 * four bytes of length, high byte first, then a JSON body of file URLs, and is answered by a
 * single byte. message_length(), decode_open_request() and the peer checks serve the receiving
 * side.
 */
#include "shell/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "json/reader.h"
#include "json/value.h"
#include "json/writer.h"
#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/private_temp.h"
#include "shell/unique_fd.h"

namespace shell::instance {
namespace {

std::string errno_text(int code) { return std::error_code(code, std::generic_category()).message(); }

// FNV-1a: a stable name for a path, not a secret.
std::string path_hash(const std::filesystem::path& path) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char byte : path.native()) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the last digit back, so leading zeros stay and the name has a fixed 16 digits: 0x1f
  // ends in "001f".
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kHex[hash & 0xf];
  return text;
}

// Creates the parents with default modes but the folder itself with mkdir(), so it is 0700 from
// the start. A failure to make the parents shows up as mkdir()'s error; a folder that already
// exists still has to pass check_private_folder().
base::Status make_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return base::fail(folder.string() + ": " + errno_text(errno));
  return check_private_folder(folder);
}

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// Waits until the descriptor is ready for `events` or the deadline passed.
bool wait_for(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  // The remaining time is computed anew each round, so interruptions by signals do not extend the
  // wait; less than one millisecond counts as passed. An error or hang-up on the descriptor also
  // counts as ready and surfaces in the following send() or recv().
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

base::Result<Address> instance_address_in(const std::filesystem::path& data_dir, std::string_view runtime_dir,
                                          std::string_view bundle_id) {
  std::filesystem::path folder;
  if (auto runtime = runtime_private_dir_in(runtime_dir, bundle_id)) {
    folder = std::move(*runtime);
  } else {
    folder = data_dir / "instance";
    if (auto status = make_private_folder(folder); !status) return base::fail(status.error());
  }
  // Spellings of one folder should give one hash: "/a/./b/" normalises to "/a/b/", and
  // parent_path() drops the last slash. The root "/" has no relative part and is kept. Symbolic
  // links are not resolved.
  std::filesystem::path normal = data_dir.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  const std::string name = "instance-" + path_hash(normal);
  Address address{folder / name, folder / (name + ".lock")};
  // The path needs a byte for its closing NUL, so with Linux's 108 bytes 107 is the longest
  // accepted.
  if (address.socket.native().size() >= sizeof(sockaddr_un{}.sun_path))
    return base::fail(address.socket.string() + ": the path is too long for a local socket");
  return address;
}

base::Result<Address> instance_address() {
  const auto data_dir = app_data_dir();
  if (!data_dir) return base::fail("there is no home folder");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return instance_address_in(*data_dir, runtime != nullptr ? runtime : "", app_info().bundle_id);
}

std::string file_url(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path.native()) {
    if (unreserved(c)) {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 0xf]);
    }
  }
  return url;
}

std::string encode_open_request(const PathList& paths) {
  std::string body = "{\"open\":[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::error_code error;
    // Relative paths are resolved here, as the receiver may have another working directory and
    // refuses paths that are not absolute.
    std::filesystem::path absolute = std::filesystem::absolute(paths[i], error);
    if (error) absolute = paths[i];
    if (i > 0) body.push_back(',');
    json::append_string(body, file_url(absolute.lexically_normal()));
  }
  body += "]}";
  std::string message(4, '\0');
  const auto size = static_cast<std::uint32_t>(body.size());
  // A body of 300 bytes, 0x0000012c, gets the header 00 00 01 2c, which message_length() reads
  // back.
  for (int i = 0; i < 4; ++i) message[static_cast<std::size_t>(i)] = static_cast<char>(size >> (24 - 8 * i));
  return message + body;
}

base::Result<std::size_t> message_length(std::string_view header) {
  if (header.size() != 4) return base::fail("a message starts with four bytes of length");
  std::size_t size = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended into the higher bits.
  for (char byte : header) size = size << 8 | static_cast<unsigned char>(byte);
  if (size > kMaxMessageBytes) return base::fail("the message is too long");
  return size;
}

base::Result<PathList> decode_open_request(std::string_view body) {
  json::ReadOptions options;
  options.max_depth = 3;
  options.max_bytes = kMaxMessageBytes;
  options.refuse_repeated_keys = true;
  auto value = json::parse(body, options);
  if (!value) return base::fail(value.error());
  if (!value->is_object() || value->as_object().size() != 1) return base::fail("the message is not an open request");
  const json::Value* open = value->find("open");
  if (open == nullptr || !open->is_array()) return base::fail("the message is not an open request");
  if (open->as_array().size() > kMaxPaths) return base::fail("the message names too many files");
  PathList paths;
  paths.reserve(open->as_array().size());
  for (const json::Value& entry : open->as_array()) {
    if (!entry.is_string()) return base::fail("a file in the message is not a text");
    auto path = path_from_file_url(entry.as_string());
    // One bad entry refuses the whole request. A NUL inside would end the path early in C calls.
    if (!path || !path->is_absolute() || path->native().find('\0') != std::string::npos)
      return base::fail("a file in the message is not an absolute local path");
    paths.push_back(std::move(*path));
  }
  return paths;
}

// Delivered means the receiver answered kTaken, NoInstance that nothing listens at the path. Other
// outcomes are errors, so a busy instance is not mistaken for a missing one.
base::Result<Handover> hand_over(const std::filesystem::path& socket_path, const PathList& paths,
                                 std::chrono::milliseconds timeout) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.native().size() >= sizeof address.sun_path) return base::fail("the socket path is too long");
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.native().size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return base::fail(errno_text(errno));
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Nobody there: no socket file, or one left behind by an instance that ended.
    if (errno == ENOENT || errno == ECONNREFUSED) return Handover::NoInstance;
    return base::fail(socket_path.string() + ": " + errno_text(errno));
  }
  // One deadline, started after connecting, is shared by the sending and the wait for the answer.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string message = encode_open_request(paths);
  if (message.size() - 4 > kMaxMessageBytes) return base::fail("too many files to hand over");
  std::size_t sent = 0;
  while (sent < message.size()) {
    if (!wait_for(fd.get(), POLLOUT, deadline)) return base::fail("the running instance did not take the files");
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would by
    // default end the process. Fewer bytes than asked may be taken, hence the loop.
    const ssize_t wrote = ::send(fd.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return base::fail(errno_text(errno));
    }
    sent += static_cast<std::size_t>(wrote);
  }
  char answer = kRefused;
  for (;;) {
    if (!wait_for(fd.get(), POLLIN, deadline)) return base::fail("the running instance did not answer");
    const ssize_t got = ::recv(fd.get(), &answer, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    // A connection closed without an answer gives 0 bytes and is treated as a refusal.
    if (got == 1 && answer == kTaken) return Handover::Delivered;
    return base::fail("the running instance refused the files");
  }
}

base::Result<Claim> claim_instance(const Address& address, const PathList& paths, std::chrono::milliseconds timeout) {
  UniqueFd lock(::open(address.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return base::fail(address.lock.string() + ": " + errno_text(errno));
  // Simultaneous starts queue here: the second gets the lock once the first is listening, and then
  // finds it through hand_over(). Without the lock both could find nobody, and the later one would
  // unlink the earlier one's fresh socket. The lock file is left in place, so later starts lock
  // the same one.
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) return base::fail(address.lock.string() + ": " + errno_text(errno));

  auto handed = hand_over(address.socket, paths, timeout);
  // An instance that listens but fails to take the files keeps its socket; the claim fails
  // instead.
  if (!handed) return base::fail(handed.error());
  Claim claim;
  claim.outcome = *handed;
  if (claim.outcome == Handover::Delivered) return claim;

  // Nobody answers there: whatever is at the socket's name was left behind.
  if (::unlink(address.socket.c_str()) != 0 && errno != ENOENT)
    return base::fail(address.socket.string() + ": " + errno_text(errno));
  sockaddr_un name{};
  name.sun_family = AF_UNIX;
  std::memcpy(name.sun_path, address.socket.c_str(), address.socket.native().size() + 1);
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener) return base::fail(errno_text(errno));
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0)
    return base::fail(address.socket.string() + ": " + errno_text(errno));
  // The folder is the user's own; the socket is closed to others as well.
  ::chmod(address.socket.c_str(), 0600);
  // From here connections queue until the holder of `listener` accepts them.
  if (::listen(listener.get(), 16) != 0) return base::fail(address.socket.string() + ": " + errno_text(errno));
  claim.listener = std::move(listener);
  return claim;
}

base::Result<uid_t> peer_uid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel recorded these credentials when the connection was made; the peer does not send
  // them in a message.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return base::fail(errno_text(errno));
  return credentials.uid;
}

// Equality alone counts: with an own uid of 1000, root's 0 is turned down too.
bool peer_allowed(uid_t peer, uid_t own) { return peer == own; }

}  // namespace shell::instance
