#include "photo_app/editor/panels/look_grid.h"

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
  const int rows = static_cast<int>((tiles_.size() + 1) / 2);
  return 2 * kPadding + rows * kTileHeight + std::max(0, rows - 1) * kGap;
}

QRect LookGrid::tile_rect(std::size_t index, int width) const {
  const int column_width = std::max(0, (width - 2 * kPadding - kGap) / 2);
  const int column = static_cast<int>(index % 2), row = static_cast<int>(index / 2);
  return {kPadding + column * (column_width + kGap), kPadding + row * (kTileHeight + kGap), column_width, kTileHeight};
}

void LookGrid::show_tiles(std::vector<LookTile> tiles, std::function<void(const std::string&)> on_click) {
  on_click_ = std::move(on_click);
  const bool count_changed = tiles.size() != tiles_.size();
  tiles_ = std::move(tiles);
  while (targets_.size() < tiles_.size()) {
    const std::size_t index = targets_.size();
    targets_.push_back(new TileTarget(this, [this, index] {
      if (index < tiles_.size() && on_click_) on_click_(tiles_[index].id);
    }));
  }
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
  for (std::size_t i = 0; i < tiles_.size(); ++i) targets_[i]->setGeometry(tile_rect(i, width()));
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
    if (look.picture && look.picture->width && look.picture->height) {
      const canvas::RgbaImage& image = *look.picture;
      // B,G,R,A bytes are ARGB32 words on a little-endian machine.
      const QImage picture(image.pixels.data(), int(image.width), int(image.height), int(image.width) * 4,
                           QImage::Format_ARGB32);
      // Scaled to cover the well, centred.
      const double scale = std::max(well.width() / image.width, well.height() / image.height);
      const QSizeF shown(image.width * scale, image.height * scale);
      const QRectF target(well.center().x() - shown.width() / 2, well.center().y() - shown.height() / 2, shown.width(),
                          shown.height());
      p.save();
      p.setClipPath(rounded);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, picture);
      p.restore();
    }
    if (look.active) {
      p.setPen(QPen(uc::to_qcolor(palette.accent), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(well.adjusted(1, 1, -1, -1), 5, 5);
    }
    p.setPen(uc::to_qcolor(look.active ? palette.text : palette.text_secondary));
    const QRect name(tile.x(), tile.y() + kWell + kNameGap, tile.width(), kNameHeight);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
               uc::truncate_text(QString::fromStdString(look.name), small, float(name.width())));
  }
}

}  // namespace photo_app::editor::panels
