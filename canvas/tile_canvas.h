#pragma once
// The tile canvas: one picture shown zoomable, pannable and rotatable in
// square tiles. The photo view hands it a tile source with set_source; the
// photo area forwards pointer gestures and, each time it draws, asks
// prepare_frame for the tiles to draw. Missing tiles are rendered as detached
// jobs on the canvas pool and come back over a channel into a
// least-recently-used cache of 512 MiB.
//
// Everything here runs on the main thread. Tile jobs hold only the source of
// their request, their cancel flag and a sending end of the channel. The
// canvas reaches its window through a CanvasHost; without one it still keeps
// its state, and finished tiles wait in the channel for the next frame.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "canvas/camera.h"
#include "canvas/pool.h"
#include "canvas/tile_source.h"
#include "canvas/types.h"
#include "shell/channel.h"

namespace canvas {

// The window side of a canvas (the photo area widget, or a test's fake).
class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  // What the canvas shows changed: draw it again.
  virtual void changed() = 0;
  // A running animation wants the next frame.
  virtual void request_frame() = 0;
  // The monotonic clock of frames and animation starts.
  virtual Instant now() const = 0;
  // Called from any thread once finished tiles wait; the host then calls
  // take_finished_tiles on the main thread. The canvas never calls it after
  // set_host replaced the host, nor after its own destruction began.
  virtual void wake() = 0;
  // Arrived tiles changed the cache: the tiles of these keys entered or left
  // it, and nothing else changed. Draw it again; by default all of it.
  virtual void tiles_arrived(const std::vector<TileKey>& keys) {
    (void)keys;
    changed();
  }
};

// A tile image: the rendered BGRA buffer, shared read-only with the drawing.
using TileImage = SharedImage;

struct FinishedTile {
  TileImage image;     // absent when cancelled, not rendered or of the wrong size
  uint64_t bytes = 0;  // n * n * 4, with an image
  uint64_t request_id = 0;
  TileKey key;
  uint64_t generation = 0;
};

struct PendingTile {
  std::shared_ptr<std::atomic<bool>> cancel;
  uint64_t request_id = 0;
  uint64_t generation = 0;
};

struct CachedTile {
  TileImage image;
  uint64_t generation = 0;
  uint64_t bytes = 0;
  uint64_t last_used = 0;
};

struct DrawnTile {
  Rect rect;  // logical pixels of the photo area, snapped to device pixels
  TileImage image;
};

using BoundsCell = std::shared_ptr<std::optional<ElementBounds>>;

// What one frame draws, in order (later tiles over earlier ones).
struct FrameTiles {
  std::vector<DrawnTile> tiles;
  BoundsCell element_bounds;
  int32_t level = 0;
  bool complete = false;  // every visible tile of `level` is cached and current
  // How many of the first tiles are fallbacks of other levels; the rest are
  // the level's own, side by side and never overlapping.
  std::size_t fallbacks = 0;
};

inline constexpr uint64_t kCacheBudget = 536870912;  // 512 MiB
inline constexpr uint32_t kTileSize = 256;
inline constexpr int64_t kMaxTilesPerLevel = 16384;
inline constexpr int32_t kMinLevel = -20;
inline constexpr int32_t kMaxLevel = 12;

// The tile level for a zoom times the display scale:
// ceil(log2(zoom * scale) - 0.01), clamped to -20..12 (not a number gives 0).
int32_t tile_level(double zoom_times_scale);

class TileCanvas {
 public:
  // Tile jobs run on `pool`, or inline in the frame without one.
  explicit TileCanvas(CanvasPool* pool = canvas_pool());
  ~TileCanvas();
  TileCanvas(const TileCanvas&) = delete;
  TileCanvas& operator=(const TileCanvas&) = delete;

  // The window side; null detaches it. Finished tiles already waiting wake
  // the new host at once.
  void set_host(CanvasHost* host);
  CanvasHost* host() const { return host_; }

  // --- What is shown -----------------------------------------------------
  // Shows a new source. `rect` is the picture's rectangle in photo units
  // (the side-by-side pair included), width and height the photo's size.
  // Tiles are requested only within rect widened by the photo's long side.
  // The canvas issues a new content generation with every call, so tiles of
  // an earlier source never replace or outlive newer ones; the generation is
  // returned. With refit and has_bounds the view fits rect at once.
  uint64_t set_source(Rect rect, double width, double height, std::shared_ptr<const TileSource> source,
                      bool refit, bool has_bounds);
  const std::shared_ptr<const TileSource>& source() const { return source_; }
  uint64_t generation() const { return generation_; }
  const std::optional<Rect>& content_bounds() const { return content_bounds_; }

  // --- View operations (each ends by notifying the host) -------------------
  // Moves the picture by a canvas delta; stops an animation. Non-finite
  // deltas change nothing.
  void pan_by(double dx, double dy);
  Point view_to_photo(Point q) const { return camera_.view_to_photo(q); }
  CanvasView zoom_about(double zoom, Point anchor) const { return camera_.zoom_about(zoom, anchor); }
  void fit_rect(Rect rect, std::optional<Instant> start);
  // A wheel or trackpad scroll in pixels at a canvas position: zooms by
  // e^(0.0035 dy) about it with Ctrl, Alt or Super held, else pans.
  void scroll(double dx, double dy, Point position, Modifiers modifiers);
  // One pinch step: the zoom times (1 + magnification) about the position.
  void magnify(double magnification, Point position);
  // Fit when the zoom is above 1.05 fit_zoom, else one photo unit per device
  // pixel about the viewport centre; animated from `start` when given.
  void toggle_zoom(double fit_zoom, double width, double height, std::optional<Instant> start);
  void fit_size(double width, double height, std::optional<Instant> start);
  // Centres the photo point chosen in the navigator, a box of navigator_size
  // 16 px in from the photo area's bottom-right corner (window pixels).
  void center_on(PointF pointer, PointF navigator_size, Size photo_size);

  // --- Frames ------------------------------------------------------------------
  // Syncs the viewport with the element bounds and the window's scale
  // factor, advances the animation, takes in finished tiles, schedules the
  // missing ones and lists what to draw.
  FrameTiles prepare_frame(float window_scale_factor);
  // The frame's first step alone: takes the viewport from the element bounds
  // (keeping the picture centred) and the scale factor from the window.
  void sync_viewport(float window_scale_factor);
  std::optional<TileRange> visible_tile_range(int32_t level) const;
  Rect tile_rect(int32_t level, int32_t column, int32_t row) const;

  // --- Tile arrival --------------------------------------------------------------
  // The tile task's step: takes in every waiting report and, unless one is
  // already asked for, asks the host for one redraw (tiles_arrived, with the
  // keys that entered or left the cache since the last frame or redraw).
  void take_finished_tiles();
  void accept_tile(FinishedTile message);

  // --- Photo area --------------------------------------------------------------
  // Stores the photo area's bounds from its layout; true when they changed
  // (or none were known), so the area draws again.
  bool set_element_bounds(std::optional<ElementBounds> bounds);
  const BoundsCell& element_bounds() const { return element_bounds_; }
  bool has_bounds() const { return element_bounds_->has_value(); }
  // A window position as a canvas position (the bounds' origin subtracted).
  Point canvas_position(PointF window_position) const;

  const CanvasCamera& camera() const { return camera_; }
  const CanvasView& view() const { return camera_.view; }

  // --- For tests and measurements ------------------------------------------
  const std::unordered_map<TileKey, CachedTile, TileKeyHash>& cache() const { return cache_; }
  const std::unordered_map<TileKey, PendingTile, TileKeyHash>& pending() const { return pending_; }
  uint64_t cache_bytes() const { return cache_bytes_; }
  uint64_t cache_budget() const { return cache_budget_; }
  void set_cache_budget(uint64_t bytes) { cache_budget_ = bytes; }
  std::size_t max_in_flight() const { return max_in_flight_; }
  uint32_t tile_size() const { return tile_size_; }
  bool repaint_requested() const { return repaint_requested_; }
  std::size_t released_image_count() const { return released_images_.size(); }
  uint64_t request_count() const { return request_counter_; }
  // Finished tiles waiting in the channel.
  std::size_t waiting_tiles() const { return finished_rx_.pending(); }
  // Sets the view directly, stopping any animation (tests, restoring state).
  void set_view(const CanvasView& view);

 private:
  struct WakeLink;

  void notify();
  uint64_t current_rotation_bits() const { return rotation_bits(camera_.view.rotation); }
  std::optional<TileRange> content_tile_range(int32_t level) const;
  void schedule_tiles(int32_t level, const std::optional<TileRange>& range, const std::vector<TileKey>& visible);
  // Starts the job for a key: inline without a pool, else added to `jobs`.
  void request_tile(const TileKey& key, std::vector<CanvasPool::Job>& jobs);
  // The tiles to draw; `fallbacks` is set to how many come from other levels.
  std::vector<DrawnTile> draw_list(int32_t level, bool complete, const std::vector<TileKey>& visible,
                                   std::size_t& fallbacks);
  // Takes in every finished tile waiting; true when there was one.
  bool drain_channel();

  std::optional<Rect> content_bounds_;
  std::vector<TileImage> released_images_;
  std::shared_ptr<const TileSource> source_;
  std::unordered_map<TileKey, CachedTile, TileKeyHash> cache_;
  std::vector<TileKey> cache_changes_;  // keys in or out of the cache since the last frame or redraw
  uint64_t cache_budget_ = kCacheBudget;
  uint64_t cache_bytes_ = 0;
  uint64_t use_clock_ = 0;
  std::unordered_map<TileKey, PendingTile, TileKeyHash> pending_;
  shell::Sender<FinishedTile> finished_tx_;
  shell::Receiver<FinishedTile> finished_rx_;
  uint64_t generation_ = 1;
  uint64_t request_counter_ = 0;
  std::size_t max_in_flight_;
  CanvasPool* pool_;
  uint32_t tile_size_ = kTileSize;
  CanvasCamera camera_;
  BoundsCell element_bounds_ = std::make_shared<std::optional<ElementBounds>>();
  bool repaint_requested_ = false;
  CanvasHost* host_ = nullptr;
  std::shared_ptr<WakeLink> wake_;
};

// The rotation and level-space transform a tile is rendered with.
Affine tile_transform(const TileKey& key, uint32_t tile_size);

}  // namespace canvas
