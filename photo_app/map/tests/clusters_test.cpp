#include <gtest/gtest.h>

#include <random>

#include "photo_app/map/clusters.h"
#include "photo_app/map/tests/plain_clusters.h"

namespace photo_app::map {
namespace {

using testing::plain_clusters;

TEST(MapClusters, ReachIs22Points) {
  // 1024 points per unit: 22 / 1024 is exact, so the distance is exactly 22.
  const double world = 1024;
  const auto together = cluster_pins(std::vector<MapPoint>{{1, 0.5, 0.5}, {2, 0.5 + 22.0 / 1024, 0.5}}, world);
  ASSERT_EQ(together.size(), 1u);
  EXPECT_EQ(together[0].ids.size(), 2u);
  EXPECT_DOUBLE_EQ(together[0].x, 0.5 + 11.0 / 1024);

  const auto apart = cluster_pins(std::vector<MapPoint>{{1, 0.5, 0.5}, {2, 0.5 + 22.01 / 1024, 0.5}}, world);
  EXPECT_EQ(apart.size(), 2u);

  const auto diagonal =
      cluster_pins(std::vector<MapPoint>{{1, 0.5, 0.5}, {2, 0.5 + 16.0 / 1024, 0.5 + 16.0 / 1024}}, world);
  EXPECT_EQ(diagonal.size(), 2u);  // √512 > 22
}

TEST(MapClusters, FirstClusterInCreationOrderAndMovingCentres) {
  const double world = 100;
  // Pins 3 and 4 lie within reach of both clusters; the earlier one takes
  // them. Pin 4 is 28 points from pin 1, but within 22 of where cluster 0's
  // centre moved when pin 3 joined.
  const std::vector<MapPoint> pins = {{1, 0.0, 0}, {2, 0.30, 0}, {3, 0.15, 0}, {4, 0.28, 0}};
  const auto c = cluster_pins(pins, world);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(std::vector<std::int64_t>(c[0].ids.begin(), c[0].ids.end()), (std::vector<std::int64_t>{1, 3, 4}));
  EXPECT_EQ(std::vector<std::int64_t>(c[1].ids.begin(), c[1].ids.end()), (std::vector<std::int64_t>{2}));
  EXPECT_DOUBLE_EQ(c[0].x, (0.15 + 0.28) / 3);
}

TEST(MapClusters, GridGivesThePlainLoopsResult) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> spread(0, 1);
  for (int round = 0; round < 24; ++round) {
    // Spread over the world or crowded around a few places, at many zooms.
    const double world = 128 * std::pow(2.0, round % 12);
    const bool crowded = round >= 12;
    std::vector<MapPoint> pins;
    std::vector<vector::Point> towns;
    for (int t = 0; t < 5; ++t) towns.push_back({unit(rng), unit(rng)});
    for (int i = 0; i < 3000; ++i) {
      vector::Point p{unit(rng), unit(rng)};
      if (crowded) p = towns[i % towns.size()] + vector::Point{spread(rng), spread(rng)} * (60 / world);
      pins.push_back({i, p.x, p.y});
    }
    const PinClusters grid = cluster_pins(pins, world), plain = plain_clusters(pins, world);
    ASSERT_EQ(grid.ids, plain.ids) << round;
    ASSERT_EQ(grid.starts, plain.starts) << round;
    ASSERT_EQ(grid.positions, plain.positions) << round;
  }
}

TEST(MapClusters, UnusablePinsStandAlone) {
  const std::vector<MapPoint> pins = {{1, NAN, 0.5}, {2, 0.5, 0.5}, {3, NAN, 0.5}, {4, 0.5, 0.5}};
  const auto c = cluster_pins(pins, 1000);
  EXPECT_EQ(c.size(), 3u);
  EXPECT_TRUE(cluster_pins({}, 1000).size() == 0);
}

}  // namespace
}  // namespace photo_app::map
