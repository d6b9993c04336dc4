/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target; sharing
 * the folder matters because a rename cannot cross file systems. The steps run in a fixed order:
 * create, write, flush if durable, close, rename, flush the folder. The first error is the one
 * returned, and the target is not touched before the rename.
 */
#include "shell/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "json/writer.h"
#include "shell/file_moves.h"

namespace shell {
namespace {

std::atomic<std::uint64_t> g_counter{0};

constexpr int kMaxTries = 1000;
constexpr std::size_t kMaxNameBytes = NAME_MAX;
// One write call moves at most this much, the most every system accepts.
constexpr std::size_t kMaxWriteChunk = 2147483647;

base::Unexpected<IoError> fail_errno(int code) { return base::fail(IoError::from_errno(code)); }

base::Result<void, IoError> write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, std::min(size, kMaxWriteChunk));
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail_errno(errno);
    }
    // Without this a write that moves nothing would loop forever.
    if (written == 0) return base::fail(IoError{0, "failed to write whole buffer"});
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace

std::uint64_t next_temporary_counter() { return g_counter.load(); }

std::string temporary_name(const std::filesystem::path& file_name, pid_t pid, std::uint64_t counter,
                           std::string_view ending) {
  std::string suffix = ".";
  suffix.append(std::to_string(pid)).append("-").append(std::to_string(counter)).append(ending);
  std::string name = json::to_valid_utf8(file_name.native());
  const std::size_t room = kMaxNameBytes - 1 - suffix.size();
  if (name.size() > room) {
    // With pid 1234 and counter 7 the suffix ".1234-7.part" takes 12 bytes, leaving 255 - 1 - 12 =
    // 242 for the name. If a three-byte character covers bytes 241 to 243, the cut steps back from
    // 242 to 241 and drops it whole.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  std::string out = ".";
  out += name;
  out += suffix;
  return out;
}

base::Result<void, IoError> write_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                             AtomicWriteOptions options) {
  std::filesystem::path folder = target.parent_path();
  // A root has itself as its parent: no file can be written in its place.
  if (folder.empty() || folder == target) folder = ".";
  std::filesystem::path file_name = target.filename();
  if (file_name == "." || file_name == "..") file_name.clear();
  const pid_t pid = ::getpid();

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxTries && fd < 0; ++attempt) {
    // Each try takes a new counter value, so threads never share a name, and the pid keeps running
    // processes apart. O_EXCL catches a leftover from an earlier process with the same pid.
    temporary = folder / temporary_name(file_name, pid, g_counter.fetch_add(1));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) return fail_errno(errno);
  }
  if (fd < 0) return base::fail(IoError{0, "no free temporary name"});

  auto written = write_all(fd, bytes.data(), bytes.size());
  if (written && options.durable) {
    if (const std::error_code synced = sync_file(fd)) written = fail_errno(synced.value());
  }
  // A close that fails may mean the data never reached the file (NFS, quota).
  if (::close(fd) != 0 && written) written = fail_errno(errno);
  if (!written) {
    ::unlink(temporary.c_str());
    return written;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail_errno(error);
  }
  if (options.durable) sync_folder(folder);
  return {};
}

base::Result<void, IoError> write_atomically(const std::filesystem::path& target, std::string_view bytes,
                                             AtomicWriteOptions options) {
  return write_atomically(target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                          options);
}

}  // namespace shell
