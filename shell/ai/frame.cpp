/*
 * Writes and reads length-prefixed frames on a stream socket. Outgoing payloads are built behind
 * an empty header that send_frame fills in last; incoming ones are read header first, checked
 * against the limit, then collected in growing steps. After a failure inside a frame the stream is
 * out of step, so the connection cannot carry another one.
 */
#include "shell/ai/frame.h"

#include <algorithm>
#include <new>

#include "shell/ai/socket.h"

namespace shell::ai {
namespace {

constexpr std::size_t kReadAhead = 65536;
constexpr std::size_t kFirstBufferBytes = 128;

// Reads exactly size bytes; answers how many arrived before the stream ended.
base::Result<std::size_t, FrameError> read_exactly(int fd, char* into, std::size_t size) {
  std::size_t have = 0;
  while (have < size) {
    auto got = receive_some(fd, into + have, size - have);
    if (!got) return base::fail(frame_io(got.error().text));
    // The end of the stream is no error here; the caller compares the count with the size it asked
    // for.
    if (*got == 0) break;
    have += *got;
  }
  return have;
}

}  // namespace

std::string FrameError::text() const {
  switch (kind) {
    case Kind::Closed: return "connection closed";
    case Kind::TooLarge: return "frame of " + std::to_string(length) + " bytes is over the limit";
    case Kind::Malformed: return "malformed frame: " + detail;
    case Kind::Io: return detail;
  }
  return detail;
}

FrameError frame_closed() { return FrameError{FrameError::Kind::Closed, 0, {}}; }
FrameError frame_too_large(std::uint64_t length) { return FrameError{FrameError::Kind::TooLarge, length, {}}; }
FrameError frame_malformed(std::string detail) { return FrameError{FrameError::Kind::Malformed, 0, std::move(detail)}; }
FrameError frame_io(std::string text) { return FrameError{FrameError::Kind::Io, 0, std::move(text)}; }

std::string new_frame_buffer() {
  std::string frame;
  frame.reserve(kFirstBufferBytes);
  frame.assign(kFrameHeaderBytes, '\0');
  return frame;
}

base::Result<void, FrameError> send_frame(int fd, std::string& frame, std::size_t limit) {
  // Needs a buffer that still has its header room, as a shorter one would wrap to a huge length.
  const std::size_t length = frame.size() - kFrameHeaderBytes;
  if (length > limit) return base::fail(frame_too_large(length));
  // Most significant byte first: 300 bytes become 00 00 01 2C. The limit must therefore fit in 32
  // bits.
  for (std::size_t i = 0; i < kFrameHeaderBytes; ++i)
    frame[i] = static_cast<char>((length >> (8 * (kFrameHeaderBytes - 1 - i))) & 0xFF);
  auto sent = send_all(fd, frame);
  if (!sent) return base::fail(frame_io(sent.error().text));
  return {};
}

base::Result<void, FrameError> write_frame(int fd, std::string_view payload, std::size_t limit) {
  // Checked before the copy, so an oversized payload is not duplicated only to be rejected by
  // send_frame.
  if (payload.size() > limit) return base::fail(frame_too_large(payload.size()));
  std::string frame = new_frame_buffer();
  frame.append(payload);
  return send_frame(fd, frame, limit);
}

base::Result<std::string, FrameError> read_frame(int fd, std::size_t limit) {
  unsigned char header[kFrameHeaderBytes];
  auto got = read_exactly(fd, reinterpret_cast<char*>(header), sizeof header);
  if (!got) return base::fail(got.error());
  // No byte at all means the peer ended between frames; one to three bytes mean the header was
  // cut, which counts as an Io error.
  if (*got == 0) return base::fail(frame_closed());
  if (*got < sizeof header) return base::fail(frame_io("unexpected end of file"));
  const std::uint64_t length = (std::uint64_t{header[0]} << 24) | (std::uint64_t{header[1]} << 16) |
                               (std::uint64_t{header[2]} << 8) | std::uint64_t{header[3]};
  if (length > limit) return base::fail(frame_too_large(length));

  std::string payload;
  try {
    std::size_t have = 0;
    while (have < length) {
      // Room grows with what has arrived, never far ahead of it.
      const std::size_t room = std::min<std::size_t>(length, have + std::max(kReadAhead, have));
      payload.resize(room);
      auto part = read_exactly(fd, payload.data() + have, room - have);
      if (!part) return base::fail(part.error());
      have += *part;
      if (have < room) return base::fail(frame_io("unexpected end of file"));
    }
  } catch (const std::bad_alloc&) {
    return base::fail(frame_io("out of memory"));
  }
  return payload;
}

}  // namespace shell::ai
