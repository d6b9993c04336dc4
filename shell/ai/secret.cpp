/*
 * Makes the session secret and compares a presented one with it. create_session_secret draws
 * random bytes, turns them into hex digits and returns them only after the file has been written,
 * flushed and closed without error, so a caller that gets a secret can rely on the file holding
 * the same text.
 */
#include "shell/ai/secret.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace shell::ai {
namespace {

base::Result<void, SystemError> random_bytes(unsigned char* into, std::size_t size) {
  std::size_t have = 0;
  // Goes on until the buffer is full: a short read only moves the start forward, and an
  // interrupted call is repeated.
  while (have < size) {
    // getrandom hands out at most 256 bytes per request without a short read.
    const ssize_t got = ::getrandom(into + have, std::min<std::size_t>(size - have, 256), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return base::fail(last_system_error());
    }
    have += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace

base::Result<std::string, SystemError> create_session_secret(const std::filesystem::path& path) {
  unsigned char bytes[kSecretBytes];
  if (auto filled = random_bytes(bytes, sizeof bytes); !filled) return base::fail(filled.error());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  secret.reserve(2 * kSecretBytes);
  for (unsigned char b : bytes) {
    // High half first: the byte 0xA7 becomes "a7", so 32 bytes give 64 digits.
    secret.push_back(kHex[b >> 4]);
    secret.push_back(kHex[b & 0xF]);
  }
  std::fill(std::begin(bytes), std::end(bytes), 0);

  ::unlink(path.c_str());
  // O_EXCL makes the open fail if anything is still at the path, so the result of the unlink needs
  // no check, and the mode applies because the file is new.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return base::fail(last_system_error());
  std::string_view left = secret;
  while (!left.empty()) {
    const ssize_t written = ::write(fd.get(), left.data(), left.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return base::fail(last_system_error());
    }
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  int rc;
  do {
    rc = ::fsync(fd.get());
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return base::fail(last_system_error());
  // release() hands the descriptor over so that UniqueFd does not close it a second time. An
  // interrupted close is not repeated, since Linux has already freed the descriptor by then.
  if (::close(fd.release()) != 0 && errno != EINTR) return base::fail(last_system_error());
  return secret;
}

bool secrets_equal(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size() || expected.empty()) return false;
  // Collects the differing bits of all positions: 'a' against 'b' leaves 0x03, and later equal
  // bytes cannot clear it.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  // Keeps the compiler from ending the loop early on a difference.
  volatile unsigned char seen = difference;
  return seen == 0;
}

}  // namespace shell::ai
