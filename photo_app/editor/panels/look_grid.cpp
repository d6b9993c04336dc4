/*
 * Lays out, paints and takes clicks for a two-column grid of tiles. show_tiles is the entry point:
 * it stores the tiles, keeps a pool of invisible-looking child widgets in step with them and asks
 * for a repaint. tile_rect is the shared geometry for both painting and click targets, so the two
 * cannot drift apart. paintEvent draws each exposed tile and gets its picture from well_picture,
 * which scales again only when the picture, the well's size or the pixel ratio differs.
 */
#include "photo_app/editor/panels/look_grid.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"
#include "ui/components/text_style.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

constexpr int kPadding = 16, kGap = 10, kWell = 72, kNameGap = 4, kNameHeight = 16;
constexpr int kTileHeight = kWell + kNameGap + kNameHeight;

// The clickable stand-in of one tile.
class TileTarget : public QWidget {
 public:
  TileTarget(QWidget* parent, std::function<void()> on_click) : QWidget(parent), on_click_(std::move(on_click)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    // Called without an empty check, since show_tiles passes a real lambda to each target.
    if (click) on_click_();
  }

 private:
  std::function<void()> on_click_;
  bool pressed_ = false;
};

}  // namespace

LookGrid::LookGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("look-grid"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int LookGrid::heightForWidth(int) const {
  // Rounds up so that an odd last tile gets its own row. Five tiles make 3 rows: 32 + 3 * 92 + 2 *
  // 10 = 328 px. No tiles leave just the padding, 32 px. The width plays no part because tile
  // heights are fixed.
  const int rows = static_cast<int>((tiles_.size() + 1) / 2);
  return 2 * kPadding + rows * kTileHeight + std::max(0, rows - 1) * kGap;
}

QRect LookGrid::tile_rect(std::size_t index, int width) const {
  // At a width of 248 each column is (248 - 32 - 10) / 2 = 103 px. Tile 3 is then in column 1, row
  // 1, at x = 129 and y = 118. The clamp keeps narrow widgets from getting negative widths.
  const int column_width = std::max(0, (width - 2 * kPadding - kGap) / 2);
  const int column = static_cast<int>(index % 2), row = static_cast<int>(index / 2);
  return {kPadding + column * (column_width + kGap), kPadding + row * (kTileHeight + kGap), column_width, kTileHeight};
}

void LookGrid::show_tiles(std::vector<LookTile> tiles, std::function<void(const std::string&)> on_click) {
  // Taken before the early return below, so a new handler counts even when the tiles are the same.
  on_click_ = std::move(on_click);
  const bool count_changed = tiles.size() != tiles_.size();
  // The Editor changes far more often than what the tiles show.
  const auto same = [](const LookTile& a, const LookTile& b) {
    return a.id == b.id && a.name == b.name && a.active == b.active && a.picture == b.picture;
  };
  // The count is tested first because std::equal reads as many elements from tiles_ as `tiles`
  // has.
  if (!count_changed && std::equal(tiles.begin(), tiles.end(), tiles_.begin(), same)) return;
  tiles_ = std::move(tiles);
  while (targets_.size() < tiles_.size()) {
    const std::size_t index = targets_.size();
    // The target captures its position, not a look id, so it can be reused when another look moves
    // there. The bounds test covers targets beyond the current tiles.
    targets_.push_back(new TileTarget(this, [this, index] {
      if (index < tiles_.size() && on_click_) on_click_(tiles_[index].id);
    }));
  }
  // Targets are never removed, only hidden when there are fewer tiles. Names are set again because
  // the look at a position may have changed.
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    targets_[i]->setVisible(i < tiles_.size());
    if (i < tiles_.size()) targets_[i]->setObjectName(QString::fromStdString("look-" + tiles_[i].id));
  }
  if (count_changed) updateGeometry();
  place();
  update();
}

void LookGrid::resizeEvent(QResizeEvent*) { place(); }

void LookGrid::place() {
  // Needs at least as many targets as tiles, which show_tiles ensures before it calls this.
  for (std::size_t i = 0; i < tiles_.size(); ++i) targets_[i]->setGeometry(tile_rect(i, width()));
}

// The tile must have a picture with non-zero sides, as the scale divides by them; paintEvent
// checks this first. The reference holds until wells_ is resized.
const QPixmap& LookGrid::well_picture(std::size_t index, const QSize& well) {
  if (wells_.size() != tiles_.size()) wells_.resize(tiles_.size());
  Well& kept = wells_[index];
  const canvas::SharedImage& picture = tiles_[index].picture;
  const qreal ratio = devicePixelRatioF();
  // Comparing pointers is enough: the kept reference holds the old picture alive, so a new one
  // cannot turn up at the same address.
  if (kept.picture == picture && kept.size == well && kept.ratio == ratio) return kept.pixmap;
  kept = {picture, well, ratio, QPixmap(well * ratio)};
  // The pixmap has well * ratio pixels, 206 x 144 for a 103 x 72 well at ratio 2. Setting the
  // ratio before painting lets the code below draw in logical units.
  kept.pixmap.setDevicePixelRatio(ratio);
  kept.pixmap.fill(Qt::transparent);
  // The QImage below uses these pixels without copying them; the reference in `kept` keeps them
  // alive.
  const canvas::RgbaImage& image = *picture;
  // B,G,R,A bytes are ARGB32 words on a little-endian machine.
  const QImage source(image.pixels.data(), int(image.width), int(image.height), int(image.width) * 4,
                      QImage::Format_ARGB32);
  // Scaled to cover the well, centred, inside its rounded corners.
  const QRectF area(QPointF(0, 0), QSizeF(well));
  // The larger factor covers the well. A 300 x 200 picture in a 103 x 72 well gives max(0.343,
  // 0.36), so it is drawn at 108 x 72 and loses 2.5 px on each side.
  const double scale = std::max(area.width() / image.width, area.height() / image.height);
  const QSizeF shown(image.width * scale, image.height * scale);
  QPainter p(&kept.pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath rounded;
  rounded.addRoundedRect(area, 6, 6);
  p.setClipPath(rounded);
  p.drawImage(QRectF(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2, shown.width(),
                     shown.height()),
              source);
  return kept.pixmap;
}

void LookGrid::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const uc::Palette& palette = uc::current_palette();
  const QFont small = uc::font_for(uc::SMALL, font());
  p.setFont(small);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    const QRect tile = tile_rect(i, width());
    if (!tile.intersects(event->rect())) continue;
    const LookTile& look = tiles_[i];
    const QRectF well(tile.x(), tile.y(), tile.width(), kWell);
    QPainterPath rounded;
    rounded.addRoundedRect(well, 6, 6);
    p.fillPath(rounded, uc::to_qcolor(palette.fill));
    if (look.picture && look.picture->width && look.picture->height)
      p.drawPixmap(well.topLeft(), well_picture(i, well.size().toSize()));
    if (look.active) {
      p.setPen(QPen(uc::to_qcolor(palette.accent), 2));
      p.setBrush(Qt::NoBrush);
      // A 2 px pen is centred on its path, so insetting by 1 px keeps the ring inside the well;
      // the radius shrinks from 6 to 5 to match.
      p.drawRoundedRect(well.adjusted(1, 1, -1, -1), 5, 5);
    }
    p.setPen(uc::to_qcolor(look.active ? palette.text : palette.text_secondary));
    const QRect name(tile.x(), tile.y() + kWell + kNameGap, tile.width(), kNameHeight);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
               uc::truncate_text(QString::fromStdString(look.name), small, float(name.width())));
  }
}

}  // namespace photo_app::editor::panels
