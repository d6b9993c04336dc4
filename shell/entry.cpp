/*
 * Sets up process-wide state and turns raw arguments and URLs into file paths. The prelude belongs
 * ahead of any code that opens a descriptor, since a closed 0, 1 or 2 would otherwise be handed to
 * that code's file. Command-line paths go back to the caller, while paths from URLs travel over a
 * channel.
 */
#include "shell/entry.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void process_prelude() {
  for (int fd = 0; fd <= 2; ++fd) {
    // Reading the flags only probes the descriptor; EBADF alone means that it is closed.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one that was closed.
    int opened = ::open("/dev/null", O_RDWR);
    // Going upwards from 0 keeps the lower numbers filled, so open must return exactly fd; a
    // failure (-1) also ends here.
    if (opened != fd) std::abort();
  }
  ::signal(SIGPIPE, SIG_IGN);
  set_thread_name("main");
}

bool is_bridge_mode(int argc, const char* const* argv) {
  return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "--mcp") == 0;
}

bool takes_value(const char* argument) {
  return std::strcmp(argument, "--import") == 0 || std::strcmp(argument, "--notice") == 0;
}

PathList collect_command_line_files(int argc, const char* const* argv) {
  PathList files;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    // The launch actions apply these options and their values themselves; a
    // value that names a photo would otherwise be opened a second time.
    if (takes_value(argv[i])) {
      // Steps over the value unseen: in "--import --notice a.jpg" the value is "--notice", and
      // a.jpg is still tested.
      ++i;
      continue;
    }
    std::filesystem::path path(argv[i]);
    std::error_code error;
    // With the error argument a path that cannot be examined counts as no file instead of
    // throwing.
    if (std::filesystem::is_regular_file(path, error)) files.push_back(std::move(path));
  }
  return files;
}

std::optional<std::filesystem::path> path_from_file_url(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
  std::string_view rest = url.substr(scheme.size());
  std::string bytes;
  bytes.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // An escape needs two hex digits after it: "%20" gives 2 * 16 + 0 = 32, a space, while "%4" at
    // the end or "%zz" stays as written.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      int high = hex_value(rest[i + 1]);
      int low = hex_value(rest[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(rest[i]);
  }
  return std::filesystem::path(std::move(bytes));
}

void forward_opened_urls(const std::vector<std::string>& urls, const Sender<PathList>& open_files) {
  PathList paths;
  for (const std::string& url : urls)
    if (auto path = path_from_file_url(url)) paths.push_back(std::move(*path));
  open_files.send(std::move(paths));
}

std::string thread_name_for_os(std::string_view name) {
  constexpr std::size_t kMaxBytes = 15;
  if (name.size() <= kMaxBytes) return std::string(name);
  // name[cut] is the first byte dropped. If it continues a character, the cut moves back to that
  // character's start: 14 ASCII letters and a two-byte "é" keep 14 bytes.
  std::size_t cut = kMaxBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut));
}

void set_thread_name(std::string_view name) {
  ::pthread_setname_np(::pthread_self(), thread_name_for_os(name).c_str());
}

}  // namespace shell
