#pragma once
// Descriptors and Unix stream sockets for AI Connect: every descriptor is
// close-on-exec, every send passes MSG_NOSIGNAL, interrupted calls are retried.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell::ai {

// A system call's failure: its errno and the text users see.
struct SystemError {
  int code = 0;
  std::string text;
};

// The error of errno's value (or of the given code), in the system's words.
SystemError last_system_error();
SystemError system_error(int code);

// Owns one descriptor and closes it when destroyed.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A socket address holds 107 bytes of path and its terminating zero; a longer
// path fails with ENAMETOOLONG and a text that names it, never cut short.
inline constexpr std::size_t kMaxSocketPathBytes = 107;

// A Unix stream socket connected to the path. A missing socket file gives
// ENOENT and one nobody accepts on ECONNREFUSED.
base::Result<UniqueFd, SystemError> connect_socket(const std::filesystem::path& path);

// A new socket bound to the path and listening with the largest backlog.
base::Result<UniqueFd, SystemError> listen_socket(const std::filesystem::path& path);

// Sends all bytes; a send that accepts nothing fails ("failed to write whole buffer").
base::Result<void, SystemError> send_all(int fd, std::string_view bytes);

// Receives up to size bytes: 0 at the end of the stream.
base::Result<std::size_t, SystemError> receive_some(int fd, char* into, std::size_t size);

// A close-on-exec duplicate numbered 3 or above.
base::Result<UniqueFd, SystemError> duplicate_fd(int fd);

// Shuts both directions down; failures are of no interest to the callers.
void shutdown_both(int fd);

// A receive time-out (zero clears it).
void set_receive_timeout(int fd, std::chrono::milliseconds timeout);

}  // namespace shell::ai
