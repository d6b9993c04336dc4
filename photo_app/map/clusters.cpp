#include "photo_app/map/clusters.h"

#include <cmath>
#include <limits>

namespace photo_app::map {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// A hair wider than the reach, so that rounding in the cell arithmetic can
// never put a cluster within reach outside a pin's 3 × 3 cells.
constexpr double kCellSize = kClusterReach * (1 + 1e-6);

// Cells by key, each holding a list of the clusters whose centre lies in it.
// Open addressing: cells are only added during one clustering.
class CellTable {
 public:
  explicit CellTable(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    keys_.resize(capacity);
    heads_.assign(capacity, kNone);
    used_.assign(capacity, false);
    mask_ = capacity - 1;
  }

  // The head of a cell's list, or kNone.
  std::uint32_t head(std::uint64_t key) const {
    for (std::size_t i = slot_of(key);; i = (i + 1) & mask_) {
      if (!used_[i]) return kNone;
      if (keys_[i] == key) return heads_[i];
    }
  }

  std::uint32_t& head_slot(std::uint64_t key) {
    std::size_t i = slot_of(key);
    while (used_[i] && keys_[i] != key) i = (i + 1) & mask_;
    if (!used_[i]) used_[i] = true, keys_[i] = key;
    return heads_[i];
  }

 private:
  std::size_t slot_of(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> 20 & mask_; }

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> heads_;
  std::vector<bool> used_;
  std::size_t mask_ = 0;
};

std::int32_t cell_index(double v) {
  const double c = std::floor(v / kCellSize);
  return static_cast<std::int32_t>(std::fmax(std::fmin(c, 2e9), -2e9));
}

std::uint64_t cell_key(std::int32_t gx, std::int32_t gy) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(gx)) << 32 | static_cast<std::uint32_t>(gy);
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
  CellTable cells(pins.size());

  auto link = [&](std::uint32_t c) {
    Cluster& k = clusters[c];
    k.indexed = std::isfinite(k.cx) && std::isfinite(k.cy);
    if (!k.indexed) return;
    k.gx = cell_index(k.cx), k.gy = cell_index(k.cy);
    std::uint32_t& head = cells.head_slot(cell_key(k.gx, k.gy));
    k.next = head;
    head = c;
  };
  auto unlink = [&](std::uint32_t c) {
    if (!clusters[c].indexed) return;
    std::uint32_t* at = &cells.head_slot(cell_key(clusters[c].gx, clusters[c].gy));
    while (*at != c) at = &clusters[*at].next;
    *at = clusters[c].next;
  };

  for (std::size_t n = 0; n < pins.size(); ++n) {
    const double px = pins[n].x * world, py = pins[n].y * world;
    std::uint32_t best = kNone;
    if (std::isfinite(px) && std::isfinite(py)) {
      const std::int32_t gx = cell_index(px), gy = cell_index(py);
      for (std::int32_t dx = -1; dx <= 1; ++dx)
        for (std::int32_t dy = -1; dy <= 1; ++dy)
          for (std::uint32_t c = cells.head(cell_key(gx + dx, gy + dy)); c != kNone; c = clusters[c].next)
            if (c < best && within_cluster_reach(px - clusters[c].cx, py - clusters[c].cy)) best = c;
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
