#pragma once
// The clustering rule in its plain form, every pin compared with every
// cluster so far: what the grid must give, and its benchmark's peer.

#include <vector>

#include "photo_app/map/clusters.h"

namespace photo_app::map::testing {

inline PinClusters plain_clusters(const std::vector<MapPoint>& pins, double world) {
  struct Open {
    std::vector<std::int64_t> ids;
    double sx = 0, sy = 0, cx = 0, cy = 0;
  };
  std::vector<Open> open;
  for (const MapPoint& p : pins) {
    const double px = p.x * world, py = p.y * world;
    Open* into = nullptr;
    for (Open& c : open)
      if (within_cluster_reach(px - c.cx, py - c.cy)) {
        into = &c;
        break;
      }
    if (!into) {
      open.push_back({{p.id}, p.x, p.y, px, py});
      continue;
    }
    into->ids.push_back(p.id);
    into->sx += p.x, into->sy += p.y;
    into->cx = into->sx / into->ids.size() * world, into->cy = into->sy / into->ids.size() * world;
  }
  PinClusters out;
  out.starts.push_back(0);
  for (const Open& c : open) {
    out.ids.insert(out.ids.end(), c.ids.begin(), c.ids.end());
    out.starts.push_back(static_cast<std::uint32_t>(out.ids.size()));
    out.positions.push_back({c.sx / c.ids.size(), c.sy / c.ids.size()});
  }
  return out;
}

}  // namespace photo_app::map::testing
