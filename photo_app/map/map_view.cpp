/*
 * Works out what the map view shows from its centre in map units, its world size in points and its
 * bounds. Photo positions become pins through build_map_points and store_pins. plan_base_map
 * describes a new image when the view no longer matches the key of the stored one, and
 * store_base_map_image takes the result back together with its plan. Until that happens,
 * image_placement shifts and scales the image at hand, by the same centre and world size that
 * place_pins uses for the clusters.
 */
#include "photo_app/map/map_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace photo_app::map {

using vector::Point;

// Cuts a coordinate to whole billionths, so 0.5 becomes 500000000 and smaller movements usually
// keep the same key. NaN and values out of range are settled first, because converting them to an
// integer is undefined.
std::int64_t key_coordinate(double v) {
  const double scaled = v * 1e9;
  if (std::isnan(scaled)) return 0;
  // 2^63 is the first double past the range.
  if (scaled >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  // Strictly less, since −2^63 itself fits the type.
  if (scaled < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(scaled);
}

BaseMapKey base_map_key(Point centre, double world_size, std::uint32_t width, std::uint32_t height,
                        const BaseMapColours& c) {
  return {key_coordinate(centre.x),
          key_coordinate(centre.y),
          world_size,
          width,
          height,
          {c.water.r, c.water.g, c.water.b, c.land.r, c.land.g, c.land.b, c.line.r, c.line.g, c.line.b}};
}

// Floats are compared by their bits, so a NaN matches itself and does not make the key differ for
// good; 0 and −0 count as different.
bool same_key(const BaseMapKey& a, const BaseMapKey& b) {
  if (std::bit_cast<std::uint64_t>(a.world_size) != std::bit_cast<std::uint64_t>(b.world_size) ||
      a.centre_x != b.centre_x || a.centre_y != b.centre_y || a.width != b.width || a.height != b.height)
    return false;
  for (std::size_t i = 0; i < a.colours.size(); ++i)
    if (std::bit_cast<std::uint32_t>(a.colours[i]) != std::bit_cast<std::uint32_t>(b.colours[i])) return false;
  return true;
}

// Latitude 0, longitude 0 gives (0.5, 0.5). A latitude of 90 passes usable_position and is pulled
// back to the Mercator limit here.
Point project_position(double lat, double lon) {
  const double x = (std::clamp(lon, -180.0, 180.0) + 180) / 360;
  const double phi = std::clamp(lat, -kMaxMercatorLatitude, kMaxMercatorLatitude) * M_PI / 180;
  const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) * 0.5;
  return {x, y};
}

bool usable_position(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lon) <= 180 && std::fabs(lat) <= 90;
}

std::vector<MapPoint> build_map_points(std::span<const PositionRow> rows,
                                       const std::unordered_set<std::int64_t>& listed) {
  std::vector<MapPoint> pins;
  for (const PositionRow& row : rows) {
    // Pins keep the order of the rows, which matters later: cluster_pins forms its groups in pin
    // order.
    if (!usable_position(row.lat, row.lon) || !listed.contains(row.id)) continue;
    const Point p = project_position(row.lat, row.lon);
    pins.push_back({row.id, p.x, p.y});
  }
  return pins;
}

bool pins_outdated(const MapView& view, std::uint64_t revision, std::uint64_t length) {
  return !view.pins_built || view.pins_revision != revision || view.pins_list_length != length;
}

// Puts a new list in place rather than changing the old one, so whoever still shares the old
// pointer keeps an unchanged list. Clearing view_set makes planning and both placement functions
// return nothing until the view is set again.
void store_pins(MapView& view, std::vector<MapPoint> pins, std::uint64_t revision, std::uint64_t length) {
  view.pins = std::make_shared<const std::vector<MapPoint>>(std::move(pins));
  view.pins_built = true;
  view.pins_revision = revision;
  view.pins_list_length = length;
  view.view_set = false;
}

PointF known_size(const MapView& view) { return view.bounds_known ? view.bounds_size : PointF{}; }

std::uint32_t device_pixels(float points, float scale) {
  const double v = std::round(static_cast<double>(points) * scale);  // half away from zero
  if (!(v >= 1)) return 1;  // also NaN
  // The limit is tested before the cast, as converting a larger double would be undefined.
  return v >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(v);
}

// Only reads the view, so raising render_in_flight is left to the caller; while it is raised no
// second plan is given.
std::optional<BaseMapPlan> plan_base_map(const MapView& view, float scale, const BaseMapColours& colours) {
  if (!view.view_set || !view.bounds_known) return std::nullopt;
  const std::uint32_t pw = device_pixels(view.bounds_size.x, scale), ph = device_pixels(view.bounds_size.y, scale);
  const BaseMapKey key = base_map_key(view.centre, view.world_size, pw, ph, colours);
  if (view.image && same_key(view.image_key, key)) return std::nullopt;
  if (view.render_in_flight) return std::nullopt;
  // Device pixels across the whole world. With pw = 800, scale 2 and world size 1000, half_x is
  // 800 / 2000 * 0.5 = 0.2, so the image spans 0.4 map units around the centre.
  const double sw = static_cast<double>(scale) * view.world_size;
  const double half_x = pw / sw * 0.5, half_y = ph / sw * 0.5;
  BaseMapRequest request{view.centre.x - half_x, view.centre.y - half_y, view.centre.x + half_x,
                         view.centre.y + half_y, pw, ph, colours};
  return BaseMapPlan{request, key, view.centre, view.world_size};
}

void store_base_map_image(MapView& view, const BaseMapPlan& plan, std::optional<BaseMapImageRef> image) {
  // Lowered even when no image came back, or no further plan could be made; the earlier image and
  // its key then stay in use.
  view.render_in_flight = false;
  if (!image || !*image) return;
  view.image = std::move(*image);
  view.image_centre = plan.centre;
  view.image_world_size = plan.world_size;
  view.image_key = plan.key;
}

std::optional<vector::Rect> image_placement(const MapView& view) {
  if (!view.view_set || !view.image) return std::nullopt;
  const PointF size = known_size(view);
  const double w = size.x, h = size.y, world = view.world_size;
  // An image drawn at world size 1000 and shown at 2000 has ratio 2: with the same centre and a
  // width of 400 it runs from −200 to 600.
  const double ratio = world / view.image_world_size;
  const double left = w / 2 + (view.image_centre.x - view.centre.x) * world - w * ratio / 2;
  const double top = h / 2 + (view.image_centre.y - view.centre.y) * world - h * ratio / 2;
  return vector::Rect{left, top, left + w * ratio, top + h * ratio};
}

std::vector<PlacedPin> place_pins(const MapView& view, const PinClusters& clusters) {
  std::vector<PlacedPin> placed;
  if (!view.view_set) return placed;
  const PointF size = known_size(view);
  const double w = size.x, h = size.y, world = view.world_size;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const Point c = clusters.positions[i];
    const double sx = w / 2 + world * (c.x - view.centre.x), sy = h / 2 + world * (c.y - view.centre.y);
    // The margin keeps pins whose centre lies just outside the view but which may still reach into
    // it.
    if (sx >= -kCullMargin && sx <= w + kCullMargin && sy >= -kCullMargin && sy <= h + kCullMargin) {
      // `starts` has one entry more than there are clusters, so i + 1 is valid for the last one
      // too.
      const bool single = clusters.starts[i + 1] - clusters.starts[i] == 1;
      placed.push_back({i, sx, sy, single ? kPinSize : kClusterPinSize});
    }
  }
  return placed;
}

}  // namespace photo_app::map
