#include "photo_app/map/clusters.h"

#include <cmath>
#include <limits>

namespace photo_app::map {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// A hair wider than the reach, so that rounding in the cell arithmetic can
// never put a cluster within reach outside a pin's 3 × 3 cells.
constexpr double kCellSize = kClusterReach * (1 + 1e-6);

// Cells by (column, row), each holding a list of the clusters whose centre
// lies in it. The table holds blocks of 2 × 2 cells, so the 3 × 3 cells a pin
// looks at lie in four blocks; open addressing, growing with the clusters
// (not the pins) so that a few clusters stay in the fast caches. Blocks are
// only added during one clustering.
class CellTable {
 public:
  // The heads of the four cells of the block holding cell (gx, gy), or null.
  const std::uint32_t* block(std::int32_t gx, std::int32_t gy) const {
    if (slots_.empty()) return nullptr;
    const std::uint64_t key = block_key(gx, gy);
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask_) {
      if (!slots_[i].used) return nullptr;
      if (slots_[i].key == key) return slots_[i].heads;
    }
  }

  std::uint32_t& head_slot(std::int32_t gx, std::int32_t gy) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::uint64_t key = block_key(gx, gy);
    std::size_t i = slot_of(key);
    while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask_;
    if (!slots_[i].used) slots_[i] = Slot{key, {kNone, kNone, kNone, kNone}, true}, ++used_;
    return slots_[i].heads[cell_in_block(gx, gy)];
  }

  static int cell_in_block(std::int32_t gx, std::int32_t gy) { return (gx & 1) | (gy & 1) << 1; }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t heads[4] = {kNone, kNone, kNone, kNone};
    bool used = false;
  };

  static std::uint64_t block_key(std::int32_t gx, std::int32_t gy) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(gx >> 1)) << 32 |
           static_cast<std::uint32_t>(gy >> 1);
  }
  std::size_t slot_of(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull >> 29) & mask_; }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    used_ = 0;
    for (const Slot& s : old) {
      if (!s.used) continue;
      std::size_t i = slot_of(s.key);
      while (slots_[i].used) i = (i + 1) & mask_;
      slots_[i] = s;
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// The cell of a finite world coordinate (floor, inline rather than a call).
std::int32_t cell_index(double v) {
  double t = v * (1 / kCellSize);
  t = t < -1e9 ? -1e9 : t > 1e9 ? 1e9 : t;
  const auto i = static_cast<std::int32_t>(t);
  return i - (t < i);
}

struct Cluster {
  double sum_x = 0, sum_y = 0;
  double cx = 0, cy = 0;  // current centre in world points
  std::uint32_t count = 0;
  std::int32_t gx = 0, gy = 0;
  bool indexed = false;  // a centre that is not finite is in no cell and takes no pin
  std::uint32_t next = kNone;  // in its cell's list
};

}  // namespace

PinClusters cluster_pins(std::span<const MapPoint> pins, double world) {
  std::vector<Cluster> clusters;
  std::vector<std::uint32_t> owner(pins.size());
  CellTable cells;

  // Each cell's list runs in creation order, so that the first cluster
  // within reach found in it is the earliest there.
  auto link = [&](std::uint32_t c) {
    Cluster& k = clusters[c];
    k.indexed = std::isfinite(k.cx) && std::isfinite(k.cy);
    if (!k.indexed) return;
    k.gx = cell_index(k.cx), k.gy = cell_index(k.cy);
    std::uint32_t* at = &cells.head_slot(k.gx, k.gy);
    while (*at != kNone && *at < c) at = &clusters[*at].next;
    k.next = *at;
    *at = c;
  };
  auto unlink = [&](std::uint32_t c) {
    if (!clusters[c].indexed) return;
    std::uint32_t* at = &cells.head_slot(clusters[c].gx, clusters[c].gy);
    while (*at != c) at = &clusters[*at].next;
    *at = clusters[c].next;
  };

  for (std::size_t n = 0; n < pins.size(); ++n) {
    const double px = pins[n].x * world, py = pins[n].y * world;
    std::uint32_t best = kNone;
    if (std::isfinite(px) && std::isfinite(py)) {
      const std::int32_t gx = cell_index(px), gy = cell_index(py);
      // The four blocks that hold cells gx − 1 … gx + 1 by gy − 1 … gy + 1.
      const std::uint32_t* blocks[4] = {cells.block(gx - 1, gy - 1), cells.block(gx + 1, gy - 1),
                                        cells.block(gx - 1, gy + 1), cells.block(gx + 1, gy + 1)};
      const std::int32_t left = (gx - 1) >> 1, top = (gy - 1) >> 1;
      // The pin's own cell first: a match there stops the other lists early.
      static constexpr std::int32_t kOrder[9][2] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                    {1, 0},  {-1, 1},  {0, 1},  {1, 1}};
      for (const auto& [dx, dy] : kOrder) {
        const std::int32_t cx = gx + dx, cy = gy + dy;
        const std::uint32_t* heads = blocks[((cx >> 1) != left) | ((cy >> 1) != top) << 1];
        if (!heads) continue;
        for (std::uint32_t c = heads[CellTable::cell_in_block(cx, cy)]; c < best; c = clusters[c].next)
          if (within_cluster_reach(px - clusters[c].cx, py - clusters[c].cy)) {
            best = c;  // lists run in creation order: the rest of this one come later
            break;
          }
      }
    }
    if (best == kNone) {
      best = static_cast<std::uint32_t>(clusters.size());
      clusters.push_back({pins[n].x, pins[n].y, px, py, 1});
      link(best);
    } else {
      Cluster& k = clusters[best];
      k.sum_x += pins[n].x, k.sum_y += pins[n].y, ++k.count;
      k.cx = k.sum_x / k.count * world, k.cy = k.sum_y / k.count * world;
      if (!std::isfinite(k.cx) || !std::isfinite(k.cy) || cell_index(k.cx) != k.gx || cell_index(k.cy) != k.gy) {
        unlink(best);
        link(best);
      }
    }
    owner[n] = best;
  }

  PinClusters out;
  out.starts.assign(clusters.size() + 1, 0);
  out.positions.reserve(clusters.size());
  for (std::size_t c = 0; c < clusters.size(); ++c) {
    out.starts[c + 1] = out.starts[c] + clusters[c].count;
    out.positions.push_back({clusters[c].sum_x / clusters[c].count, clusters[c].sum_y / clusters[c].count});
  }
  out.ids.resize(pins.size());
  std::vector<std::uint32_t> fill(out.starts.begin(), out.starts.end() - 1);
  for (std::size_t n = 0; n < pins.size(); ++n) out.ids[fill[owner[n]]++] = pins[n].id;
  return out;
}

}  // namespace photo_app::map
