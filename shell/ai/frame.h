#pragma once
// Frames of the bridge protocol: a 4-byte big-endian payload length, then the
// payload (one JSON text). Each direction has its own limit, enforced by the
// writer before anything is sent and by the reader before the payload is read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell::ai {

inline constexpr std::size_t CLIENT_FRAME_LIMIT = 262144;   // bridge to application
inline constexpr std::size_t SERVER_FRAME_LIMIT = 8388608;  // application to bridge
inline constexpr std::size_t kFrameHeaderBytes = 4;

// Why a frame could not be written or read.
struct FrameError {
  enum class Kind : std::uint8_t {
    Closed,     // the stream ended before the first byte of a frame
    TooLarge,   // the length is above the limit
    Malformed,  // the payload is not an acceptable message
    Io,         // a system call failed, a time-out, or the stream ended inside a frame
  };
  Kind kind = Kind::Io;
  std::uint64_t length = 0;  // TooLarge: the length
  std::string detail;        // Malformed: the reason; Io: the error's text

  // "connection closed", "frame of N bytes is over the limit",
  // "malformed frame: …" or the error's own text.
  std::string text() const;
};

FrameError frame_closed();
FrameError frame_too_large(std::uint64_t length);
FrameError frame_malformed(std::string detail);
FrameError frame_io(std::string text);

// A frame under construction: the payload is appended after room left for
// the header, so that header and payload go out as one buffer.
std::string new_frame_buffer();

// Fills in the header of a buffer from new_frame_buffer and sends it whole;
// a payload over the limit sends nothing and fails TooLarge.
base::Result<void, FrameError> send_frame(int fd, std::string& frame, std::size_t limit);

// Writes one frame holding the payload.
base::Result<void, FrameError> write_frame(int fd, std::string_view payload, std::size_t limit);

// Reads one frame's payload. Memory is taken as the bytes arrive (at most
// 65,536 bytes ahead of them), so a huge announced length costs nothing.
base::Result<std::string, FrameError> read_frame(int fd, std::size_t limit);

}  // namespace shell::ai
