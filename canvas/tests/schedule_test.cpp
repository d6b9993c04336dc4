#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "canvas/tests/fake_host.h"
#include "canvas/tile_canvas.h"

namespace canvas {
namespace {

using testing::FakeHost;
using testing::GatedSource;
using testing::place;
using testing::SolidSource;
using testing::tiny_image;
using testing::wait_for_tiles;

std::set<std::pair<int, int>> pending_cells(const TileCanvas& canvas, int32_t level) {
  std::set<std::pair<int, int>> cells;
  for (const auto& [key, p] : canvas.pending())
    if (key.level == level) cells.insert({key.column, key.row});
  return cells;
}

// 1000 x 800 at 1:1 over a large photo: 16 visible tiles.
struct Fixture {
  FakeHost host;
  CanvasPool pool{6};
  TileCanvas canvas{&pool};
  std::shared_ptr<GatedSource> gated = std::make_shared<GatedSource>();
  Fixture() {
    canvas.set_host(&host);
    place(canvas, 1000, 800);
  }
  ~Fixture() { gated->open(); }
  void show(std::shared_ptr<const TileSource> source) {
    canvas.set_source({0, 0, 8000, 6000}, 8000, 6000, std::move(source), false, true);
  }
};

TEST(TileScheduling, FirstFrameRequestsTheNearestTilesUpToTheLimit) {
  Fixture f;
  ASSERT_EQ(f.canvas.max_in_flight(), 12u);
  f.show(f.gated);
  f.canvas.prepare_frame(1.0f);
  EXPECT_EQ(f.canvas.pending().size(), 12u);
  // Row 3 (y 768..1024, mostly below the 800 px viewport) is the farthest.
  const auto cells = pending_cells(f.canvas, 0);
  EXPECT_EQ(cells.size(), 12u);
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(cells.count({c, 3}));
  EXPECT_EQ(f.canvas.request_count(), 12u);

  // The same view again requests and cancels nothing.
  f.canvas.prepare_frame(1.0f);
  EXPECT_EQ(f.canvas.request_count(), 12u);
  EXPECT_EQ(pending_cells(f.canvas, 0), cells);

  // As reports come back, the rest follows: visible, then the ring, then level -1.
  f.gated->open();
  for (int round = 0; round < 20 && !(f.canvas.pending().empty() && f.canvas.request_count() > 12); ++round) {
    wait_for_tiles(f.canvas, f.canvas.pending().size());
    f.canvas.prepare_frame(1.0f);
  }
  for (int r = -1; r <= 4; ++r)
    for (int c = -1; c <= 4; ++c) EXPECT_TRUE(f.canvas.cache().count({0, 0, c, r})) << c << "," << r;
  EXPECT_EQ(f.canvas.request_count(), 16u + 20u + 4u);  // visible, the ring, level -1
  EXPECT_TRUE(f.canvas.cache().count({0, -1, 1, 1}));
}

TEST(TileScheduling, PanningKeepsWantedJobsAndCancelsTheRest) {
  Fixture f;
  f.show(f.gated);
  f.canvas.prepare_frame(1.0f);
  std::map<TileKey, std::shared_ptr<std::atomic<bool>>, decltype([](const TileKey& a, const TileKey& b) {
             return std::tie(a.level, a.column, a.row) < std::tie(b.level, b.column, b.row);
           })>
      flags;
  for (const auto& [key, p] : f.canvas.pending()) flags[key] = p.cancel;
  f.canvas.pan_by(-1024, 0);  // four tiles to the right: columns 4..7 visible, 3 in the ring
  f.canvas.prepare_frame(1.0f);
  for (const auto& [key, flag] : flags) {
    const bool kept = key.column == 3;  // column 3 lies in the new ring
    EXPECT_EQ(!flag->load(), kept) << key.column << "," << key.row;
    EXPECT_EQ(f.canvas.pending().count(key) == 1, kept);
  }
}

// Renders the tiles of level 0 at once and holds those of coarser levels
// until the gate opens.
class CoarseGated : public TileSource {
 public:
  std::optional<RgbaImage> render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const override {
    if (request.key.level < 0) gate.render_tile(request, is_cancelled);
    return solid.render_tile(request, is_cancelled);
  }
  SolidSource solid;
  GatedSource gate;
};

TEST(TileScheduling, JobsOfTheCoarserLevelStayInFlightWhileWanted) {
  Fixture f;
  auto source = std::make_shared<CoarseGated>();
  f.show(source);
  // The visible tiles and the ring arrive; then the four of level -1 go out.
  for (int round = 0; round < 20 && f.canvas.request_count() < 40; ++round) {
    f.canvas.prepare_frame(1.0f);
    for (int i = 0; i < 1000 && f.canvas.waiting_tiles() < pending_cells(f.canvas, 0).size(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  f.canvas.prepare_frame(1.0f);
  ASSERT_EQ(pending_cells(f.canvas, -1).size(), 4u);
  std::vector<std::shared_ptr<std::atomic<bool>>> flags;
  for (const auto& [key, p] : f.canvas.pending()) flags.push_back(p.cancel);
  f.canvas.prepare_frame(1.0f);
  EXPECT_EQ(f.canvas.request_count(), 40u);
  for (const auto& flag : flags) EXPECT_FALSE(flag->load());
  // Sixteen tiles to the right, none of them is wanted any more.
  f.canvas.pan_by(-4096, 0);
  f.canvas.prepare_frame(1.0f);
  for (const auto& flag : flags) EXPECT_TRUE(flag->load());
  EXPECT_TRUE(pending_cells(f.canvas, -1).empty());
  source->gate.open();
}

TEST(TileScheduling, ANewSourceCancelsEveryJobAndRequestsAgain) {
  Fixture f;
  f.show(f.gated);
  f.canvas.prepare_frame(1.0f);
  std::vector<std::shared_ptr<std::atomic<bool>>> flags;
  for (const auto& [key, p] : f.canvas.pending()) flags.push_back(p.cancel);
  auto solid = std::make_shared<SolidSource>(9);
  f.show(solid);
  f.canvas.prepare_frame(1.0f);
  for (const auto& flag : flags) EXPECT_TRUE(flag->load());
  EXPECT_EQ(f.canvas.pending().size(), 12u);
  for (const auto& [key, p] : f.canvas.pending()) EXPECT_EQ(p.generation, f.canvas.generation());
  f.gated->open();
  // The cancelled jobs that had not started report without rendering.
  ASSERT_TRUE(wait_for_tiles(f.canvas, 24));
  EXPECT_LE(f.gated->renders.load(), 6);  // only those already running on the six threads
  f.canvas.take_finished_tiles();
  for (const auto& [key, tile] : f.canvas.cache()) {
    if (tile.generation == f.canvas.generation()) EXPECT_EQ(tile.image->pixels[0], 9);
    else EXPECT_EQ(tile.image->pixels[0], 7);
  }
}

TEST(TileScheduling, WantedTilesStampedEachFrameOutliveOtherTiles) {
  FakeHost host;
  TileCanvas canvas{nullptr};
  canvas.set_host(&host);
  place(canvas, 200, 200);
  // A content of one photo unit without margin: tile (0, 0) of level 0 and of level -1.
  canvas.set_source({0, 0, 1, 1}, 0, 0, std::make_shared<SolidSource>(), false, true);
  const uint64_t tile_bytes = 256 * 256 * 4;
  canvas.set_cache_budget(tile_bytes * 3);
  canvas.prepare_frame(1.0f);
  canvas.prepare_frame(1.0f);  // takes in the inline jobs' reports
  ASSERT_TRUE(canvas.cache().count({0, -1, 0, 0}));
  ASSERT_TRUE(canvas.cache().count({0, 0, 0, 0}));
  for (int i = 0; i < 12; ++i) {
    canvas.accept_tile({tiny_image(), tile_bytes, 0, {0, 0, 100 + i, 100}, canvas.generation()});
    canvas.prepare_frame(1.0f);
  }
  EXPECT_TRUE(canvas.cache().count({0, -1, 0, 0}));
  EXPECT_TRUE(canvas.cache().count({0, 0, 0, 0}));
  EXPECT_TRUE(canvas.cache().count({0, 0, 111, 100}));
  EXPECT_EQ(canvas.cache().size(), 3u);
  EXPECT_EQ(canvas.request_count(), 2u);
}

TEST(TileScheduling, TheCoarsestLevelAddsNoCoarserOne) {
  FakeHost host;
  TileCanvas canvas{nullptr};
  canvas.set_host(&host);
  place(canvas, 1000, 800);
  canvas.set_view({0, 0, 1e-9, 0});
  canvas.set_source({0, 0, 1e9, 1e9}, 1e9, 1e9, std::make_shared<SolidSource>(), false, true);
  const FrameTiles frame = canvas.prepare_frame(1.0f);
  EXPECT_EQ(frame.level, -20);
  ASSERT_FALSE(canvas.pending().empty());
  for (const auto& [key, p] : canvas.pending()) EXPECT_EQ(key.level, -20);
}

TEST(TileScheduling, AFullLevelGetsNoRingWhenTheWidenedRangeIsTooLarge) {
  FakeHost host;
  TileCanvas canvas{nullptr};
  canvas.set_host(&host);
  place(canvas, 32768, 32768);  // exactly 16,384 tiles
  canvas.set_source({-1e6, -1e6, 1e6, 1e6}, 2e6, 2e6, std::make_shared<SolidSource>(), false, true);
  for (int r = 0; r < 128; ++r)
    for (int c = 0; c < 128; ++c) canvas.accept_tile({tiny_image(), 4, 0, {0, 0, c, r}, canvas.generation()});
  canvas.prepare_frame(1.0f);
  ASSERT_FALSE(canvas.pending().empty());
  for (const auto& [key, p] : canvas.pending()) EXPECT_EQ(key.level, -1);
}

TEST(TileScheduling, WithoutAPoolJobsRunInlineAndWaitForTheNextFrame) {
  FakeHost host;
  TileCanvas canvas{nullptr};
  canvas.set_host(&host);
  place(canvas, 1000, 800);
  auto solid = std::make_shared<SolidSource>();
  canvas.set_source({0, 0, 1000, 800}, 1000, 800, solid, false, true);
  canvas.prepare_frame(1.0f);
  EXPECT_EQ(solid->renders.load(), 16 + 20 + 4);  // under 64: all of them at once
  EXPECT_EQ(canvas.waiting_tiles(), 40u);
  EXPECT_TRUE(canvas.cache().empty());
  const FrameTiles frame = canvas.prepare_frame(1.0f);
  EXPECT_TRUE(frame.complete);
  EXPECT_EQ(frame.tiles.size(), 16u);
  EXPECT_TRUE(canvas.pending().empty());
}

}  // namespace
}  // namespace canvas
