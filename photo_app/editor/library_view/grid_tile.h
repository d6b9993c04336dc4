#pragma once
// One tile of the Library grid as drawn: the picture in its rounded box with
// the selection border, the pick or reject badge, the edited badge and the
// "File missing" label, then the footer's colour-label dot, name and stars.
// What a frame draws with (colours, icons at the screen's scale) is made
// once per paint and shared by its tiles.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QStaticText>

#include <cstddef>

#include "photo_app/editor/library_view/grid_geometry.h"
#include "photo_app/library/query.h"
#include "ui/components/palette.h"

class QPainter;

namespace photo_app::editor::library_view {

// Filled stars are this gold in both palettes.
inline constexpr ui::components::Hsla kStarGold{0.125f, 1.0f, 0.439f, 1.0f};

struct TileInk {
  TileInk(const ui::components::Palette& palette, const QFont& base, qreal device_ratio);
  QColor accent, pick_fill, reject_fill, edited_fill, missing_fill, missing_text, name, current_name;
  QPixmap pick, reject, edited, lit_star, unlit_star;
  QFont missing_font;
  QStaticText missing;
  qreal missing_width = 0;
};

struct TileLook {
  bool selected = false;
  bool current = false;
  bool stars = false;  // the star row shows: a rated photo, or the pointer on the tile
};

// Draws the tile of list entry `index` in content coordinates: `backdrop`
// is the box's rounded background, `picture` the thumbnail (none yet: the
// background alone) and `name` the footer's name laid out for its box.
void paint_tile(QPainter& painter, const GridMetrics& metrics, std::size_t index, const library::PhotoEntry& entry,
                TileLook look, const TileInk& ink, const QPixmap& backdrop, const QImage& picture,
                const QStaticText& name, qreal name_height);

}  // namespace photo_app::editor::library_view
