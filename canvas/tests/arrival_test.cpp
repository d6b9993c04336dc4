#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/tests/fake_host.h"
#include "canvas/tile_canvas.h"

namespace canvas {
namespace {

using testing::FakeHost;
using testing::place;
using testing::SolidSource;
using testing::tiny_image;
using testing::wait_for_tiles;

constexpr uint64_t kMiB = 1048576;

struct Fixture {
  FakeHost host;
  TileCanvas canvas{nullptr};
  Fixture() { canvas.set_host(&host); }
  void arrive(TileKey key, uint64_t generation, uint64_t bytes = 4, uint64_t request_id = 0) {
    canvas.accept_tile({tiny_image(), bytes, request_id, key, generation});
  }
};

TEST(TileArrival, NewerGenerationsWinAndReplacementsFreeTheirBytes) {
  Fixture f;
  f.arrive({0, 0, 1, 1}, 4, 100);
  f.arrive({0, 0, 1, 1}, 3, 100);  // older: dropped
  EXPECT_EQ(f.canvas.cache().at({0, 0, 1, 1}).generation, 4u);
  f.arrive({0, 0, 1, 1}, 4, 60);  // same generation: replaces
  EXPECT_EQ(f.canvas.cache_bytes(), 60u);
  f.arrive({0, 0, 1, 1}, 5, 80);
  EXPECT_EQ(f.canvas.cache().at({0, 0, 1, 1}).generation, 5u);
  EXPECT_EQ(f.canvas.cache_bytes(), 80u);
  EXPECT_EQ(f.canvas.released_image_count(), 2u);
  f.canvas.prepare_frame(1.0f);
  EXPECT_EQ(f.canvas.released_image_count(), 0u);
}

TEST(TileArrival, BudgetEvictsTheLeastRecentlyUsed) {
  Fixture f;
  f.canvas.set_cache_budget(512 * kMiB);
  for (int i = 0; i < 512; ++i) f.arrive({0, 0, i, 0}, 1, kMiB);
  EXPECT_EQ(f.canvas.cache_bytes(), 512 * kMiB);  // exactly at the budget: nothing evicted
  EXPECT_EQ(f.canvas.cache().size(), 512u);
  f.arrive({0, 0, 7, 0}, 1, kMiB);  // replacing in a full cache evicts nothing else
  EXPECT_EQ(f.canvas.cache().size(), 512u);
  f.arrive({0, 0, 1000, 0}, 1, kMiB);
  EXPECT_EQ(f.canvas.cache().size(), 512u);
  EXPECT_FALSE(f.canvas.cache().count({0, 0, 0, 0}));  // the oldest went
  EXPECT_TRUE(f.canvas.cache().count({0, 0, 7, 0}));
  f.arrive({0, 0, 2000, 0}, 1, 600 * kMiB);  // larger than the budget: alone, but inserted
  EXPECT_EQ(f.canvas.cache().size(), 1u);
  EXPECT_EQ(f.canvas.cache_bytes(), 600 * kMiB);
}

TEST(TileArrival, PendingEntriesClearOnlyForTheirOwnRequest) {
  FakeHost host;
  TileCanvas canvas{nullptr};
  canvas.set_host(&host);
  place(canvas, 200, 200);
  canvas.set_source({0, 0, 200, 200}, 200, 200, std::make_shared<SolidSource>(), false, true);
  canvas.prepare_frame(1.0f);
  const TileKey key{0, 0, 0, 0};
  ASSERT_TRUE(canvas.pending().count(key));
  const PendingTile pending = canvas.pending().at(key);
  // A report without image for another request changes nothing.
  canvas.accept_tile({nullptr, 0, pending.request_id + 100, key, canvas.generation()});
  EXPECT_TRUE(canvas.pending().count(key));
  EXPECT_FALSE(canvas.cache().count(key));
  // Its own report without image clears it, so the tile can be asked again.
  canvas.accept_tile({nullptr, 0, pending.request_id, key, canvas.generation()});
  EXPECT_FALSE(canvas.pending().count(key));
  // A report of a superseded request still fills the cache, with the
  // generation it was requested for.
  canvas.accept_tile({tiny_image(), 4, 99999, {0, 0, 5, 5}, 1});
  EXPECT_EQ(canvas.cache().at({0, 0, 5, 5}).generation, 1u);
}

TEST(TileArrival, ABatchOfArrivalsAsksForOneRedraw) {
  FakeHost host;
  CanvasPool pool(4);
  TileCanvas canvas{&pool};
  canvas.set_host(&host);
  place(canvas, 1000, 800);
  canvas.set_source({0, 0, 4000, 3000}, 4000, 3000, std::make_shared<SolidSource>(), false, true);
  canvas.prepare_frame(1.0f);
  ASSERT_EQ(canvas.pending().size(), 8u);
  ASSERT_TRUE(wait_for_tiles(canvas, 8));
  EXPECT_GE(host.wakes.load(), 1);
  EXPECT_LE(host.wakes.load(), 8);
  const int before = host.changes;
  canvas.take_finished_tiles();
  canvas.take_finished_tiles();
  EXPECT_EQ(host.changes, before + 1);
  EXPECT_TRUE(canvas.repaint_requested());
  EXPECT_EQ(canvas.cache().size(), 8u);
  canvas.prepare_frame(1.0f);
  EXPECT_FALSE(canvas.repaint_requested());
}

// The redraw names the tiles that entered the cache and those the budget
// pushed out, so the window can draw those places alone.
TEST(TileArrival, TheRedrawNamesTheTilesThatEnteredOrLeftTheCache) {
  FakeHost host;
  CanvasPool pool(4);
  TileCanvas canvas{&pool};
  canvas.set_host(&host);
  place(canvas, 1000, 800);
  canvas.set_cache_budget(6 * 256 * 256 * 4);  // six tiles
  canvas.set_source({0, 0, 4000, 3000}, 4000, 3000, std::make_shared<SolidSource>(), false, true);
  canvas.prepare_frame(1.0f);
  std::vector<TileKey> asked;
  for (const auto& [key, pending] : canvas.pending()) asked.push_back(key);
  ASSERT_EQ(asked.size(), 8u);
  ASSERT_TRUE(wait_for_tiles(canvas, 8));
  canvas.take_finished_tiles();
  ASSERT_EQ(host.arrived.size(), 10u);  // eight in, the two oldest of them out again
  for (const TileKey& key : asked) EXPECT_NE(std::find(host.arrived.begin(), host.arrived.end(), key), host.arrived.end());
  EXPECT_EQ(canvas.cache().size(), 6u);
}

TEST(TileArrival, WakesStopWhenTheHostIsDetached) {
  FakeHost host;
  CanvasPool pool(2);
  auto canvas = std::make_unique<TileCanvas>(&pool);
  canvas->set_host(&host);
  place(*canvas, 1000, 800);
  canvas->set_source({0, 0, 4000, 3000}, 4000, 3000, std::make_shared<SolidSource>(), false, true);
  canvas->set_host(nullptr);
  canvas->prepare_frame(1.0f);
  ASSERT_TRUE(wait_for_tiles(*canvas, 4));
  EXPECT_EQ(host.wakes.load(), 0);
  canvas->set_host(&host);  // tiles already waiting wake the new host
  EXPECT_EQ(host.wakes.load(), 1);
  canvas.reset();  // jobs still queued finish against a closed channel
}

}  // namespace
}  // namespace canvas
