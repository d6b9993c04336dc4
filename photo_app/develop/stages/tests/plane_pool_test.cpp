// Planes reused within a render must not carry one stage's values into the
// next stage's result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/stages/highlights_shadows.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/tests/stage_fixture.h"
#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {
namespace {

using namespace testing;

imaging::FloatImage busy(uint32_t w, uint32_t h) {
  return image_of(w, h, [](uint32_t i, uint32_t j) {
    const float a = float((i * 7919u + j * 104729u) % 1013u) / 1013.0f;
    return std::array<float, 3>{a * 1.2f, 0.3f + 0.5f * a * a, 0.9f - 0.7f * a};
  });
}

// A pool holding planes full of NaN, larger than and as large as what the
// stages ask for, as an earlier stage of the same render would leave them.
PlanePool dirty_pool(size_t n) {
  PlanePool pool;
  for (size_t size : {n, n, n + 17, n, n * 2, n})
    pool.give(Plane(size, std::numeric_limits<float>::quiet_NaN()));
  return pool;
}

TEST(PlanePool, TakeGivesTheSizeAskedAndReusesStorage) {
  PlanePool pool;
  Plane first = pool.take(100);
  EXPECT_EQ(first.size(), 100u);
  const float* storage = first.data();
  pool.give(std::move(first));
  Plane smaller = pool.take(60);
  EXPECT_EQ(smaller.size(), 60u);
  EXPECT_EQ(smaller.data(), storage);
  // Nothing left that is large enough: a new plane.
  EXPECT_EQ(pool.take(1000).size(), 1000u);
  EXPECT_EQ(take_plane(nullptr, 7).size(), 7u);
}

TEST(PlanePool, StagesGiveTheSameBytesWithReusedPlanes) {
  const TransferTables tables = build_transfer_tables();
  const uint32_t w = 97, h = 61;
  struct Case {
    const char* name;
    void (*run)(imaging::FloatImage&, const TransferTables&, PlanePool*);
  };
  const Case cases[] = {
      {"highlights and shadows",
       [](imaging::FloatImage& img, const TransferTables& t, PlanePool* p) {
         apply_highlights_shadows(img, -40, 35, std::hypot(97.0, 61.0), t, p);
       }},
      {"sharpen", [](imaging::FloatImage& img, const TransferTables& t,
                     PlanePool* p) { apply_sharpen(img, 60, 1.5f, 0, t, p); }},
      {"masked sharpen", [](imaging::FloatImage& img, const TransferTables& t,
                            PlanePool* p) { apply_sharpen(img, 60, 1.5f, 40, t, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imaging::FloatImage fresh = busy(w, h), reused = busy(w, h);
    c.run(fresh, tables, nullptr);
    PlanePool pool = dirty_pool(size_t(w) * h);
    c.run(reused, tables, &pool);
    // Twice through the same pool: the second run reads what the first left.
    imaging::FloatImage again = busy(w, h);
    c.run(again, tables, &pool);
    ASSERT_EQ(fresh.pixels.size(), reused.pixels.size());
    EXPECT_EQ(0, std::memcmp(fresh.pixels.data(), reused.pixels.data(), fresh.pixels.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(fresh.pixels.data(), again.pixels.data(), fresh.pixels.size() * sizeof(float)));
  }
}

}  // namespace
}  // namespace photo_app::develop
