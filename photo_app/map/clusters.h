#pragma once
// Grouping of near pins: in pin order each pin joins the first cluster (in
// creation order) whose current centre lies within 22 points at the current
// world size, else starts a new one; there is no second pass.

#include <span>
#include <vector>

#include "photo_app/map/map_view.h"

namespace photo_app::map {

// Whether a pin (dx, dy) points from a cluster's centre joins it.
inline bool within_cluster_reach(double dx, double dy) { return dx * dx + dy * dy <= kClusterReach * kClusterReach; }

// Candidates are found through a grid of cells about 22 points wide, so each
// pin meets only the clusters of its 3 × 3 cells rather than all of them.
PinClusters cluster_pins(std::span<const MapPoint> pins, double world_size);

}  // namespace photo_app::map
