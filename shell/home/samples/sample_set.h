#pragma once
// The seven sample photos the program carries: one summer trip, each photo a
// progressive JPEG 2048 pixels wide with a 640 x 400 thumbnail. The bytes
// live in the executable as they are and are never copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace shell::home {

// A file as it is written: its name and its bytes.
struct SampleFile {
  std::string_view file_name;
  std::span<const std::uint8_t> bytes;
};

inline constexpr std::size_t kSampleCount = 7;
inline constexpr std::uint32_t kSampleWidth = 2048;

// In table order: frontenac, champlain, sailboat, lavender, stable, kayaks, field.
std::span<const SampleFile> sample_photos();

struct SampleInfo {
  std::string_view id;
  std::uint32_t height;
  std::span<const std::uint8_t> thumbnail;  // 640 x 400 JPEG
};
// The photo at the same index of sample_photos().
const SampleInfo& sample_info(std::size_t index);

}  // namespace shell::home
