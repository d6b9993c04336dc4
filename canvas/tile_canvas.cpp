/*
 * Moves a tiled picture's view and takes in tiles finished on other threads. Jobs send their tiles
 * through a channel whose change callback wakes the host; take_finished_tiles then empties the
 * channel and reports the cache changes. The gesture methods stop a running animation before they
 * change the camera, and tell the host afterwards. The wake link is shared between canvas and
 * callback, and its lock covers the host pointer that wakes use.
 */
#include "canvas/tile_canvas.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "canvas/numeric.h"

namespace canvas {

// Wakes the host from the tile jobs' threads: at most one wake waits at a
// time, and none reaches a host that was replaced or a canvas being destroyed.
struct TileCanvas::WakeLink {
  std::mutex lock;
  CanvasHost* host = nullptr;
  std::atomic<bool> posted{false};

  void wake() {
    // Only the thread that turns the flag from false to true goes on; later ones rely on that wake
    // until the flag is cleared.
    if (posted.exchange(true)) return;
    std::lock_guard guard(lock);
    if (host) host->wake();
  }
};

TileCanvas::TileCanvas(CanvasPool* pool)
    : source_(std::make_shared<PhotoTileSource>()),
      max_in_flight_(max_tiles_in_flight(pool)),
      pool_(pool),
      wake_(std::make_shared<WakeLink>()) {
  auto channel = shell::make_channel<FinishedTile>();
  finished_tx_ = std::move(channel.sender);
  finished_rx_ = std::move(channel.receiver);
  // The callback owns a share of the link and holds no pointer to the canvas, so a late report
  // still finds a valid link.
  finished_rx_.set_on_change([link = wake_] { link->wake(); });
}

TileCanvas::~TileCanvas() {
  // Jobs not started yet render nothing for a canvas that is gone.
  for (auto& [key, pending] : pending_) pending.cancel->store(true, std::memory_order_relaxed);
  // Taking the lock waits for a wake in progress, so the host is not called once the destructor is
  // done.
  std::lock_guard guard(wake_->lock);
  wake_->host = nullptr;
}

void TileCanvas::set_host(CanvasHost* host) {
  {
    std::lock_guard guard(wake_->lock);
    wake_->host = host;
    host_ = host;
    wake_->posted = false;
  }
  // Tiles already queued may have woken only the former host. This runs outside the block above
  // because wake() takes the same lock, which is not recursive.
  if (host && finished_rx_.pending() > 0) wake_->wake();
}

bool TileCanvas::drain_channel() {
  // Tiles sent from now on wake the host again.
  wake_->posted = false;
  bool took = false;
  // The flag is cleared before this loop, so a tile arriving meanwhile is either read here or
  // posts a new wake. Clearing it afterwards could lose that wake.
  while (auto message = finished_rx_.try_recv()) {
    accept_tile(std::move(*message));
    took = true;
  }
  return took;
}

void TileCanvas::take_finished_tiles() {
  // Draining stands first in the condition, so tiles are taken in even when a repaint is already
  // requested.
  if (!drain_channel() || repaint_requested_) return;
  repaint_requested_ = true;
  if (host_) host_->tiles_arrived(std::exchange(cache_changes_, {}));
}

void TileCanvas::notify() {
  if (host_) host_->changed();
}

int32_t tile_level(double zoom_times_scale) {
  // Rounding up picks tiles at least about as fine as the screen: 0.4 gives level -1, half size.
  // The 0.01 keeps 1.005 on level 0, where 1.05 needs level 1.
  const double level = std::ceil(std::log2(zoom_times_scale) - 0.01);
  return std::clamp(saturate_i32(level), kMinLevel, kMaxLevel);
}

uint64_t TileCanvas::set_source(Rect rect, double width, double height, std::shared_ptr<const TileSource> source,
                                bool refit, bool has_bounds) {
  // The longer side is added all round: a 300 x 200 photo at the origin gets x from -300 to 600
  // and y from -300 to 500.
  const double margin = max_num(width, height);
  content_bounds_ = ordered({rect.x0 - margin, rect.y0 - margin, rect.x1 + margin, rect.y1 + margin});
  source_ = source ? std::move(source) : std::make_shared<PhotoTileSource>();
  generation_ += 1;
  notify();
  if (refit && has_bounds) fit_rect(rect, std::nullopt);
  return generation_;
}

void TileCanvas::pan_by(double dx, double dy) {
  camera_.stop_animation();
  // A pan that is not a number would survive all later additions, so such a step is dropped.
  if (std::isfinite(dx) && std::isfinite(dy)) {
    camera_.view.pan_x += dx;
    camera_.view.pan_y += dy;
  }
  notify();
}

void TileCanvas::fit_rect(Rect rect, std::optional<Instant> start) {
  camera_.fit_rect(rect, start);
  notify();
}

void TileCanvas::scroll(double dx, double dy, Point position, Modifiers modifiers) {
  camera_.stop_animation();
  if (modifiers.control || modifiers.alt || modifiers.super) {
    // The exponential makes equal scrolls up and down cancel out; a dy of 200 about doubles the
    // zoom.
    const double factor = std::exp(0.0035 * dy);
    camera_.view = camera_.zoom_about(camera_.view.zoom * factor, position);
  } else if (std::isfinite(dx) && std::isfinite(dy)) {
    camera_.view.pan_x += dx;
    camera_.view.pan_y += dy;
  }
  notify();
}

void TileCanvas::magnify(double magnification, Point position) {
  camera_.stop_animation();
  camera_.view = camera_.zoom_about(camera_.view.zoom * (1.0 + magnification), position);
  notify();
}

void TileCanvas::toggle_zoom(double fit_zoom, double width, double height, std::optional<Instant> start) {
  if (camera_.view.zoom > 1.05 * fit_zoom) {
    camera_.fit_rect(ordered({0.0, 0.0, width, height}), start);
  } else {
    const Point centre{camera_.viewport.width * 0.5, camera_.viewport.height * 0.5};
    // One photo pixel per device pixel: at a scale factor of 2 the zoom becomes 0.5.
    const CanvasView target = camera_.zoom_about(1.0 / camera_.scale_factor, centre);
    if (!start || target == camera_.view) {
      camera_.view = target;
      camera_.stop_animation();
    } else {
      camera_.animation = ZoomAbout{centre, *start, kCanvasEasing, kCanvasAnimation, camera_.view, target};
    }
  }
  notify();
}

void TileCanvas::fit_size(double width, double height, std::optional<Instant> start) {
  fit_rect(ordered({0.0, 0.0, width, height}), start);
}

void TileCanvas::center_on(PointF pointer, PointF navigator_size, Size photo_size) {
  const auto& bounds = *element_bounds_;
  if (!bounds) return;
  // The navigator sits 16 inside the bottom-right corner. A pointer beyond it is clamped to the
  // photo's nearest edge.
  const float origin_x = bounds->x + bounds->width - 16.0f - navigator_size.x;
  const float origin_y = bounds->y + bounds->height - 16.0f - navigator_size.y;
  const float tx = std::clamp((pointer.x - origin_x) / navigator_size.x, 0.0f, 1.0f);
  const float ty = std::clamp((pointer.y - origin_y) / navigator_size.y, 0.0f, 1.0f);
  const Point p{double(tx) * photo_size.width, double(ty) * photo_size.height};
  const Point shown = apply_view(camera_.view, p);
  const double dx = camera_.viewport.width * 0.5 - shown.x, dy = camera_.viewport.height * 0.5 - shown.y;
  camera_.stop_animation();
  if (std::isfinite(dx) && std::isfinite(dy)) {
    camera_.view.pan_x += dx;
    camera_.view.pan_y += dy;
  }
  notify();
}

bool TileCanvas::set_element_bounds(std::optional<ElementBounds> bounds) {
  const bool changed = !element_bounds_->has_value() || *element_bounds_ != bounds;
  *element_bounds_ = bounds;
  return changed;
}

Point TileCanvas::canvas_position(PointF window_position) const {
  const auto& bounds = *element_bounds_;
  if (!bounds) return {double(window_position.x), double(window_position.y)};
  return {double(window_position.x - bounds->x), double(window_position.y - bounds->y)};
}

void TileCanvas::set_view(const CanvasView& view) {
  camera_.view = view;
  camera_.stop_animation();
  notify();
}

Affine tile_transform(const TileKey& key, uint32_t tile_size) {
  const double k = std::ldexp(1.0, key.level);
  const double t = rotation_from_bits(key.rotation_bits);
  const double c = std::cos(t), s = std::sin(t);
  // The shift comes after scaling and rotation: column 3 of 256 pixel tiles moves x = 768 to the
  // tile's 0.
  return {k * c, k * s, -k * s, k * c, -double(key.column) * tile_size, -double(key.row) * tile_size};
}

}  // namespace canvas
