/*
 * Computes tile positions for a scrolling grid and a one-row filmstrip, and maps points back to
 * tiles. For the grid, the column count and row height come first, and each box is derived from
 * the tile box, so a change there moves the picture, footer, stars and badges together. Hit
 * testing inverts the same arithmetic and then asks the box itself, so painting and clicking
 * agree. Nothing is stored: the caller passes the same measures to painting and hit testing.
 */
#include "photo_app/editor/library_view/grid_geometry.h"

#include <algorithm>
#include <cmath>

namespace photo_app::editor::library_view {

namespace {
constexpr float kFilmWidth = 96, kFilmTileHeight = 72, kFilmGap = 8, kFilmPadding = 12;
}

std::uint32_t grid_tile_size(std::uint32_t thumb_size) { return std::clamp(thumb_size, kMinTileSize, kMaxTileSize); }

GridMetrics grid_metrics(std::uint32_t thumb_size, std::optional<float> width) {
  GridMetrics metrics;
  metrics.tile_size = static_cast<float>(grid_tile_size(thumb_size));
  metrics.row_height = metrics.tile_size + kGridGap + kTileFooter;
  // One gap is taken off for the left padding, and each column then needs a tile and the gap to
  // its right. Width 900 with 180 px tiles: 888 / 192 = 4.6, so 4 columns.
  const float available = width ? *width - kGridGap : kUnmeasuredGridWidth - kGridGap;
  const float quotient = std::floor(available / (metrics.tile_size + kGridGap));
  // A negative or not-a-number quotient gives no column, and there is always one.
  const std::uint32_t columns = quotient >= 1 ? static_cast<std::uint32_t>(std::min(quotient, 1e6f)) : 0;
  metrics.columns = std::max<std::uint32_t>(columns, 1);
  return metrics;
}

std::size_t grid_row_count(std::size_t photos, std::uint32_t columns) {
  if (columns == 0) return 0;
  // Rounds up, so a part-filled last row counts: 10 photos in 4 columns make 3 rows.
  return (photos + columns - 1) / columns;
}

RowRange visible_rows(double scroll, double viewport_height, float row_height, std::size_t rows) {
  if (rows == 0 || !(row_height > 0) || !(viewport_height > 0)) return {};
  const double top = std::max(scroll, 0.0);
  // The first row is rounded down and the end up, so rows cut by an edge are included. Scroll 300,
  // viewport 600 and rows of 224 give 1.3 and 4.02, so rows 1 to 4, as [1, 5). Both ends are then
  // held to the row count.
  const auto first = static_cast<std::size_t>(std::floor(top / row_height));
  const auto end = static_cast<std::size_t>(std::ceil((top + viewport_height) / row_height));
  return {std::min(first, rows), std::min(end, rows)};
}

Box tile_box(const GridMetrics& metrics, std::size_t index) {
  const std::size_t columns = std::max<std::uint32_t>(metrics.columns, 1);
  const auto row = static_cast<float>(index / columns);
  const auto column = static_cast<float>(index % columns);
  return {kGridGap + column * (metrics.tile_size + kGridGap), row * metrics.row_height + kGridGap, metrics.tile_size,
          metrics.tile_size + kTileFooter};
}

Box thumb_box(const GridMetrics& metrics, std::size_t index) {
  Box box = tile_box(metrics, index);
  box.height = metrics.tile_size;
  return box;
}

Box footer_box(const GridMetrics& metrics, std::size_t index) {
  Box box = tile_box(metrics, index);
  box.y += metrics.tile_size;
  box.height = kTileFooter;
  return box;
}

Box star_box(const GridMetrics& metrics, std::size_t index, int star) {
  const Box footer = footer_box(metrics, index);
  // The star row is aligned to the footer's right end. A footer from 12 to 192 puts star 1 at 133
  // and star 3 at 157, as stars are 12 px apart.
  const float left = footer.x + footer.width - kStarRowWidth;
  return {left + static_cast<float>(star - 1) * (kStarSize + 1), footer.y + (kTileFooter - kStarSize) / 2, kStarSize,
          kStarSize};
}

Box label_dot_box(const GridMetrics& metrics, std::size_t index) {
  const Box footer = footer_box(metrics, index);
  return {footer.x, footer.y + (kTileFooter - kLabelDot) / 2, kLabelDot, kLabelDot};
}

Box name_box(const GridMetrics& metrics, std::size_t index, bool labelled) {
  const Box footer = footer_box(metrics, index);
  const float left = labelled ? footer.x + kLabelDot + kFooterGap : footer.x;
  // The name ends one gap before the star row even when no stars show. With a 180 px footer it
  // gets 115 px, or 99 px after a label dot. The clamp below keeps the width from going negative.
  const float right = footer.x + footer.width - kStarRowWidth - kFooterGap;
  return {left, footer.y, std::max(0.0f, right - left), kTileFooter};
}

Box flag_badge_box(const GridMetrics& metrics, std::size_t index) {
  const Box thumb = thumb_box(metrics, index);
  return {thumb.x + thumb.width - kBadgeInset - kFlagBadge, thumb.y + kBadgeInset, kFlagBadge, kFlagBadge};
}

Box edited_badge_box(const GridMetrics& metrics, std::size_t index) {
  const Box thumb = thumb_box(metrics, index);
  return {thumb.x + thumb.width - kBadgeInset - kEditedBadge, thumb.y + thumb.height - kBadgeInset - kEditedBadge,
          kEditedBadge, kEditedBadge};
}

std::optional<GridHit> grid_hit(const GridMetrics& metrics, std::size_t photos, float x, float y) {
  if (photos == 0 || !(metrics.row_height > 0) || x < 0 || y < 0) return std::nullopt;
  const std::size_t columns = std::max<std::uint32_t>(metrics.columns, 1);
  const auto row = static_cast<std::size_t>(y / metrics.row_height);
  const float pitch = metrics.tile_size + kGridGap;
  // Must come before the cast below, since a negative float has no valid unsigned value.
  if (x < kGridGap) return std::nullopt;
  const auto column = static_cast<std::size_t>((x - kGridGap) / pitch);
  // Without this, a point right of the last column would count as a tile of the next row.
  if (column >= columns) return std::nullopt;
  const std::size_t index = row * columns + column;
  if (index >= photos || !tile_box(metrics, index).contains(x, y)) return std::nullopt;
  // The stars take the press where their row is, gaps included.
  const Box first = star_box(metrics, index, 1);
  if (y >= first.y - 2 && y < first.y + kStarSize + 2 && x >= first.x && x < first.x + kStarRowWidth)
    return GridHit{index, std::min(5, 1 + static_cast<int>((x - first.x) / (kStarSize + 1)))};
  return GridHit{index, 0};
}

Box film_box(std::size_t index) {
  return {kFilmPadding + static_cast<float>(index) * (kFilmWidth + kFilmGap), (kFilmHeight - kFilmTileHeight) / 2,
          kFilmWidth, kFilmTileHeight};
}

float film_content_width(std::size_t tiles) {
  // Handled apart because tiles - 1 would wrap around for an unsigned zero.
  if (tiles == 0) return 2 * kFilmPadding;
  return 2 * kFilmPadding + static_cast<float>(tiles) * kFilmWidth + static_cast<float>(tiles - 1) * kFilmGap;
}

std::optional<std::size_t> film_hit(std::size_t tiles, float x, float y) {
  if (tiles == 0 || x < kFilmPadding) return std::nullopt;
  const auto index = static_cast<std::size_t>((x - kFilmPadding) / (kFilmWidth + kFilmGap));
  // The division also covers the gap after a tile: x = 110 gives index 0, but that tile ends at
  // 108, so nothing is hit.
  if (index >= tiles || !film_box(index).contains(x, y)) return std::nullopt;
  return index;
}

}  // namespace photo_app::editor::library_view
