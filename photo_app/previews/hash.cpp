/*
 * Turns byte buffers, files and edit settings into lower-case BLAKE3 names. Each hash starts
 * through begin_hash, is fed its bytes and is printed by hex. A file is sampled rather than read
 * whole: its size goes in first, then its first part, then its last. Settings become their catalog
 * text before they are hashed.
 */
#include "photo_app/previews/hash.h"

#include <blake3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "photo_app/library/settings_text.h"

namespace photo_app::previews {
namespace {

constexpr std::size_t kPart = 65536;

// High nibble first, so the byte 0xA7 becomes "a7".
std::string hex(const uint8_t* bytes, std::size_t count) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    out[i * 2] = digits[bytes[i] >> 4];
    out[i * 2 + 1] = digits[bytes[i] & 15];
  }
  return out;
}

struct File {
  int fd = -1;
  ~File() {
    if (fd >= 0) ::close(fd);
  }
};

// Exactly `count` bytes from `offset`; a file that ends early is an error.
base::Result<void, shell::IoError> read_exactly(int fd, uint8_t* out, std::size_t count, off_t offset) {
  // pread may return fewer bytes than asked for, so the pointer, the count and the offset move on
  // together until nothing is left; a count of 0 succeeds without a read.
  while (count > 0) {
    const ssize_t got = ::pread(fd, out, count, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return base::fail(shell::IoError::from_errno(errno));
    if (got == 0) return base::fail(shell::IoError{0, "the file became shorter while it was read"});
    out += got;
    count -= std::size_t(got);
    offset += got;
  }
  return {};
}

// BLAKE3's C code finds out what the processor can do on its first hash and
// keeps that in a plain global; two first hashes at once would race on it.
// One hash made once, before any other, fills it; later ones only read it.
void begin_hash(blake3_hasher& hasher) {
  static const bool features_known = [] {
    blake3_hasher first;
    blake3_hasher_init(&first);
    uint8_t digest[BLAKE3_OUT_LEN];
    blake3_hasher_finalize(&first, digest, sizeof digest);
    return true;
  }();
  (void)features_known;
  blake3_hasher_init(&hasher);
}

}  // namespace

std::string blake3_hex(const void* data, std::size_t size) {
  blake3_hasher hasher;
  begin_hash(hasher);
  blake3_hasher_update(&hasher, data, size);
  uint8_t digest[BLAKE3_OUT_LEN];
  blake3_hasher_finalize(&hasher, digest, sizeof digest);
  return hex(digest, sizeof digest);
}

base::Result<std::string, shell::IoError> content_hash(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
  // keeps a terminal from becoming the process's controlling one.
  File file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) return base::fail(shell::IoError::from_errno(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return base::fail(shell::IoError::from_errno(errno));
  const uint64_t size = uint64_t(std::max<off_t>(info.st_size, 0));

  blake3_hasher hasher;
  begin_hash(hasher);
  uint8_t size_bytes[8];
  // Split by shifts, so the hash does not depend on the machine's byte order.
  for (int i = 0; i < 8; ++i) size_bytes[i] = uint8_t(size >> (8 * i));
  blake3_hasher_update(&hasher, size_bytes, sizeof size_bytes);

  // An empty file gets an empty buffer, and its hash covers the eight size bytes alone.
  std::vector<uint8_t> buffer(std::min<uint64_t>(size, kPart));
  if (auto head = read_exactly(file.fd, buffer.data(), buffer.size(), 0); !head) return base::fail(head.error());
  blake3_hasher_update(&hasher, buffer.data(), buffer.size());
  if (size > kPart) {
    // The tail never reaches back into the head: 100000 bytes give a tail of 34464 from offset
    // 65536, 200000 bytes one of 65536 from offset 134464.
    const std::size_t tail = std::size_t(std::min<uint64_t>(size - kPart, kPart));
    if (auto read = read_exactly(file.fd, buffer.data(), tail, off_t(size - tail)); !read) return base::fail(read.error());
    blake3_hasher_update(&hasher, buffer.data(), tail);
  }
  uint8_t digest[BLAKE3_OUT_LEN];
  blake3_hasher_finalize(&hasher, digest, sizeof digest);
  return hex(digest, 16);
}

std::string settings_guard_text(const settings::Settings& settings) { return library::settings_text(settings); }

std::string settings_fingerprint(const settings::Settings& settings) {
  const std::string text = settings_guard_text(settings);
  return blake3_hex(text.data(), text.size()).substr(0, 12);
}

}  // namespace photo_app::previews
