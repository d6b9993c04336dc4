/*
 * Works out how many photos and pages a print takes and where the photos sit on a page. The counts
 * and the cells both start from the sanitized layout, so they agree on the photos per page even
 * when the stored values are out of range.
 */
#include "photo_app/transfer/page_geometry.h"

#include <algorithm>

namespace photo_app::transfer {

PageSize paper_size(store::Paper paper) {
  return paper == store::Paper::Letter ? PageSize{612, 792} : PageSize{595.276, 841.89};
}

std::uint32_t photos_per_page(const store::Layout& layout) { return store::sanitized_layout(layout).per_page; }

std::uint32_t print_cap(const store::Layout& layout) { return 50 * photos_per_page(layout); }

std::uint32_t printed_photos(const store::Layout& layout, std::size_t selected) {
  // Compared as size_t before narrowing, so a huge selection cannot wrap.
  return std::uint32_t(std::min<std::size_t>(selected, print_cap(layout)));
}

std::uint32_t printed_pages(const store::Layout& layout, std::size_t selected) {
  const std::uint32_t per_page = photos_per_page(layout);
  // Rounds up: 9 photos at 4 a page give (9 + 3) / 4 = 3 pages, and none give 0.
  return (printed_photos(layout, selected) + per_page - 1) / per_page;
}

std::vector<Cell> print_cells(const store::Layout& stored) {
  const store::Layout layout = store::sanitized_layout(stored);
  const PageSize page = paper_size(layout.paper);
  const double m = layout.margin_mm * kPointsPerMillimetre;
  // A margin wider than the paper still leaves one point.
  const double right_edge = std::max(page.width - m, m + 1), bottom_edge = std::max(page.height - m, m + 1);
  const int columns = layout.per_page == 4 ? 2 : 1;
  const int rows = layout.per_page == 1 ? 1 : 2;
  // A4 with 10 mm margins and two columns gives about 262.2 points a cell.
  const double w = std::max((right_edge - m - (columns - 1) * kCellGap) / columns, 1.0);
  const double h = std::max((bottom_edge - m - (rows - 1) * kCellGap) / rows, 1.0);
  std::vector<Cell> cells;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      Cell cell;
      cell.left = m + i * (w + kCellGap);
      cell.right = cell.left + w;
      cell.top = m + j * (h + kCellGap);
      // The name band comes out of the cell's own height, so the next row stays in place.
      cell.bottom = layout.names ? std::max(cell.top + h - kNameBand, cell.top + 1) : cell.top + h;
      cells.push_back(cell);
    }
  }
  return cells;
}

}  // namespace photo_app::transfer
