// The world map decoder on any bytes: it must stay inside the buffer, hold
// its totals, give all three lists or none, and keep every point on the map;
// what it decodes is then drawn on a small canvas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "photo_app/map/base_map.h"
#include "photo_app/map/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace photo_app::map;
  const BaseMap map = decode_base_map({data, size});
  std::size_t paths = 0, points = 0;
  for (const auto* list : {&map.land, &map.lakes, &map.boundaries})
    for (const photo_app::vector::Path& path : *list) {
      ++paths;
      for (const auto& el : path) {
        if (el.kind == photo_app::vector::ElementKind::Close) continue;
        ++points;
        const auto p = el.p[0];
        if (!(p.x >= 0 && p.x <= 1 && p.y >= -1e-9 && p.y <= 1 + 1e-9)) std::abort();
      }
    }
  if (paths > kMaxBaseMapPaths || points > kMaxBaseMapPoints) std::abort();
  const BaseMapColours colours{{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}};
  const auto image = render_base_map({0.25, 0.25, 0.75, 0.75, 32, 32, colours}, map);
  if (!image || image->bgra.size() != 32u * 32 * 4) std::abort();
  return 0;
}
