/*
 * Wraps the Unix socket calls so that a failure comes back as a SystemError value and a new
 * descriptor travels in a UniqueFd, which closes it on an early return. Connecting and listening
 * both build the address first, so a bad path fails before a descriptor exists, and only then make
 * the socket. Sending, receiving and duplicating borrow a plain descriptor, which the caller still
 * owns and must keep open for the length of the call. The failure helpers read errno, so they have
 * to run before another call can overwrite it.
 */
#include "shell/ai/socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace shell::ai {
namespace {

base::Result<sockaddr_un, SystemError> socket_address(const std::filesystem::path& path) {
  const std::string& text = path.native();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path of 107 bytes passes and one of 108 fails. A zero byte inside the path is refused too,
  // because the address would end there and name another file.
  if (text.size() > kMaxSocketPathBytes || text.find('\0') != std::string::npos)
    return base::fail(SystemError{ENAMETOOLONG, "the socket path " + text + " is longer than the " +
                                                     std::to_string(kMaxSocketPathBytes) +
                                                     " bytes a socket address holds"});
  std::memcpy(address.sun_path, text.data(), text.size());
  return address;
}

base::Result<UniqueFd, SystemError> new_socket() {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return base::fail(last_system_error());
  return fd;
}

}  // namespace

SystemError system_error(int code) { return SystemError{code, std::generic_category().message(code)}; }
SystemError last_system_error() { return system_error(errno); }

void UniqueFd::reset(int fd) {
  // A close interrupted by a signal has still released the descriptor on Linux.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

base::Result<UniqueFd, SystemError> connect_socket(const std::filesystem::path& path) {
  auto address = socket_address(path);
  if (!address) return base::fail(address.error());
  auto fd = new_socket();
  if (!fd) return fd;
  int rc;
  do {
    rc = ::connect(fd->get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return base::fail(last_system_error());
  return fd;
}

base::Result<UniqueFd, SystemError> listen_socket(const std::filesystem::path& path) {
  auto address = socket_address(path);
  if (!address) return base::fail(address.error());
  auto fd = new_socket();
  if (!fd) return fd;
  // The bind creates the socket file and fails with EADDRINUSE if the path exists. Closing the
  // descriptor later leaves the file behind, so a stale one has to be removed before listening
  // again.
  if (::bind(fd->get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) != 0)
    return base::fail(last_system_error());
  // A negative backlog asks for the largest the system allows.
  if (::listen(fd->get(), -1) != 0) return base::fail(last_system_error());
  return fd;
}

base::Result<void, SystemError> send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return base::fail(last_system_error());
    }
    if (sent == 0) return base::fail(SystemError{EIO, "failed to write whole buffer"});
    // A stream may take only part of the buffer: if 4 of 10 bytes were accepted, the next round
    // sends the last 6.
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return {};
}

base::Result<std::size_t, SystemError> receive_some(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = ::recv(fd, into, size, 0);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return base::fail(SystemError{errno, "the read timed out"});
    return base::fail(last_system_error());
  }
}

base::Result<UniqueFd, SystemError> duplicate_fd(int fd) {
  UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
  if (!copy) return base::fail(last_system_error());
  return copy;
}

void shutdown_both(int fd) { ::shutdown(fd, SHUT_RDWR); }

void set_receive_timeout(int fd, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  // The microseconds must stay below one million, so 1500 ms is split into 1 s and 500000 µs.
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

}  // namespace shell::ai
