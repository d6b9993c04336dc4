/*
 * Turns the axis settings a user asks for into the normalised coordinates a variable font works
 * with. The axis table supplies each axis' range; a setting is scaled against it in 16.16, bent by
 * the segment maps, and only then rounded to 2.14. A version 2 map table adds a last step, which
 * looks up one delta per axis and evaluates it at the rounded coordinates. An axis table with a
 * short header or unknown version yields no axes, and such a map table is skipped.
 */
#include "text_layout/variations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "text_layout/table_reader.h"

namespace text_layout {

namespace {

constexpr int32_t kOne = 0x10000;  // 1.0 in 16.16

struct AxisRecord {
  uint32_t tag;
  int32_t min, def, max;  // 16.16
};

std::vector<AxisRecord> axis_records(std::string_view fvar) {
  const TableReader r(fvar);
  std::vector<AxisRecord> axes;
  if (!r.has(0, 16) || r.u16(0) != 1) return axes;
  const size_t offset = r.u16(4);
  const size_t count = r.u16(8);
  const size_t size = r.u16(10);
  if (size < 20) return axes;
  for (size_t i = 0; i < count; ++i) {
    // Records are stepped by the size the table declares, which may exceed the 20 bytes read here;
    // a record that runs past the end stops the loop and keeps the axes before it.
    const size_t at = offset + i * size;
    if (!r.has(at, 20)) break;
    AxisRecord a{r.u32(at), r.i32(at + 4), r.i32(at + 8), r.i32(at + 12)};
    a.def = std::clamp(a.def, std::min(a.min, a.max), std::max(a.min, a.max));
    axes.push_back(a);
  }
  return axes;
}

// a / b in 16.16 with rounding, the sign carried apart as fixed-point
// libraries do.
int32_t div_fix(int64_t a, int64_t b) {
  if (b == 0) return a < 0 ? -kOne : kOne;
  const bool negative = (a < 0) != (b < 0);
  a = std::llabs(a), b = std::llabs(b);
  // Adding half the divisor to the magnitudes rounds both signs alike, halves away from zero: 1 /
  // 3 gives 21845 and −1 / 3 gives −21845.
  const int64_t q = ((a << 16) + (b >> 1)) / b;
  return int32_t(negative ? -q : q);
}

// a × b / c with rounding.
int32_t mul_div(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const bool negative = ((a < 0) != (b < 0)) != (c < 0);
  a = std::llabs(a), b = std::llabs(b), c = std::llabs(c);
  const int64_t q = (a * b + (c >> 1)) / c;
  return int32_t(negative ? -q : q);
}

int32_t to_fixed(float value) {
  const double v = std::round(double(value) * 65536.0);
  return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

int32_t normalize(const AxisRecord& axis, int32_t v) {
  v = std::clamp(v, axis.min, axis.max);
  // With min 100, default 400 and max 900, a value of 250 gives −0.5 and 650 gives 0.5. Each side
  // is divided by its own span, which can't be 0 once v lies strictly on that side.
  if (v < axis.def) return -div_fix(int64_t(axis.def) - v, int64_t(axis.def) - axis.min);
  if (v > axis.def) return div_fix(int64_t(v) - axis.def, int64_t(axis.max) - axis.def);
  return 0;
}

// Applies the segment maps of "avar" in 16.16; returns the offset just past them.
size_t apply_segment_maps(const TableReader& r, std::vector<int32_t>& coords) {
  const size_t axis_count = r.u16(6);
  size_t at = 8;
  for (size_t axis = 0; axis < axis_count; ++axis) {
    // 0 tells the caller that the maps ran out, so nothing after them can be located; axes already
    // mapped keep their values.
    if (!r.has(at, 2)) return 0;
    const size_t n = r.u16(at);
    const size_t maps = at + 2;
    at = maps + 4 * n;
    if (axis >= coords.size() || n == 0 || !r.has(maps, 4 * n)) continue;
    const auto from = [&](size_t k) { return int32_t(r.i16(maps + 4 * k)) * 4; };
    const auto to = [&](size_t k) { return int32_t(r.i16(maps + 4 * k + 2)) * 4; };
    int32_t& v = coords[axis];
    if (v <= from(0)) {
      v = to(0);
      continue;
    }
    size_t k = 1;
    while (k < n && v > from(k)) ++k;
    if (k == n) {
      v = to(n - 1);
    } else if (v == from(k)) {
      v = to(k);
    } else {
      // Interpolates between neighbouring pairs: with 0.5 → 0.25 and 1 → 1, the value 0.75 becomes
      // 0.25 + 0.25 × 0.75 / 0.5 = 0.625.
      v = to(k - 1) + mul_div(v - from(k - 1), to(k) - to(k - 1), from(k) - from(k - 1));
    }
  }
  return at;
}

// The (outer, inner) delta-set index of entry i of a DeltaSetIndexMap.
std::pair<uint32_t, uint32_t> delta_set_index(const TableReader& r, size_t map, uint32_t i) {
  const uint8_t format = r.u8(map);
  const uint8_t entry_format = r.u8(map + 1);
  const uint32_t count = format == 0 ? r.u16(map + 2) : r.u32(map + 2);
  const size_t data = map + (format == 0 ? 4 : 6);
  const size_t entry_size = ((entry_format >> 4) & 3) + 1;
  const uint32_t inner_bits = (entry_format & 0xF) + 1;
  if (count == 0) return {0, i};
  // Indices past the end reuse the last entry. An entry format of 0x13 means two-byte entries with
  // four inner bits, so 0x0025 splits into outer 2 and inner 5.
  const uint32_t entry = r.uint(data + entry_size * std::min(i, count - 1), entry_size);
  return {entry >> inner_bits, entry & ((1u << inner_bits) - 1)};
}

// The delta of one item of an ItemVariationStore at 2.14 coordinates.
float item_delta(const TableReader& r, size_t store, uint32_t outer, uint32_t inner, const std::vector<int>& coords) {
  if (r.u16(store) != 1) return 0;
  const size_t regions = store + r.u32(store + 2);
  const uint16_t data_count = r.u16(store + 6);
  if (outer >= data_count) return 0;
  const size_t data = store + r.u32(store + 8 + 4 * outer);
  const uint16_t item_count = r.u16(data);
  const uint16_t word_field = r.u16(data + 2);
  const uint16_t region_count = r.u16(data + 4);
  if (inner >= item_count) return 0;
  const bool long_words = word_field & 0x8000;
  const size_t words = std::min<size_t>(word_field & 0x7FFF, region_count);
  const size_t word_size = long_words ? 4 : 2;
  const size_t short_size = long_words ? 2 : 1;
  // The first columns are wide and the rest half as wide: without long words, three regions with
  // one word column take 2 + 2 × 1 = 4 bytes per row.
  const size_t row_size = words * word_size + (region_count - words) * short_size;
  const size_t row = data + 6 + 2 * size_t(region_count) + row_size * inner;

  const uint16_t axis_count = r.u16(regions);
  const uint16_t total_regions = r.u16(regions + 2);
  float sum = 0;
  for (size_t k = 0; k < region_count; ++k) {
    const uint16_t region = r.u16(data + 6 + 2 * k);
    if (region >= total_regions) continue;
    float scalar = 1;
    for (size_t a = 0; a < axis_count && scalar != 0; ++a) {
      const size_t rec = regions + 4 + (size_t(region) * axis_count + a) * 6;
      const int start = r.i16(rec), peak = r.i16(rec + 2), end = r.i16(rec + 4);
      const int v = a < coords.size() ? coords[a] : 0;
      // These axes leave the scalar as it is: the region ignores the axis, its bounds are out of
      // order or straddle 0, or the coordinate sits on the peak.
      if (peak == 0 || start > peak || peak > end || (start < 0 && end > 0) || v == peak) continue;
      if (v <= start || v >= end) {
        scalar = 0;
      } else if (v < peak) {
        // Rises linearly from start to peak: between 0 and 16384, a coordinate of 4096 scales by
        // 0.25.
        scalar *= float(v - start) / float(peak - start);
      } else {
        scalar *= float(end - v) / float(end - peak);
      }
    }
    if (scalar == 0) continue;
    int32_t delta;
    if (k < words) {
      delta = long_words ? r.i32(row + k * 4) : r.i16(row + k * 2);
    } else {
      const size_t at = row + words * word_size + (k - words) * short_size;
      delta = long_words ? r.i16(at) : int8_t(r.u8(at));
    }
    sum += scalar * float(delta);
  }
  return sum;
}

}  // namespace

std::vector<AxisRange> read_axes(std::string_view fvar) {
  std::vector<AxisRange> ranges;
  for (const AxisRecord& a : axis_records(fvar)) {
    ranges.push_back({a.tag, float(a.min) / kOne, float(a.def) / kOne, float(a.max) / kOne});
  }
  return ranges;
}

std::vector<int> normalize_coordinates(std::string_view fvar, std::string_view avar,
                                       std::span<const FontVariation> settings) {
  const std::vector<AxisRecord> axes = axis_records(fvar);
  if (axes.empty()) return {};
  std::vector<int32_t> coords(axes.size(), 0);
  for (const FontVariation& setting : settings) {
    if (!std::isfinite(setting.value)) continue;
    for (size_t i = 0; i < axes.size(); ++i) {
      if (axes[i].tag == setting.tag) coords[i] = normalize(axes[i], to_fixed(setting.value));
    }
  }

  const TableReader r(avar);
  std::optional<size_t> v2_offsets;
  if (r.has(0, 8) && (r.u16(0) == 1 || r.u16(0) == 2)) {
    const size_t end = apply_segment_maps(r, coords);
    if (r.u16(0) == 2 && end != 0 && r.has(end, 8)) v2_offsets = end;
  }

  std::vector<int> result(coords.size());
  // Adds half of the four 16.16 units in one 2.14 step before shifting, so 0x8000 becomes 0x2000.
  for (size_t i = 0; i < coords.size(); ++i) result[i] = (coords[i] + 2) >> 2;

  if (v2_offsets) {
    const uint32_t map = r.u32(*v2_offsets);
    const uint32_t store = r.u32(*v2_offsets + 4);
    if (store != 0) {
      // A copy, so that every axis' delta is evaluated at the same coordinates and not at ones
      // already shifted by an earlier axis.
      const std::vector<int> mapped = result;
      for (size_t i = 0; i < result.size(); ++i) {
        const auto [outer, inner] = map != 0 ? delta_set_index(r, map, uint32_t(i)) : std::pair<uint32_t, uint32_t>{0, i};
        const float delta = item_delta(r, store, outer, inner, mapped);
        result[i] = std::clamp(mapped[i] + int(std::lround(delta)), -16384, 16384);
      }
    }
  }
  return result;
}

}  // namespace text_layout
