/*
 * Decodes a byte string of land, lake and boundary lists, in that order, into projected paths. One
 * ByteReader runs through all three lists, so each starts where the one before it ended. One
 * PathTotals adds up their counts, so the limits hold for the whole map and not per list. A
 * failure in any list gives an empty map, never a partial one.
 */
#include "photo_app/map/base_map.h"

#include <algorithm>
#include <cmath>

namespace photo_app::map {

using vector::PathElement;
using vector::Point;

// Seven bits per byte, lowest first, with the high bit set while more follow: AC 02 gives 44 + (2
// << 7) = 300.
std::optional<std::uint64_t> read_varint(ByteReader& reader) {
  std::uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    if (reader.position >= reader.bytes.size()) return std::nullopt;
    const std::uint8_t byte = reader.bytes[reader.position++];
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);  // of the 10th byte only its lowest bit fits
    if (!(byte & 0x80)) return value;
  }
  return std::nullopt;  // an 11th byte would be needed
}

// x = 18000 is 90° east and gives 0.75; y = 0 is the equator and gives 0.5. Latitude is clamped
// because the projection runs to infinity at the poles.
Point project_base_map_point(std::int64_t x, std::int64_t y) {
  constexpr double kMaxLatitude = 85.05112878;
  const double lon = std::max(static_cast<double>(x) / 200, -180.0);
  const double mx = lon > 180 ? 1.0 : (lon + 180) / 360;
  const double lat = std::max(static_cast<double>(y) / 200, -kMaxLatitude);
  const double phi = lat > kMaxLatitude ? 1.484422229748708 : lat * M_PI / 180;
  const double my = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) * 0.5;
  return {mx, my};
}

std::optional<std::vector<vector::Path>> decode_path_list(ByteReader& reader, PathTotals& totals, bool closed) {
  const auto count = read_varint(reader);
  // The checked addition keeps a huge count from wrapping round to a total below the limit.
  if (!count || __builtin_add_overflow(totals.paths, *count, &totals.paths) || totals.paths > kMaxBaseMapPaths)
    return std::nullopt;
  std::vector<vector::Path> paths;
  // Each path takes at least one byte, its point count, so the bytes left bound what is reserved.
  paths.reserve(std::min<std::uint64_t>(*count, reader.remaining()));
  for (std::uint64_t n = 0; n < *count; ++n) {
    const auto points = read_varint(reader);
    if (!points || __builtin_add_overflow(totals.points, *points, &totals.points) ||
        totals.points > kMaxBaseMapPoints)
      return std::nullopt;
    vector::Path path;
    // Every point takes at least two bytes: a damaged count cannot claim more.
    path.reserve(std::min<std::uint64_t>(*points, reader.remaining() / 2) + (closed ? 1 : 0));
    // Deltas start again from 0, 0 in each path, so its first point is coded in full. Zigzag
    // coding keeps small negative steps short: 1 is −1, 2 is 1, 3 is −2.
    std::int64_t x = 0, y = 0;
    for (std::uint64_t i = 0; i < *points; ++i) {
      const auto dx = read_varint(reader);
      if (!dx || __builtin_add_overflow(x, unzigzag(*dx), &x) || reader.remaining() == 0) return std::nullopt;
      const auto dy = read_varint(reader);
      if (!dy || __builtin_add_overflow(y, unzigzag(*dy), &y)) return std::nullopt;
      const Point p = project_base_map_point(x, y);
      path.push_back(i == 0 ? PathElement::move_to(p) : PathElement::line_to(p));
    }
    if (closed) path.push_back(PathElement::close());
    paths.push_back(std::move(path));
  }
  return paths;
}

BaseMap decode_base_map(std::span<const std::uint8_t> bytes) {
  ByteReader reader{bytes};
  PathTotals totals;
  auto land = decode_path_list(reader, totals, true);
  if (!land) return {};
  auto lakes = decode_path_list(reader, totals, true);
  if (!lakes) return {};
  auto boundaries = decode_path_list(reader, totals, false);
  if (!boundaries) return {};
  return {std::move(*land), std::move(*lakes), std::move(*boundaries)};
}

const BaseMap& base_map() {
  // A function-local static: concurrent first callers wait for the one decoder.
  static const BaseMap decoded = decode_base_map(world_map_bytes());
  return decoded;
}

}  // namespace photo_app::map
