#pragma once
// Where the grid and the filmstrip put their tiles, worked out from the
// thumbnail size and the width they have; the grid paints only the rows in
// view and finds what a click hit from the same numbers.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace photo_app::editor::library_view {

// A rectangle in the scrolled content's pixels.
struct Box {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  friend bool operator==(const Box&, const Box&) = default;
};

// The grid's measures: photos per row, the side of a tile's square picture,
// and the height of every row (12 above the tiles, the picture, a 32 px footer).
struct GridMetrics {
  std::uint32_t columns = 1;
  float tile_size = 180;
  float row_height = 224;
  friend bool operator==(const GridMetrics&, const GridMetrics&) = default;
};

inline constexpr std::uint32_t kMinTileSize = 120;
inline constexpr std::uint32_t kMaxTileSize = 320;
// The gap between tiles, which is also the rows' padding at the sides and top.
inline constexpr float kGridGap = 12;
inline constexpr float kTileFooter = 32;
// The grid area's width before it was first laid out.
inline constexpr float kUnmeasuredGridWidth = 900;

std::uint32_t grid_tile_size(std::uint32_t thumb_size);
// The columns from the grid area's width (nothing: not laid out yet).
GridMetrics grid_metrics(std::uint32_t thumb_size, std::optional<float> width);
std::size_t grid_row_count(std::size_t photos, std::uint32_t columns);

// The rows [first, end) that overlap the viewport scrolled by `scroll`.
struct RowRange {
  std::size_t first = 0, end = 0;
  friend bool operator==(const RowRange&, const RowRange&) = default;
};
RowRange visible_rows(double scroll, double viewport_height, float row_height, std::size_t rows);

// The parts of the tile of list entry `index`.
Box tile_box(const GridMetrics& metrics, std::size_t index);   // picture and footer
Box thumb_box(const GridMetrics& metrics, std::size_t index);  // the square picture
Box footer_box(const GridMetrics& metrics, std::size_t index);
// Star n (1..5) of the star row at the footer's right end: 11 px stars, 1 px apart.
Box star_box(const GridMetrics& metrics, std::size_t index, int star);
inline constexpr float kStarSize = 11;
inline constexpr float kStarRowWidth = 5 * kStarSize + 4;
// The footer's row, 6 px apart: the 10 px colour-label dot first when the
// photo has a label, then the name up to the star row.
inline constexpr float kFooterGap = 6;
inline constexpr float kLabelDot = 10;
Box label_dot_box(const GridMetrics& metrics, std::size_t index);
Box name_box(const GridMetrics& metrics, std::size_t index, bool labelled);

// The picture's box: rounded corners, and a border that is drawn only for a
// selected photo but always keeps its place, so the picture fits inside it.
inline constexpr float kThumbRadius = 8;
inline constexpr float kThumbBorder = 2;
// The badges on the picture, 6 px in from its edges: the pick or reject
// mark at the top right, the edited mark at the bottom right, "File
// missing" at the top left.
inline constexpr float kBadgeInset = 6;
inline constexpr float kFlagBadge = 22;
inline constexpr float kEditedBadge = 20;
Box flag_badge_box(const GridMetrics& metrics, std::size_t index);
Box edited_badge_box(const GridMetrics& metrics, std::size_t index);

// What a point of the grid's content hits: a tile, or one of its stars.
struct GridHit {
  std::size_t index = 0;
  int star = 0;  // 0: the tile itself
  friend bool operator==(const GridHit&, const GridHit&) = default;
};
std::optional<GridHit> grid_hit(const GridMetrics& metrics, std::size_t photos, float x, float y);

// The filmstrip: 96 × 72 tiles 8 px apart, 12 px in from the ends, centred in
// its 96 px height; it shows the first 2000 photos of the list.
inline constexpr std::size_t kFilmstripLimit = 2000;
inline constexpr float kFilmHeight = 96;
Box film_box(std::size_t index);
float film_content_width(std::size_t tiles);
std::optional<std::size_t> film_hit(std::size_t tiles, float x, float y);

}  // namespace photo_app::editor::library_view
