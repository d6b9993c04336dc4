#pragma once
// A canvas host for tests: a settable clock, counters of what the canvas
// asked for, and a way to wait for tile jobs on the pool.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "canvas/tile_canvas.h"

namespace canvas::testing {

class FakeHost : public CanvasHost {
 public:
  void changed() override { ++changes; }
  void request_frame() override { ++frame_requests; }
  Instant now() const override { return clock; }
  void wake() override { ++wakes; }
  void tiles_arrived(const std::vector<TileKey>& keys) override {
    arrived = keys;
    ++changes;
  }

  Instant clock = Instant{} + std::chrono::hours(1);
  int changes = 0;
  std::vector<TileKey> arrived;  // the keys of the last tile arrival
  int frame_requests = 0;
  std::atomic<int> wakes{0};
};

// A solid tile of the request's size in one colour, counting its renders.
class SolidSource : public TileSource {
 public:
  explicit SolidSource(uint8_t value = 128) : value_(value) {}
  std::optional<RgbaImage> render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const override;
  mutable std::atomic<int> renders{0};

 private:
  uint8_t value_;
};

// Like SolidSource, but every render waits until the gate opens.
class GatedSource : public TileSource {
 public:
  std::optional<RgbaImage> render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const override;
  void open();
  mutable std::atomic<int> renders{0};

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable opened_;
  bool open_ = false;
};

// A small cached-tile image of `bytes` bytes.
TileImage tiny_image(uint64_t bytes = 4);

// Waits (at most 10 s) until `count` finished tiles wait in the channel.
bool wait_for_tiles(const TileCanvas& canvas, std::size_t count);

// A canvas with bounds and a 1:1 view, sized like a photo area.
void place(TileCanvas& canvas, float width, float height);

}  // namespace canvas::testing
