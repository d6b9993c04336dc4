#pragma once
// A sample file that carries its own preview: a zip container whose first
// entry is a stored "mimetype" of the application family, with the preview
// in "thumbnail.png".

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shell::home {

inline constexpr std::size_t kMaxContainerEntries = 200'000;
inline constexpr std::size_t kMaxMimetypeBytes = 128;
inline constexpr std::uint64_t kMaxThumbnailBytes = 16 * 1024 * 1024;
// Past this size a preview must not be packed more than 1000 to 1.
inline constexpr std::uint64_t kRatioCheckedFrom = 1024 * 1024;
inline constexpr std::uint64_t kMaxPackingRatio = 1000;

// The bytes of the container's "thumbnail.png", or none when the bytes are
// no qualifying container, the entry is missing or a limit is exceeded.
std::optional<std::vector<std::uint8_t>> document_thumbnail(std::span<const std::uint8_t> bytes);

}  // namespace shell::home
