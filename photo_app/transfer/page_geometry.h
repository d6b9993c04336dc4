#pragma once
// Print pages in PDF points (72 an inch), x to the right and y down from the
// paper's top-left corner: the paper sizes, the photos a page and a print
// take, and the places (cells) that hold the photos of one page. The print
// sheet's preview and the print document use the same cells.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "photo_app/store/print_layout.h"

namespace photo_app::transfer {

inline constexpr double kPointsPerMillimetre = 2.834645669291339;  // 72 / 25.4
inline constexpr double kCellGap = 14.173228346456694;              // 5 mm
inline constexpr double kNameBand = 16;                             // room for a name under a cell

struct PageSize {
  double width = 0;
  double height = 0;
};

struct Cell {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

// A4 595.276 × 841.89, Letter 612 × 792, portrait.
PageSize paper_size(store::Paper paper);

// From the layout as stored (brought into range here): 1, 2 or 4 photos a
// page, and at most 50, 100 or 200 photos a print (50 pages).
std::uint32_t photos_per_page(const store::Layout& layout);
std::uint32_t print_cap(const store::Layout& layout);
// The photos and pages a print of `selected` photos takes.
std::uint32_t printed_photos(const store::Layout& layout, std::size_t selected);
std::uint32_t printed_pages(const store::Layout& layout, std::size_t selected);

// The cells of one page in filling order, row by row: 1 × 1, one column of
// two, or 2 × 2, with a 5 mm gap between them; each at least 1 point wide and
// high, and 16 points lower when names are printed under them.
std::vector<Cell> print_cells(const store::Layout& layout);

}  // namespace photo_app::transfer
