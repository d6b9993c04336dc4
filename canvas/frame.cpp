// The frame: viewport sync, animation step, tile intake, level and visible
// tiles, scheduling and the draw list.

#include <algorithm>
#include <cmath>

#include "canvas/numeric.h"
#include "canvas/tile_canvas.h"

namespace canvas {
namespace {

// Starts inverted, with the low sides at infinity, so the first point added sets all four sides.
struct Box {
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  void add(Point p) {
    lo_x = min_num(lo_x, p.x), lo_y = min_num(lo_y, p.y);
    hi_x = max_num(hi_x, p.x), hi_y = max_num(hi_y, p.y);
  }
};

// The content rectangle in level space: its corners through 2^L R(rotation).
Box level_space_box(const Rect& content, int32_t level, double rotation) {
  const double k = std::ldexp(1.0, level);
  Box box;
  for (Point corner : {Point{content.x0, content.y0}, Point{content.x1, content.y0}, Point{content.x1, content.y1},
                       Point{content.x0, content.y1}}) {
    const Point r = rotate(rotation, corner);
    box.add({k * r.x, k * r.y});
  }
  return box;
}

// Rounds to whole device pixels. At scale 2, 10.3 becomes 20.6, then 21, then 10.5.
double snap(double v, double scale) { return std::round(v * scale) / scale; }

}  // namespace

// Takes over new element bounds and window scale, and returns early when neither has changed or no
// bounds are known yet.
void TileCanvas::sync_viewport(float window_scale_factor) {
  const auto& bounds = *element_bounds_;
  if (!bounds) return;
  const double width = bounds->width, height = bounds->height;
  const double k = window_scale_factor;
  const bool scale_differs = std::isnan(k) || std::isnan(camera_.scale_factor) || k != camera_.scale_factor;
  if (width == camera_.viewport.width && height == camera_.viewport.height && !scale_differs) return;
  const Size fresh{std::isnan(width) ? 1.0 : std::max(width, 1.0), std::isnan(height) ? 1.0 : std::max(height, 1.0)};
  // Half of the growth goes into the pan, so the photo point at the viewport's centre stays there.
  // When the width grows from 1000 to 1200, the centre moves from 500 to 600 and the pan by 100.
  const double dx = (fresh.width - camera_.viewport.width) * 0.5, dy = (fresh.height - camera_.viewport.height) * 0.5;
  camera_.view.pan_x += dx, camera_.view.pan_y += dy;
  // A running animation rebuilds the view from its end views, so without the same shift here the
  // next advance would undo the one above.
  std::visit(
      [&](auto& animation) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(animation)>, std::monostate>) {
          animation.from.pan_x += dx, animation.from.pan_y += dy;
          animation.to.pan_x += dx, animation.to.pan_y += dy;
        }
      },
      camera_.animation);
  camera_.viewport = fresh;
  // Zero, negative, infinite and NaN scales fall back to 1, because tile_rect divides by this
  // value.
  camera_.scale_factor = std::isnormal(k) && k > 0.0 ? k : 1.0;
}

// Finds the tiles of a level that meet the viewport, or nothing. Tiles are laid out in already
// rotated space, so undoing the pan and the scale is enough to place the viewport's corners among
// them.
std::optional<TileRange> TileCanvas::visible_tile_range(int32_t level) const {
  const CanvasView& v = camera_.view;
  const double T = tile_size_;
  const double s = v.zoom / std::ldexp(1.0, level);
  const Point a{(0.0 - v.pan_x) / s, (0.0 - v.pan_y) / s};
  const Point b{(camera_.viewport.width - v.pan_x) / s, (camera_.viewport.height - v.pan_y) / s};
  double lo_x = min_num(a.x, b.x), lo_y = min_num(a.y, b.y);
  double hi_x = max_num(a.x, b.x), hi_y = max_num(a.y, b.y);
  if (content_bounds_) {
    const Box box = level_space_box(*content_bounds_, level, v.rotation);
    lo_x = max_num(lo_x, box.lo_x), lo_y = max_num(lo_y, box.lo_y);
    hi_x = min_num(hi_x, box.hi_x), hi_y = min_num(hi_y, box.hi_y);
  }
  // Also catches a zoom of 0, whose divisions above give infinities or NaN, and a viewport that
  // lies beside the content.
  if (!std::isfinite(lo_x) || !std::isfinite(lo_y) || hi_x <= lo_x || hi_y <= lo_y) return std::nullopt;
  // The last index is ceil - 1, so a tile that is merely touched is left out. With tiles of 256,
  // an upper side of 512 gives 2 - 1 = 1, and one of 513 gives 2.
  TileRange range{tile_index(std::floor(lo_x / T)), tile_index(std::ceil(hi_x / T) - 1.0),
                  tile_index(std::floor(lo_y / T)), tile_index(std::ceil(hi_y / T) - 1.0)};
  range.x1 = std::max(range.x1, range.x0);
  range.y1 = std::max(range.y1, range.y0);
  // Too many tiles is reported like no tiles at all, and prepare_frame then draws from cached
  // tiles of other levels.
  if (range.count() > kMaxTilesPerLevel) return std::nullopt;
  return range;
}

std::optional<TileRange> TileCanvas::content_tile_range(int32_t level) const {
  if (!content_bounds_) return std::nullopt;
  const double T = tile_size_;
  const Box box = level_space_box(*content_bounds_, level, camera_.view.rotation);
  return TileRange{tile_index(std::floor(box.lo_x / T)), tile_index(std::ceil(box.hi_x / T) - 1.0),
                   tile_index(std::floor(box.lo_y / T)), tile_index(std::ceil(box.hi_y / T) - 1.0)};
}

Rect TileCanvas::tile_rect(int32_t level, int32_t column, int32_t row) const {
  const CanvasView& v = camera_.view;
  const double T = tile_size_, k = camera_.scale_factor;
  const double s = v.zoom / std::ldexp(1.0, level);
  // Each side is computed from its own column or row and then snapped. The right side of column c
  // uses the same expression as the left side of column c + 1, so neighbours share an edge with
  // neither gap nor overlap. Snapping a width instead would let the rounding differ between tiles.
  const double ax = snap(v.pan_x + (double(column) * s) * T, k), ay = snap(v.pan_y + (double(row) * s) * T, k);
  const double bx = snap(v.pan_x + (double(column + 1.0) * s) * T, k);
  const double by = snap(v.pan_y + (double(row + 1.0) * s) * T, k);
  return {min_num(ax, bx), min_num(ay, by), max_num(ax, bx), max_num(ay, by)};
}

// Builds one frame, and the order matters. The viewport is synced before the animation step, which
// uses its centre, and the level and visible range are read from the view that results. The cache
// is then checked, missing work is scheduled and the draw list is made.
FrameTiles TileCanvas::prepare_frame(float window_scale_factor) {
  repaint_requested_ = false;
  sync_viewport(window_scale_factor);
  const Instant now = host_ ? host_->now() : Clock::now();
  // Asks for another frame only while the animation still runs, so a resting canvas causes no
  // further frames from here.
  if (camera_.advance(now) && host_) host_->request_frame();
  drain_channel();
  cache_changes_.clear();  // this frame draws them

  const CanvasView& v = camera_.view;
  // The level follows device pixels per photo unit, so a display with scale 2 picks tiles as if
  // the zoom were doubled.
  const int32_t level = tile_level(v.zoom * camera_.scale_factor);
  const std::optional<TileRange> range = visible_tile_range(level);
  std::vector<TileKey> visible;
  bool complete = false;
  if (range) {
    const uint64_t bits = current_rotation_bits();
    const double s = v.zoom / std::ldexp(1.0, level), T = tile_size_;
    struct Ranked {
      TileKey key;
      bool nan;
      double distance;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(range->count()));
    for (int32_t r = range->y0; r <= range->y1; ++r) {
      for (int32_t c = range->x0; c <= range->x1; ++c) {
        const double cx = v.pan_x + (c + 0.5) * s * T, cy = v.pan_y + (r + 0.5) * s * T;
        const double d = std::hypot(cx - camera_.viewport.width * 0.5, cy - camera_.viewport.height * 0.5);
        ranked.push_back({{bits, level, c, r}, std::isnan(d), d});
      }
    }
    // Tiles nearest the viewport's centre come first. NaN distances are ranked last by their own
    // flag, since comparing them with < would give the sort an inconsistent order. Equal distances
    // keep row order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
      if (a.nan != b.nan) return b.nan;
      return !a.nan && a.distance < b.distance;
    });
    visible.reserve(ranked.size());
    for (const Ranked& r : ranked) visible.push_back(r.key);
    // One missing or outdated tile makes the frame incomplete. Without a range the flag stays
    // false, so fallbacks are still drawn.
    complete = std::all_of(visible.begin(), visible.end(), [&](const TileKey& key) {
      const auto it = cache_.find(key);
      return it != cache_.end() && it->second.generation == generation_;
    });
  }

  schedule_tiles(level, range, visible);
  FrameTiles frame{{}, element_bounds_, level, complete};
  frame.tiles = draw_list(level, complete, visible, frame.fallbacks);
  released_images_.clear();
  return frame;
}

std::vector<DrawnTile> TileCanvas::draw_list(int32_t level, bool complete, const std::vector<TileKey>& visible,
                                             std::size_t& fallbacks) {
  std::vector<DrawnTile> tiles;
  if (!complete) {
    const uint64_t bits = current_rotation_bits();
    struct Candidate {
      bool current;
      TileKey key;
      const CachedTile* tile;
    };
    std::vector<Candidate> candidates;
    // The candidates point into the cache, which is valid because nothing is inserted or erased
    // before they are used.
    for (const auto& [key, tile] : cache_) {
      // Tiles made for another rotation lie on a different grid and cannot be reused. Levels up to
      // 6 away qualify: for level 0 that is -6 to 6, without 0 itself.
      if (key.rotation_bits != bits || key.level == level || std::abs(int64_t(key.level) - level) >= 7) continue;
      candidates.push_back({tile.generation == generation_, key, &tile});
    }
    // Later tiles are painted over earlier ones, so outdated tiles go to the bottom and, within
    // each group, finer levels lie above coarser ones. Column and row make the order the same from
    // frame to frame.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      if (a.current != b.current) return !a.current;
      if (a.key.level != b.key.level) return a.key.level < b.key.level;
      if (a.key.column != b.key.column) return a.key.column < b.key.column;
      return a.key.row < b.key.row;
    });
    const Size& viewport = camera_.viewport;
    for (const Candidate& c : candidates) {
      const Rect rect = tile_rect(c.key.level, c.key.column, c.key.row);
      if (rect.x0 < viewport.width && rect.y0 < viewport.height && rect.x1 > 0.0 && rect.y1 > 0.0)
        tiles.push_back({rect, c.tile->image});
    }
  }
  // The first tiles in the list, up to this count, are fallbacks; the wanted level follows and
  // covers them.
  fallbacks = tiles.size();
  for (const TileKey& key : visible) {
    use_clock_ += 1;
    const auto it = cache_.find(key);
    if (it == cache_.end()) continue;
    // A fresh stamp keeps a visible tile from being the first that accept_tile drops. Fallback
    // tiles are not stamped. An outdated tile of the right key is still drawn until its
    // replacement arrives.
    it->second.last_used = use_clock_;
    tiles.push_back({tile_rect(key.level, key.column, key.row), it->second.image});
  }
  return tiles;
}

}  // namespace canvas
