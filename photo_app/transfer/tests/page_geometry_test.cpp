/*
 * Checks where photos land on a printed page and how many are printed at all. Positions are in
 * points from the top left corner, with y growing downwards, and the cells come in reading order.
 * The margin, the gap between cells and the room for names are taken off the paper before a photo
 * gets its share.
 */
#include "photo_app/transfer/page_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace photo_app::transfer {
namespace {

store::Layout layout(store::Paper paper, std::uint8_t per_page, double margin, bool names = false) {
  store::Layout l;
  l.paper = paper;
  l.per_page = per_page;
  l.margin_mm = margin;
  l.names = names;
  return l;
}

TEST(PrintCells, OnePerPageOnA4) {
  const auto cells = print_cells(layout(store::Paper::A4, 1, 10));
  ASSERT_EQ(cells.size(), 1u);
  // 10 mm are 28.346 points and A4 is 595.276 points wide, so the width below is 595.276 - 56.693
  // = 538.583.
  EXPECT_NEAR(cells[0].left, 28.346, 1e-3);
  EXPECT_NEAR(cells[0].top, 28.346, 1e-3);
  EXPECT_NEAR(cells[0].width(), 538.583, 1e-3);
  EXPECT_NEAR(cells[0].height(), 785.197, 1e-3);
}

TEST(PrintCells, FourPerPageOnLetterWithoutMargin) {
  const auto cells = print_cells(layout(store::Paper::Letter, 4, 0));
  ASSERT_EQ(cells.size(), 4u);
  for (const Cell& c : cells) {
    EXPECT_NEAR(c.width(), 298.913, 1e-3);
    EXPECT_NEAR(c.height(), 388.913, 1e-3);
  }
  EXPECT_EQ(cells[0].left, 0);
  EXPECT_NEAR(cells[1].left, 298.913 + kCellGap, 1e-3) << "the second cell is to the right of the first";
  EXPECT_EQ(cells[1].top, 0);
  EXPECT_NEAR(cells[3].right, 612, 1e-9);
  EXPECT_NEAR(cells[3].bottom, 792, 1e-9);
}

TEST(PrintCells, TwoPerPageStackAndNamesTakeRoom) {
  const auto plain = print_cells(layout(store::Paper::A4, 2, 10));
  const auto named = print_cells(layout(store::Paper::A4, 2, 10, true));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].left, plain[1].left) << "one column";
  EXPECT_NEAR(plain[1].top, plain[0].bottom + kCellGap, 1e-9);
  for (int i = 0; i < 2; ++i) {
    // The room for the name is cut from the bottom of its own cell, so the second cell does not
    // move.
    EXPECT_NEAR(named[i].bottom, plain[i].bottom - 16, 1e-9);
    EXPECT_EQ(named[i].top, plain[i].top);
  }
  // A cell that would end up lower than a point stays one point high.
  const auto tiny = print_cells(layout(store::Paper::A4, 4, 50, true));
  for (const Cell& c : tiny) EXPECT_GE(c.height(), 1.0);
}

TEST(PrintCells, LayoutsOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(print_cells(layout(store::Paper::A4, 1, -5))[0].left, 0);
  EXPECT_NEAR(print_cells(layout(store::Paper::A4, 1, 80))[0].left, 50 * kPointsPerMillimetre, 1e-9);
  // NaN fails every ordering comparison, so bounds alone would not catch it; it gets 10 mm, while
  // -5 and 80 go to the ends of 0 to 50.
  EXPECT_NEAR(print_cells(layout(store::Paper::A4, 1, nan))[0].left, 10 * kPointsPerMillimetre, 1e-9);
  // Counts with no layout of their own go down to the next of 1, 2 and 4, and 0 goes up to 1.
  EXPECT_EQ(print_cells(layout(store::Paper::A4, 0, 10)).size(), 1u);
  EXPECT_EQ(print_cells(layout(store::Paper::A4, 3, 10)).size(), 2u);
  EXPECT_EQ(print_cells(layout(store::Paper::A4, 9, 10)).size(), 4u);
}

TEST(PrintCap, PhotosAndPages) {
  struct Case {
    std::uint8_t per_page;
    std::size_t selected;
    std::uint32_t cap, photos, pages;
  };
  // At most 50 pages are printed, so the cap is 50 times the photos per page. Pages are rounded
  // up: 3 photos at 2 per page need 2.
  const Case cases[] = {{1, 120, 50, 50, 50}, {4, 120, 200, 120, 30}, {2, 3, 100, 3, 2}, {3, 500, 100, 100, 50},
                        {0, 0, 50, 0, 0},     {4, 300, 200, 200, 50}};
  for (const Case& c : cases) {
    const store::Layout l = layout(store::Paper::A4, c.per_page, 10);
    EXPECT_EQ(print_cap(l), c.cap) << int(c.per_page);
    EXPECT_EQ(printed_photos(l, c.selected), c.photos) << int(c.per_page) << " " << c.selected;
    EXPECT_EQ(printed_pages(l, c.selected), c.pages) << int(c.per_page) << " " << c.selected;
  }
}

}  // namespace
}  // namespace photo_app::transfer
