/*
 * Shows the library's photos as one scrolling row and turns clicks into selection. Each change of
 * the Editor runs sync, which resizes the scroll range, brings a newly current photo into view and
 * asks for a repaint. Painting, hit testing and scrolling share film_box geometry in content
 * coordinates, with the hidden horizontal scroll bar's value as the offset to the viewport.
 */
#include "photo_app/editor/library_view/filmstrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "photo_app/editor/library_view/grid_geometry.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::library_view {

namespace uc = ui::components;

// The scroll bars are switched off for display only; the horizontal one still holds the position
// that the other methods read and set.
Filmstrip::Filmstrip(Editor& editor, QWidget* parent) : QAbstractScrollArea(parent), editor_(editor) {
  setObjectName(QStringLiteral("filmstrip"));
  setFixedHeight(static_cast<int>(kFilmHeight));
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);
  viewport()->setCursor(Qt::PointingHandCursor);
  connect(&editor_, &Editor::changed, this, &Filmstrip::sync);
  sync();
}

// Without a library this is 0, so an index below tiles() implies that the library is there and has
// that entry.
std::size_t Filmstrip::tiles() const {
  return editor_.library ? std::min(editor_.library->entries.size(), kFilmstripLimit) : 0;
}

// A box at x 220 with the strip scrolled by 100 lands at 120 in the viewport; tiles scrolled off
// to the left get negative positions.
QRect Filmstrip::tile_rect(std::size_t index) const {
  const library_view::Box box = film_box(index);
  return QRect(static_cast<int>(box.x) - horizontalScrollBar()->value(), static_cast<int>(box.y),
               static_cast<int>(box.width), static_cast<int>(box.height));
}

// Content 3000 wide in a 1000 wide viewport gives a range of 0 to 2000; a row that fits gives 0 to
// 0. The bar pulls its value back into a range that shrank.
void Filmstrip::relayout() {
  const int content = static_cast<int>(std::ceil(film_content_width(tiles())));
  horizontalScrollBar()->setRange(0, std::max(0, content - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(40);
}

// The range is refreshed before any scrolling, because setValue clamps to it and an old range
// could stop short of a newly added photo.
void Filmstrip::sync() {
  relayout();
  // A new current photo is scrolled into view once.
  const std::optional<std::int64_t> current = editor_.library ? editor_.library->current : std::nullopt;
  // Comparing with the last seen id lets the user scroll away from the current photo without the
  // next change pulling the strip back.
  if (current != shown_current_ && current && isVisible()) {
    const auto& entries = editor_.library->entries;
    // The search stops at tiles(), so a current photo past the limit has no tile and causes no
    // scrolling.
    const auto at = std::find_if(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(tiles()),
                                 [&](const auto& e) { return e.id == *current; });
    if (at != entries.begin() + static_cast<std::ptrdiff_t>(tiles())) {
      const QRect tile = tile_rect(static_cast<std::size_t>(at - entries.begin()));
      QScrollBar* bar = horizontalScrollBar();
      // Leaves a 12 pixel gap. At value 300, a tile whose left is -50 gives 238 and then starts at
      // 12; in a 1000 wide viewport, a tile whose right is 1050 gives 362 and then ends at 988.
      if (tile.left() < 0) bar->setValue(bar->value() + tile.left() - 12);
      else if (tile.right() > viewport()->width()) bar->setValue(bar->value() + tile.right() - viewport()->width() + 12);
    }
  }
  shown_current_ = current;
  viewport()->update();
}

void Filmstrip::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

void Filmstrip::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const uc::Palette& palette = uc::current_palette();
  p.fillRect(viewport()->rect(), uc::to_qcolor(palette.sidebar_background));
  p.fillRect(QRect(0, 0, viewport()->width(), 1), uc::to_qcolor(palette.border));
  if (!editor_.library) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const auto& entries = editor_.library->entries;
  const std::optional<std::int64_t> current = editor_.library->current;
  const int scroll = horizontalScrollBar()->value();
  const float step = film_box(1).x - film_box(0).x;
  // Rounding down keeps a tile that is only partly scrolled off: with a step of 100, a first box
  // at 8 and a scroll of 250, 2.42 becomes tile 2. The lower bound keeps the value from going
  // negative before the unsigned cast.
  const auto first = static_cast<std::size_t>(std::max(0.0f, (scroll - film_box(0).x) / step));
  // Covering a 96 × 72 tile needs the longer side at 128 px for upright photos.
  const auto edge = static_cast<std::uint32_t>(std::ceil(128 * devicePixelRatioF()));
  // Gathers the id of each tile in view, with or without a picture, for drop_thumbnail_requests
  // after the loop.
  std::unordered_set<std::int64_t> wanted;
  for (std::size_t i = first; i < tiles(); ++i) {
    const QRect tile = tile_rect(i);
    if (tile.left() > viewport()->width()) break;
    const library::PhotoEntry& entry = entries[i];
    wanted.insert(entry.id);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(tile), 6, 6);
    p.fillPath(clip, uc::to_qcolor(palette.fill));
    const canvas::SharedImage image = thumbnail_image(editor_, entry.id, entry.thumb, edge);
    // Without a usable picture the tile stays a plain filled shape. The QImage below borrows the
    // pixel bytes without copying, so the shared image must outlive the drawing.
    if (image && image->width > 0 && image->height > 0) {
      // The cache's B, G, R, A bytes are ARGB32 on a little-endian machine.
      const QImage picture(image->pixels.data(), static_cast<int>(image->width), static_cast<int>(image->height),
                           static_cast<int>(image->width * 4), QImage::Format_ARGB32);
      // Fills the tile and lets the clip cut the excess: a 200 × 100 picture on a 96 × 72 tile
      // scales by 0.72 to 144 × 72 and, being centred, loses 24 pixels on each side.
      const QSizeF cover = QSizeF(picture.size()).scaled(QSizeF(tile.size()), Qt::KeepAspectRatioByExpanding);
      // Saving and restoring confines the clip to this picture; otherwise it would also cut the
      // frame and the tiles that follow.
      p.save();
      p.setClipPath(clip);
      p.drawImage(QRectF(QPointF(tile.center()) - QPointF(cover.width() / 2, cover.height() / 2), cover), picture);
      p.restore();
    }
    if (current == entry.id) {
      p.setPen(QPen(uc::to_qcolor(palette.accent), 2));
      p.setBrush(Qt::NoBrush);
      // The one pixel inset keeps the whole 2 pixel line inside the tile.
      p.drawRoundedRect(QRectF(tile).adjusted(1, 1, -1, -1), 6, 6);
    }
  }
  drop_thumbnail_requests(editor_, wanted);
}

void Filmstrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The scroll value is added to get from viewport to content coordinates, the reverse of
  // tile_rect.
  const std::optional<std::size_t> hit =
      film_hit(tiles(), float(event->position().x() + horizontalScrollBar()->value()), float(event->position().y()));
  if (!hit) return;
  MouseDown down;
  down.control = event->modifiers() & Qt::ControlModifier;
  down.command = event->modifiers() & Qt::MetaModifier;
  down.shift = event->modifiers() & Qt::ShiftModifier;
  // The photo's id is captured rather than its index or entry, so the selection doesn't depend on
  // the list's order.
  update_editor(&editor_, [id = editor_.library->entries[*hit].id, down](Editor& e) { select_on_click(e, id, down); });
}

// The strip scrolls sideways for either wheel direction.
void Filmstrip::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // The stronger axis wins and a tie goes to the vertical one.
  const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
  // One ordinary wheel notch is 120 units, so it moves the strip by one single step of 40 pixels;
  // a positive delta moves towards the start.
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps * horizontalScrollBar()->singleStep() / 120);
  event->accept();
}

}  // namespace photo_app::editor::library_view
