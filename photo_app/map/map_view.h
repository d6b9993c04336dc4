#pragma once
// The state of the map workspace and the rules that turn it into what the map
// shows: the projection of photo positions, the pin list, the base-map key
// and request, where the stored base-map image lies, and which pins show.
//
// Map units are the Web Mercator unit square: x from 0 at −180° to 1 at 180°,
// y from 0 at 85.05112878° to 1 at −85.05112878°. The world size is how many
// points (logical pixels) the whole square would take on screen.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "photo_app/map/colours.h"
#include "photo_app/map/render.h"
#include "photo_app/vector/geometry.h"

namespace photo_app::map {

inline constexpr double kMaxMercatorLatitude = 85.05112878;

struct MapPoint {
  std::int64_t id = 0;
  double x = 0, y = 0;
  friend bool operator==(const MapPoint&, const MapPoint&) = default;
};
using MapPoints = std::shared_ptr<const std::vector<MapPoint>>;

// Pointer positions and sizes in window points.
struct PointF {
  float x = 0, y = 0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

// What a base-map image was drawn for; compared bit for bit.
struct BaseMapKey {
  std::int64_t centre_x = 0, centre_y = 0;  // centre × 1e9, truncated
  double world_size = 0;
  std::uint32_t width = 0, height = 0;
  std::array<float, 9> colours{};  // water, land and line RGB
};
bool same_key(const BaseMapKey& a, const BaseMapKey& b);
// trunc(v × 1e9) as a saturating 64-bit integer; NaN gives 0.
std::int64_t key_coordinate(double v);
BaseMapKey base_map_key(vector::Point centre, double world_size, std::uint32_t width, std::uint32_t height,
                        const BaseMapColours& colours);

enum class MapDrag : std::uint8_t { Pressed = 0, Moved = 1, Idle = 2 };

struct MapView {
  bool view_set = false;
  vector::Point centre{0.5, 0.5};
  double world_size = 128;

  bool pins_built = false;
  std::uint64_t pins_revision = 0;
  std::uint64_t pins_list_length = 0;
  MapPoints pins = std::make_shared<const std::vector<MapPoint>>();  // ascending photo id, never null

  vector::Point drag_start_centre;
  PointF drag_start_pointer;
  MapDrag drag_state = MapDrag::Idle;

  BaseMapImageRef image;
  vector::Point image_centre;
  double image_world_size = 0;
  BaseMapKey image_key;

  bool bounds_known = false;
  PointF bounds_origin;  // top-left corner of the map area in window points
  PointF bounds_size;

  bool render_in_flight = false;
};

// The map point of a latitude and longitude in degrees (both clamped).
vector::Point project_position(double lat, double lon);
// Finite, |lat| ≤ 90 and |lon| ≤ 180.
bool usable_position(double lat, double lon);

struct PositionRow {
  std::int64_t id = 0;
  double lat = 0, lon = 0;
};
// The projected rows with usable positions whose id is in `listed`, in row order.
std::vector<MapPoint> build_map_points(std::span<const PositionRow> rows, const std::unordered_set<std::int64_t>& listed);

// Whether the pins belong to another photo list than (revision, length).
bool pins_outdated(const MapView& view, std::uint64_t revision, std::uint64_t length);
// Replaces the pins; the next render fits the view again.
void store_pins(MapView& view, std::vector<MapPoint> pins, std::uint64_t revision, std::uint64_t length);

// The current bounds size, or (0, 0) while unknown.
PointF known_size(const MapView& view);

// A base-map render the view needs now, with what its result is stored for.
struct BaseMapPlan {
  BaseMapRequest request;
  BaseMapKey key;
  vector::Point centre;
  double world_size = 0;
};
// Device pixels of a side: round half away from zero, at least 1, saturated.
std::uint32_t device_pixels(float points, float scale);
// Nothing when the view is not set, the bounds are unknown, the stored image
// already fits or a render is in flight.
std::optional<BaseMapPlan> plan_base_map(const MapView& view, float scale, const BaseMapColours& colours);
// The finished render's result: clears the in-flight mark, keeps an image
// that came back.
void store_base_map_image(MapView& view, const BaseMapPlan& plan, std::optional<BaseMapImageRef> image);

// Where the stored image lies in the map area (points), moved and scaled
// with the view since it was drawn; nothing without a view or an image.
std::optional<vector::Rect> image_placement(const MapView& view);

// One cluster of pins, a view into PinClusters.
struct PinCluster {
  std::span<const std::int64_t> ids;  // in pin order
  double x = 0, y = 0;                // mean map position
};

// The clusters of one rendering, in creation order, held flat.
struct PinClusters {
  std::vector<std::int64_t> ids;        // every cluster's members, cluster after cluster
  std::vector<std::uint32_t> starts;    // where each cluster's members begin, and the end
  std::vector<vector::Point> positions;

  std::size_t size() const { return positions.size(); }
  PinCluster operator[](std::size_t i) const {
    return {std::span(ids).subspan(starts[i], starts[i + 1] - starts[i]), positions[i].x, positions[i].y};
  }
};

inline constexpr double kClusterReach = 22;  // points
inline constexpr double kCullMargin = 20;    // points
inline constexpr double kPinSize = 16;
inline constexpr double kClusterPinSize = 26;

// A cluster to draw: its index in the cluster list and its centre in the map area.
struct PlacedPin {
  std::size_t index = 0;
  double x = 0, y = 0;
  double size = 0;
};
// The clusters inside the area grown by 20 points; none without a view.
std::vector<PlacedPin> place_pins(const MapView& view, const PinClusters& clusters);

}  // namespace photo_app::map
