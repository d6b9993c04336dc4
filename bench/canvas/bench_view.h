#pragma once
// The canvas benchmarks' view without a window: a photo area of 3840 x 2160
// logical pixels at scale 1 on the canvas pool, fitted to its picture, with a
// host that lets a benchmark wait for the pool's tiles.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "canvas/preview_plan.h"
#include "canvas/tile_canvas.h"

namespace canvas_bench {

namespace pc = ::canvas;

inline constexpr float kViewWidth = 3840, kViewHeight = 2160;
inline const pc::Background kBackground{0x13, 0x11, 0x11, 0xff};

inline std::shared_ptr<const pc::PhotoTileSource> source_of(pc::SharedImage image, double w, double h) {
  return pc::canvas_picture(std::move(image), nullptr, {w, h}, {}, kBackground).source;
}

// A host that lets the benchmark wait for tiles without a window.
class FrameWaiter : public pc::CanvasHost {
 public:
  void changed() override {}
  void request_frame() override {}
  pc::Instant now() const override { return pc::Clock::now(); }
  void wake() override {
    {
      std::lock_guard guard(lock_);
      woken_ = true;
    }
    ready_.notify_one();
  }
  void wait() {
    std::unique_lock guard(lock_);
    ready_.wait_for(guard, std::chrono::milliseconds(100), [&] { return woken_; });
    woken_ = false;
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  bool woken_ = false;
};

// A photo area of 3840 x 2160 logical pixels at scale 1, fitted to the photo.
struct View {
  FrameWaiter host;
  pc::TileCanvas canvas{pc::canvas_pool()};
  View(pc::SharedImage image, double w, double h) {
    canvas.set_host(&host);
    canvas.set_element_bounds(pc::ElementBounds{0, 0, kViewWidth, kViewHeight});
    canvas.sync_viewport(1.0f);
    canvas.set_source({0, 0, w, h}, w, h, source_of(std::move(image), w, h), true, true);
  }
  // Frames until the level is complete (tiles drawn are all current).
  pc::FrameTiles complete_frame() {
    for (;;) {
      pc::FrameTiles frame = canvas.prepare_frame(1.0f);
      if (frame.complete) return frame;
      host.wait();
      canvas.take_finished_tiles();  // the photo area's queued step after a wake
    }
  }
  // Frames until nothing more is in flight (ring and coarser level too).
  void settle() {
    for (;;) {
      pc::FrameTiles frame = canvas.prepare_frame(1.0f);
      if (frame.complete && canvas.pending().empty()) return;
      host.wait();
      canvas.take_finished_tiles();
    }
  }
};

}  // namespace canvas_bench
