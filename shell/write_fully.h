#pragma once
// Writing a whole buffer to a descriptor, retrying short and interrupted
// writes. Only raw system calls: safe in a signal handler too.

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace shell {

// False with errno set when a write failed.
inline bool write_fully(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace shell
