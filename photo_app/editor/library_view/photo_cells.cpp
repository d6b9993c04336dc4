/*
 * Fills the compare and survey views with large photo cells that paint themselves from the
 * Editor's state. PhotoCells::sync runs after each Editor::changed, works out which photo ids
 * belong in which row, and rebuilds the cell widgets only when that arrangement differs from the
 * last one. Cells hold an id, not a photo, and look the entry up again at each paint. Clicks and
 * wheel turns go back as commands through update_editor, so zoom and its shared centre live in the
 * Editor and both compare cells draw from the same values.
 */
#include "photo_app/editor/library_view/photo_cells.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "photo_app/editor/commands/library_panel_commands.h"
#include "photo_app/editor/library_previews.h"
#include "photo_app/editor/library_view/texts.h"
#include "photo_app/editor/library_view/view_rules.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/update.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::library_view {

namespace uc = ui::components;

namespace {

// The length is passed on because a string_view need not end in a null byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One photo, drawn fitted in the cell below its caption.
class PhotoCell : public QWidget {
 public:
  PhotoCell(Editor& editor, std::int64_t id, QString caption, bool removable, bool large, QWidget* parent)
      : QWidget(parent), editor_(editor), id_(id), caption_(std::move(caption)), large_(large) {
    setObjectName(QStringLiteral("large-%1").arg(id));
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The cell is the connection's context object, so the connection ends when sync deletes the
    // cell.
    connect(&editor_, &Editor::thumbnail_arrived, this, [this](std::int64_t id) {
      if (id == id_) update();
    });
    if (removable) {
      auto* remove = new QToolButton(this);
      remove->setObjectName(QStringLiteral("survey-remove-%1").arg(id));
      remove->setText(QStringLiteral("×"));
      remove->setToolTip(qs(text_of(LibraryText::TakeOutOfView)));
      remove->move(8, 8);
      // The id is copied into the update, which therefore needs nothing from the cell itself.
      connect(remove, &QToolButton::clicked, this,
              [this] { update_editor(&editor_, [id = id_](Editor& e) { commands::take_out_of_view(e, id); }); });
    }
    // Decided once at construction. That is enough because the view is part of sync's key, so a
    // change of view builds new cells.
    if (editor_.library_view == LibraryView::Compare)
      setToolTip(qs(text_of(LibraryText::ZoomBoth)) + QStringLiteral("\n") + qs(text_of(LibraryText::ZoomBothText)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const uc::Palette& palette = uc::current_palette();
    // current is optional: with no current photo the comparison is false and no border is drawn.
    const bool current = editor_.library && editor_.library->current == id_;
    p.fillRect(rect(), uc::to_qcolor(palette.canvas_background));
    const QRect area = frame();
    if (!caption_.isEmpty()) {
      p.setPen(uc::to_qcolor(palette.text_secondary));
      p.drawText(QRect(area.left(), 8, area.width(), 18), Qt::AlignHCenter | Qt::AlignTop, caption_);
    }
    const library::PhotoEntry* entry = find_entry();
    // An id no longer in the library leaves just the background and caption.
    if (!entry) return;
    canvas::SharedImage image = large_ ? library_large_image(editor_, *entry).image : thumbnail_image(editor_, entry->id, entry->thumb);
    if (image && image->width > 0) {
      // QImage borrows these pixels without copying them, so image must stay alive until drawing
      // is done. Rows are taken as tightly packed, four bytes per pixel.
      const QImage picture(image->pixels.data(), int(image->width), int(image->height), int(image->width * 4),
                           QImage::Format_ARGB32);
      // Zoomed, the picture's box is three frames wide and high, placed about
      // the shared centre; the frame clips it.
      QRectF box = area;
      if (zoomed()) {
        const ZoomAxis x = zoom_axis(float(area.width()), editor_.cell_zoom_focus[0]);
        const ZoomAxis y = zoom_axis(float(area.height()), editor_.cell_zoom_focus[1]);
        box = QRectF(area.left() + x.offset, area.top() + y.offset, x.size, y.size);
      }
      // The picture is scaled up or down to fit the box and then centred in it. Unzoomed, a 3000 x
      // 2000 picture in a 384 x 262 frame becomes 384 x 256.
      const QSizeF size = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
      p.save();
      p.setClipRect(area);
      p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
      p.restore();
    }
    if (current) {
      // Drawn last, over the picture's padding, and inset so that the two pixel pen stays inside
      // the widget.
      p.setPen(QPen(uc::to_qcolor(palette.accent), 2));
      p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
  }
  void mousePressEvent(QMouseEvent* event) override { press(event, 1); }
  // Qt sends a plain press before the double click, so one double click reaches the command as
  // clicks 1 and then 2.
  void mouseDoubleClickEvent(QMouseEvent* event) override { press(event, 2); }
  // Over a zoomed compare cell the wheel moves the shared centre; a distance
  // in wheel steps counts 20 px per line.
  void wheelEvent(QWheelEvent* event) override {
    // The base class ignores the event, which lets a parent widget handle the wheel outside
    // compare.
    if (editor_.library_view != LibraryView::Compare) return QWidget::wheelEvent(event);
    QPointF delta = event->pixelDelta();
    // Devices without pixel deltas report 120 units per wheel notch. At three lines per notch, one
    // notch gives 120 / 120 * 3 * 20 = 60 px.
    if (delta.isNull()) delta = QPointF(event->angleDelta()) / 120.0 * QApplication::wheelScrollLines() * 20.0;
    const QRect area = frame();
    update_editor(&editor_, [delta, w = double(area.width()), h = double(area.height())](Editor& e) {
      commands::large_cell_scroll(e, delta.x(), delta.y(), w, h);
    });
    event->accept();
  }

 private:
  // The picture's frame: the cell less its padding and caption.
  QRect frame() const {
    // A 400 x 300 cell has a 384 x 284 frame at (8, 8). With a caption the top moves to 30 and the
    // height drops to 262. Painting, clicks and scrolling all measure from this frame, so they
    // must keep sharing it.
    QRect area = rect().adjusted(8, 8, -8, -8);
    if (!caption_.isEmpty()) area.setTop(area.top() + 22);
    return area;
  }
  bool zoomed() const { return editor_.cell_zoomed && editor_.library_view == LibraryView::Compare; }
  void press(QMouseEvent* event, int clicks) {
    if (event->button() != Qt::LeftButton) return;
    const QRect area = frame();
    // Measured from the frame's corner, not the cell's, so a click in the left or top padding
    // gives negative coordinates.
    const commands::CellPoint at{double(area.width()), double(area.height()), event->position().x() - area.left(),
                                 event->position().y() - area.top()};
    // Only the compare view zooms, both photos together.
    update_editor(&editor_, [id = id_, at, clicks, zoom = editor_.library_view == LibraryView::Compare](Editor& e) {
      commands::large_cell_click(e, id, zoom, clicks, at);
    });
  }

  // Returns a pointer into the library's entries, or null. Use it within the current call and do
  // not store it, since a change to entries can invalidate it.
  const library::PhotoEntry* find_entry() const {
    if (!editor_.library) return nullptr;
    const auto& entries = editor_.library->entries;
    const auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id_; });
    return at == entries.end() ? nullptr : &*at;
  }

  Editor& editor_;
  std::int64_t id_;
  QString caption_;
  bool large_;
};

}  // namespace

PhotoCells::PhotoCells(Editor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("photo-cells"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("cells-message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setContentsMargins(24, 0, 24, 0);
  message_->setEnabled(false);
  column->addWidget(message_);
  cells_ = new QWidget(this);
  // The layout installs itself on cells_, and sync relies on it being a QVBoxLayout when it casts.
  new QVBoxLayout(cells_);
  cells_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(cells_, 1);
  connect(&editor_, &Editor::changed, this, &PhotoCells::sync);
  sync();
}

// Without a library or a current photo, compare shows neither cells nor a message. Even when
// nothing is rebuilt, the direct children are repainted, since the current photo, zoom or images
// may have changed.
void PhotoCells::sync() {
  struct Cell {
    std::int64_t id;
    LibraryText caption;
    bool has_caption, removable, large;
  };
  std::vector<std::vector<Cell>> rows;
  std::optional<LibraryText> message;
  const library::Library* library = editor_.library ? &*editor_.library : nullptr;
  if (editor_.library_view == LibraryView::Compare) {
    if (library && library->current) {
      if (const std::optional<std::int64_t> partner = compare_partner(*library))
        rows.push_back({{*library->current, LibraryText::Selected, true, false, true},
                        {*partner, LibraryText::ComparedWith, true, false, true}});
      else
        message = LibraryText::PickSecondPhoto;
    }
  } else if (editor_.library_view == LibraryView::Survey) {
    if (!library || library->selected.size() < 2) {
      message = LibraryText::SelectSeveral;
    } else {
      const bool large = survey_uses_large_previews(library->selected.size());
      for (const std::vector<std::int64_t>& ids : survey_rows(library->selected)) {
        rows.emplace_back();
        for (std::int64_t id : ids) rows.back().push_back({id, LibraryText::Selected, false, true, large});
      }
    }
  }
  // The key names the view, whether there is a message, and the ids row by row: rows of 5, 9 and
  // 12 end it with "|5,9,|12,". Captions, buttons and preview size follow from the view and the
  // number of ids, so they need no place in it. Anything else a cell takes at construction must be
  // added here.
  std::string key = std::to_string(static_cast<int>(editor_.library_view)) + (message ? "m" : "");
  for (const auto& row : rows) {
    key += '|';
    for (const Cell& c : row) key += std::to_string(c.id) + ',';
  }
  if (key != shown_) {
    shown_ = std::move(key);
    message_->setVisible(message.has_value());
    if (message) message_->setText(qs(text_of(*message)));
    QLayout* layout = cells_->layout();
    // takeAt hands over ownership, so each item must be deleted here. Rows are nested layouts, and
    // deleting a layout does not delete its widgets, hence the inner loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QLayout* inner = item->layout())
        while (QLayoutItem* cell = inner->takeAt(0)) {
          delete cell->widget();
          delete cell;
        }
      delete item->widget();
      delete item;
    }
    for (const auto& row : rows) {
      auto* line = new QHBoxLayout;
      line->setSpacing(0);
      for (const Cell& c : row)
        line->addWidget(new PhotoCell(editor_, c.id, c.has_caption ? qs(text_of(c.caption)) : QString(), c.removable,
                                      c.large, cells_), 1);
      static_cast<QVBoxLayout*>(layout)->addLayout(line, 1);
    }
  }
  // Renders and thumbnails that came in since.
  for (QWidget* cell : cells_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) cell->update();
}

}  // namespace photo_app::editor::library_view
