/*
 * Checks the base-map decoder from its smallest parts up: varints, zigzag numbers, whole maps
 * built by hand, damaged maps and finally the built-in world. A map is three lists in the order
 * land, lakes, boundaries, each a path count followed by its paths; a path is a point count
 * followed by zigzag deltas. Bytes writes these pieces in call order, so a chain of calls reads
 * like the string it makes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "photo_app/map/base_map.h"

namespace photo_app::map {
namespace {

using vector::ElementKind;

// Hand-made byte strings in the world map's format.
struct Bytes {
  std::vector<std::uint8_t> data;
  // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
  // 0x02. The loop tests at the end so that 0 still writes one byte.
  Bytes& varint(std::uint64_t v) {
    do {
      const std::uint8_t low = v & 0x7F;
      v >>= 7;
      data.push_back(v ? low | 0x80 : low);
    } while (v);
    return *this;
  }
  Bytes& signed_delta(std::int64_t v) {
    // Adding 1 before negating keeps INT64_MIN from overflowing. −3 becomes (2 << 1) | 1 = 5, and
    // INT64_MIN becomes UINT64_MAX.
    return varint(v < 0 ? (static_cast<std::uint64_t>(-(v + 1)) << 1) | 1 : static_cast<std::uint64_t>(v) << 1);
  }
  // A path of absolute points (1/200 degree), coded as deltas.
  Bytes& path(std::vector<std::pair<std::int64_t, std::int64_t>> points) {
    varint(points.size());
    // Each path starts again from (0, 0), so its first delta is the point itself.
    std::int64_t x = 0, y = 0;
    for (auto [px, py] : points) {
      signed_delta(px - x).signed_delta(py - y);
      x = px, y = py;
    }
    return *this;
  }
  Bytes& raw(std::initializer_list<std::uint8_t> bytes) {
    data.insert(data.end(), bytes);
    return *this;
  }
};

// One degree on each side, closed by repeating the first point. Its five points and the close make
// the six elements expected below.
const std::vector<std::pair<std::int64_t, std::int64_t>> kSquare = {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}};

TEST(MapDecode, Varints) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint64_t> value;
    std::size_t read;
  };
  const Case cases[] = {
      {{0x00}, 0, 1},
      {{0x7F}, 127, 1},
      {{0x80, 0x01}, 128, 2},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, UINT64_MAX, 10},
      // Bits beyond 64 are dropped: the tenth byte keeps only its lowest bit.
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7E}, 0, 10},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, std::nullopt, 10},  // an 11th byte
      {{0x80}, std::nullopt, 1},                                                              // ends inside
      {{}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    ByteReader reader{c.bytes};
    EXPECT_EQ(read_varint(reader), c.value) << c.bytes.size();
    // The position is checked after failures too: an eleventh byte is refused without being
    // consumed.
    EXPECT_EQ(reader.position, c.read);
  }
}

TEST(MapDecode, ZigZag) {
  // Even codes give zero and up, odd codes the negatives; the last two pairs reach both ends of
  // the signed range.
  const std::pair<std::uint64_t, std::int64_t> cases[] = {
      {0, 0}, {1, -1}, {2, 1}, {3, -2}, {UINT64_MAX - 1, INT64_MAX}, {UINT64_MAX, INT64_MIN}};
  for (auto [w, v] : cases) EXPECT_EQ(unzigzag(w), v) << w;
}

TEST(MapDecode, ProjectsPointsAndClampsAtTheEdges) {
  Bytes b;
  b.varint(1).path(kSquare);
  b.varint(0);
  // 36200 units are 181°, one degree too far east, so x must clamp to 1.
  b.varint(1).path({{-36000, -18000}, {36000 + 200, 0}, {0, 18000}});  // −180°/−90°, beyond 180°, 90°
  const BaseMap map = decode_base_map(b.data);
  ASSERT_EQ(map.land.size(), 1u);
  ASSERT_EQ(map.land[0].size(), 6u);
  EXPECT_EQ(map.land[0][0].kind, ElementKind::MoveTo);
  EXPECT_EQ(map.land[0][1].kind, ElementKind::LineTo);
  EXPECT_EQ(map.land[0][5].kind, ElementKind::Close);
  EXPECT_DOUBLE_EQ(map.land[0][0].p[0].x, 0.5);
  EXPECT_NEAR(map.land[0][0].p[0].y, 0.5, 1e-15);
  // One degree east is (180 + 1) / 360.
  EXPECT_DOUBLE_EQ(map.land[0][1].p[0].x, 181.0 / 360);
  EXPECT_LT(map.land[0][3].p[0].y, 0.5);  // north is up

  ASSERT_EQ(map.boundaries.size(), 1u);
  const vector::Path& line = map.boundaries[0];
  ASSERT_EQ(line.size(), 3u);  // open: no close
  EXPECT_EQ(line[0].p[0].x, 0);
  EXPECT_NEAR(line[0].p[0].y, 1, 1e-9);  // −90° clamps to the bottom edge
  EXPECT_EQ(line[1].p[0].x, 1);          // past 180°
  EXPECT_NEAR(line[2].p[0].y, 0, 1e-9);  // 90° clamps to the top edge
}

// An empty path keeps its place in the list. Land still gets its close, while a boundary, being
// open, has no elements at all.
TEST(MapDecode, EmptyPaths) {
  Bytes b;
  b.varint(1).varint(0);  // land: one path without points
  b.varint(0);
  b.varint(1).varint(0);  // boundaries: one path without points
  const BaseMap map = decode_base_map(b.data);
  ASSERT_EQ(map.land.size(), 1u);
  ASSERT_EQ(map.land[0].size(), 1u);
  EXPECT_EQ(map.land[0][0].kind, ElementKind::Close);
  ASSERT_EQ(map.boundaries.size(), 1u);
  EXPECT_TRUE(map.boundaries[0].empty());
}

TEST(MapDecode, BytesAfterTheThirdListAreIgnored) {
  Bytes b;
  // The two extra bytes form an unfinished varint, so reading on for a fourth list would fail and
  // empty the map.
  b.varint(1).path(kSquare).varint(0).varint(0).raw({0xFF, 0xFF});
  EXPECT_EQ(decode_base_map(b.data).land.size(), 1u);
}

// Each of these fails, and a failure anywhere empties all three lists.
TEST(MapDecode, DamagedStringsGiveAnEmptyMap) {
  std::vector<std::pair<const char*, Bytes>> cases;
  {
    Bytes b;
    b.varint(1).path(kSquare).varint(1).path(kSquare);  // ends after two lists
    cases.push_back({"two lists", b});
  }
  {
    Bytes b;
    b.varint(1).varint(2).signed_delta(5).signed_delta(5).signed_delta(7);  // no byte for dy
    cases.push_back({"truncated point", b});
  }
  // The rest are whole strings but for the one fault.
  {
    Bytes b;
    // The eleventh byte would end the number with value 0, so only the length can make this fail.
    b.varint(1).varint(1).raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}).varint(0);
    b.varint(0).varint(0);
    cases.push_back({"11-byte varint", b});
  }
  {
    Bytes b;
    // The first point's x is INT64_MAX, and the second adds 1 to it.
    b.varint(1).varint(2).signed_delta(INT64_MAX).signed_delta(0).signed_delta(1).signed_delta(0);
    b.varint(0).varint(0);
    cases.push_back({"x overflows", b});
  }
  {
    Bytes b;
    b.varint(1).varint(2).signed_delta(0).signed_delta(INT64_MIN).signed_delta(0).signed_delta(-1);
    b.varint(0).varint(0);
    cases.push_back({"y overflows", b});
  }
  {
    Bytes b;
    // 60,000 and 40,001 each stay below the limit of 100,000, so this fails only if the count
    // carries over from one list to the next.
    b.varint(60000);
    for (int i = 0; i < 60000; ++i) b.varint(0);
    b.varint(40001);
    for (int i = 0; i < 40001; ++i) b.varint(0);
    b.varint(0);
    cases.push_back({"100,001 paths over two lists", b});
  }
  {
    Bytes b;
    b.varint(1).varint(2000000);
    // Each point is two zero deltas of one byte, hence two bytes per point. The bytes are all
    // there, so the string is not cut short; only the total is too high.
    b.data.resize(b.data.size() + 4000000, 0);
    b.varint(1).varint(2000001);
    b.data.resize(b.data.size() + 4000002, 0);
    b.varint(0);
    cases.push_back({"4,000,001 points over two lists", b});
  }
  {
    Bytes b;
    b.varint(UINT64_MAX);
    cases.push_back({"path count overflow", b});
  }
  for (auto& [name, bytes] : cases) {
    const BaseMap map = decode_base_map(bytes.data);
    EXPECT_TRUE(map.land.empty() && map.lakes.empty() && map.boundaries.empty()) << name;
  }

  // Exactly at the totals is still fine.
  Bytes at_limit;
  // One path fewer than the failing case above, which pins the limit from both sides.
  at_limit.varint(100000);
  for (int i = 0; i < 100000; ++i) at_limit.varint(0);
  at_limit.varint(0).varint(0);
  EXPECT_EQ(decode_base_map(at_limit.data).land.size(), 100000u);
}

TEST(MapDecode, TheBuiltInWorld) {
  std::vector<std::thread> readers;
  // Sized before the threads start, so each writes its own slot without a lock and the storage
  // never moves. The joins must come before the slots are read.
  std::vector<const BaseMap*> seen(4);
  for (int i = 0; i < 4; ++i) readers.emplace_back([&seen, i] { seen[i] = &base_map(); });
  for (auto& t : readers) t.join();
  for (const BaseMap* m : seen) EXPECT_EQ(m, seen[0]);  // decoded once, shared

  const BaseMap& map = *seen[0];
  EXPECT_GT(map.land.size(), 1000u);
  EXPECT_GT(map.lakes.size(), 300u);
  EXPECT_GT(map.boundaries.size(), 300u);
  std::size_t points = 0;
  for (const auto* list : {&map.land, &map.lakes, &map.boundaries})
    for (const vector::Path& path : *list) {
      for (const auto& el : path) {
        // A close has no point of its own to check or count.
        if (el.kind == ElementKind::Close) continue;
        ++points;
        // 85.05112878° lies a hair inside the square's true edge.
        ASSERT_TRUE(el.p[0].x >= 0 && el.p[0].x <= 1 && el.p[0].y >= 0 && el.p[0].y <= 1 + 1e-9);
      }
      if (list != &map.boundaries) {
        // Asserted before the index below, since size() - 2 would wrap around on a shorter path.
        // The last element is the close, so the last point is the one before it.
        ASSERT_GE(path.size(), 5u);  // at least 4 points and the close
        EXPECT_EQ(path.back().kind, ElementKind::Close);
        EXPECT_EQ(path.front().p[0], path[path.size() - 2].p[0]);  // the last point repeats the first
      }
    }
  EXPECT_GT(points, 90000u);
  EXPECT_LT(points, 110000u);
}

}  // namespace
}  // namespace photo_app::map
