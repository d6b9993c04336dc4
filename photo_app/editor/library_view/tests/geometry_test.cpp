// Where the grid and the filmstrip put their tiles and what a press hits.
#include <gtest/gtest.h>

#include "photo_app/editor/library_view/grid_geometry.h"

namespace photo_app::editor::library_view {
namespace {

TEST(GridGeometry, ColumnsRowsAndTileSize) {
  const struct {
    std::uint32_t thumb;
    std::optional<float> width;
    std::uint32_t columns;
    float tile;
  } cases[] = {
      {160, 900.0f, 5, 160},         // floor(888 / 172)
      {160, std::nullopt, 5, 160},   // before the first layout: 900 wide
      {100, 900.0f, 6, 120},         // held to 120
      {400, 900.0f, 2, 320},         // held to 320
      {160, 183.0f, 1, 160},         // narrower than T + 24: still one column
      {160, 10.0f, 1, 160},          // a negative quotient
      {160, -50.0f, 1, 160},
      {160, std::numeric_limits<float>::quiet_NaN(), 1, 160},
      {180, 1920.0f, 9, 180},
  };
  for (const auto& c : cases) {
    const GridMetrics m = grid_metrics(c.thumb, c.width);
    EXPECT_EQ(m.columns, c.columns) << c.thumb << " " << (c.width ? *c.width : -1);
    EXPECT_EQ(m.tile_size, c.tile);
    EXPECT_EQ(m.row_height, c.tile + 44);
  }
  EXPECT_EQ(grid_row_count(12, 5), 3u);
  EXPECT_EQ(grid_row_count(10, 4), 3u);
  EXPECT_EQ(grid_row_count(0, 4), 0u);
  EXPECT_EQ(grid_row_count(100000, 7), 14286u);
}

TEST(GridGeometry, TilesSitInRowsWithTheGapAroundThem) {
  GridMetrics m{4, 160, 204};
  EXPECT_EQ(tile_box(m, 0), (Box{12, 12, 160, 192}));
  EXPECT_EQ(tile_box(m, 3), (Box{12 + 3 * 172, 12, 160, 192}));
  // With 10 photos and 4 columns the third row holds two tiles at the left.
  EXPECT_EQ(tile_box(m, 8), (Box{12, 2 * 204 + 12, 160, 192}));
  EXPECT_EQ(tile_box(m, 9), (Box{184, 2 * 204 + 12, 160, 192}));
  EXPECT_EQ(thumb_box(m, 9).height, 160);
  EXPECT_EQ(footer_box(m, 0), (Box{12, 172, 160, 32}));
  EXPECT_EQ(star_box(m, 0, 5), (Box{12 + 160 - 11, 172 + 10.5f, 11, 11}));
  EXPECT_EQ(star_box(m, 0, 1).x, 12 + 160 - 59);
  // The footer's name runs to 6 px before the stars; a label's dot comes
  // first, centred on the footer, with the name 6 px after it.
  EXPECT_EQ(name_box(m, 0, false), (Box{12, 172, 160 - 59 - 6, 32}));
  EXPECT_EQ(label_dot_box(m, 0), (Box{12, 172 + 11, 10, 10}));
  EXPECT_EQ(name_box(m, 0, true), (Box{28, 172, 160 - 59 - 6 - 16, 32}));
  // The badges sit 6 px in from the picture's top right and bottom right.
  EXPECT_EQ(flag_badge_box(m, 1), (Box{184 + 160 - 28, 18, 22, 22}));
  EXPECT_EQ(edited_badge_box(m, 1), (Box{184 + 160 - 26, 12 + 160 - 26, 20, 20}));
}

TEST(GridGeometry, PressesFindTilesAndStars) {
  GridMetrics m{4, 160, 204};
  const struct {
    float x, y;
    std::optional<GridHit> hit;
  } cases[] = {
      {20, 20, GridHit{0, 0}},
      {5, 20, std::nullopt},         // the left padding
      {176, 20, std::nullopt},       // the gap between two tiles
      {190, 20, GridHit{1, 0}},
      {20, 210, std::nullopt},       // the padding above the second row
      {20, 220, GridHit{4, 0}},
      {12 + 160 - 59 + 1, 172 + 16, GridHit{0, 1}},
      {12 + 160 - 59 + 2 * 12 + 5, 172 + 16, GridHit{0, 3}},
      {12 + 160 - 1, 172 + 16, GridHit{0, 5}},
      {12 + 160 - 59 - 3, 172 + 16, GridHit{0, 0}},  // the name, left of the stars
      {200, 2 * 204 + 20, GridHit{9, 0}},
      {380, 2 * 204 + 20, std::nullopt},  // past the last photo of the last row
      {5000, 20, std::nullopt},           // past the last column
  };
  for (const auto& c : cases) EXPECT_EQ(grid_hit(m, 10, c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(grid_hit(m, 0, 20, 20), std::nullopt);
}

TEST(GridGeometry, OnlyTheRowsInViewAreDrawn) {
  EXPECT_EQ(visible_rows(0, 600, 204, 100), (RowRange{0, 3}));
  EXPECT_EQ(visible_rows(204, 408, 204, 100), (RowRange{1, 3}));
  EXPECT_EQ(visible_rows(205, 408, 204, 100), (RowRange{1, 4}));
  EXPECT_EQ(visible_rows(20000, 600, 204, 100), (RowRange{98, 100}));
  EXPECT_EQ(visible_rows(1e9, 600, 204, 100), (RowRange{100, 100}));
  EXPECT_EQ(visible_rows(-40, 600, 204, 100), (RowRange{0, 3}));
  EXPECT_EQ(visible_rows(0, 600, 204, 0), (RowRange{0, 0}));
  EXPECT_EQ(visible_rows(0, 0, 204, 10), (RowRange{0, 0}));
}

TEST(GridGeometry, FilmstripTiles) {
  EXPECT_EQ(film_box(0), (Box{12, 12, 96, 72}));
  EXPECT_EQ(film_box(2), (Box{12 + 2 * 104, 12, 96, 72}));
  EXPECT_EQ(film_content_width(3), 24 + 3 * 96 + 2 * 8);
  EXPECT_EQ(film_hit(3, 20, 40), std::optional<std::size_t>(0));
  EXPECT_EQ(film_hit(3, 112, 40), std::nullopt);  // the gap
  EXPECT_EQ(film_hit(3, 120, 40), std::optional<std::size_t>(1));
  EXPECT_EQ(film_hit(3, 20, 5), std::nullopt);
  EXPECT_EQ(film_hit(3, 400, 40), std::nullopt);
}

}  // namespace
}  // namespace photo_app::editor::library_view
