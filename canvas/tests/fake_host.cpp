/*
 * Supplies the tile sources and waiting helpers that the canvas tests share. Renders run on pool
 * threads when the canvas has a pool, so the counters are atomic and the gate is guarded by a
 * mutex.
 */
#include "canvas/tests/fake_host.h"

#include <thread>

namespace canvas::testing {

std::optional<RgbaImage> SolidSource::render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const {
  if (is_cancelled()) return std::nullopt;
  ++renders;
  const uint32_t n = request.tile_size;
  return RgbaImage{PixelBytes(size_t(n) * n * 4, value_), n, n};
}

std::optional<RgbaImage> GatedSource::render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const {
  if (is_cancelled()) return std::nullopt;
  // Counted before the wait, so a test can see that a render has begun while the gate is shut.
  ++renders;
  std::unique_lock guard(lock_);
  opened_.wait(guard, [&] { return open_; });
  const uint32_t n = request.tile_size;
  return RgbaImage{PixelBytes(size_t(n) * n * 4, 7), n, n};
}

void GatedSource::open() {
  {
    std::lock_guard guard(lock_);
    open_ = true;
  }
  opened_.notify_all();
}

TileImage tiny_image(uint64_t bytes) {
  return std::make_shared<const RgbaImage>(RgbaImage{PixelBytes(bytes, 0), 1, 1});
}

bool wait_for_tiles(const TileCanvas& canvas, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (canvas.waiting_tiles() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void place(TileCanvas& canvas, float width, float height) {
  canvas.set_element_bounds(ElementBounds{0, 0, width, height});
  canvas.sync_viewport(1.0f);
  // Set last, because a change of viewport size shifts the pan to keep the picture centred.
  canvas.set_view({});
}

}  // namespace canvas::testing
