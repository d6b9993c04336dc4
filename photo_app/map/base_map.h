#pragma once
// The built-in world map: land, lake and country-boundary paths compiled into
// the program as a byte string of varint-coded deltas in 1/200 degree, and
// decoded once per process into Web Mercator map units (x east from 0 at
// −180°, y south from 0 at 85.05112878°).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "photo_app/vector/geometry.h"

namespace photo_app::map {

// The bytes compiled into the program (world_map.bin, made by
// tools/make_world_map.py).
std::span<const std::uint8_t> world_map_bytes();

struct BaseMap {
  std::vector<vector::Path> land;        // closed polygons
  std::vector<vector::Path> lakes;       // closed polygons
  std::vector<vector::Path> boundaries;  // open lines
};

// Bounds on what a damaged string may make the decoder hold.
inline constexpr std::uint64_t kMaxBaseMapPaths = 100000;
inline constexpr std::uint64_t kMaxBaseMapPoints = 4000000;

// A position in the byte string.
struct ByteReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;

  std::size_t remaining() const { return bytes.size() - position; }
};

// An unsigned LEB128 varint of at most 10 bytes (bits beyond 64 dropped);
// nothing when the data ends inside it or it would need an 11th byte.
std::optional<std::uint64_t> read_varint(ByteReader& reader);
inline std::int64_t unzigzag(std::uint64_t w) {
  return static_cast<std::int64_t>(w >> 1) ^ -static_cast<std::int64_t>(w & 1);
}

// Map units of a point in 1/200 degree, clamped at the world's edges.
vector::Point project_base_map_point(std::int64_t x, std::int64_t y);

struct PathTotals {
  std::uint64_t paths = 0;
  std::uint64_t points = 0;
};

// One list: its path count, then per path the point count and the points.
// Closed lists end every path with a close. Nothing on any failure.
std::optional<std::vector<vector::Path>> decode_path_list(ByteReader& reader, PathTotals& totals, bool closed);

// The three lists of a byte string; all three empty when any of them fails.
BaseMap decode_base_map(std::span<const std::uint8_t> bytes);

// The built-in map, decoded by the first caller (others wait for it) and
// shared read-only by every caller afterwards.
const BaseMap& base_map();

}  // namespace photo_app::map
