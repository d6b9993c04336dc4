#include "photo_app/editor/library_view/photo_cells.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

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

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One photo, drawn fitted in the cell below its caption.
class PhotoCell : public QWidget {
 public:
  PhotoCell(Editor& editor, std::int64_t id, QString caption, bool removable, bool large, QWidget* parent)
      : QWidget(parent), editor_(editor), id_(id), caption_(std::move(caption)), large_(large) {
    setObjectName(QStringLiteral("large-%1").arg(id));
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (removable) {
      auto* remove = new QToolButton(this);
      remove->setObjectName(QStringLiteral("survey-remove-%1").arg(id));
      remove->setText(QStringLiteral("×"));
      remove->setToolTip(qs(text_of(LibraryText::TakeOutOfView)));
      remove->move(8, 8);
      connect(remove, &QToolButton::clicked, this,
              [this] { update_editor(&editor_, [id = id_](Editor& e) { commands::take_out_of_view(e, id); }); });
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const uc::Palette& palette = uc::current_palette();
    const bool current = editor_.library && editor_.library->current == id_;
    p.fillRect(rect(), uc::to_qcolor(palette.canvas_background));
    QRect area = rect().adjusted(8, 8, -8, -8);
    if (!caption_.isEmpty()) {
      p.setPen(uc::to_qcolor(palette.text_secondary));
      p.drawText(area.adjusted(0, 0, 0, -area.height() + 18), Qt::AlignHCenter | Qt::AlignTop, caption_);
      area.setTop(area.top() + 22);
    }
    const library::PhotoEntry* entry = find_entry();
    if (!entry) return;
    canvas::SharedImage image = large_ ? library_large_image(editor_, *entry).image : thumbnail_image(editor_, entry->id, entry->thumb);
    if (image && image->width > 0) {
      const QImage picture(image->pixels.data(), int(image->width), int(image->height), int(image->width * 4),
                           QImage::Format_ARGB32);
      const QSize size = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
      p.drawImage(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size), picture);
    }
    if (current) {
      p.setPen(QPen(uc::to_qcolor(palette.accent), 2));
      p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const commands::CellPoint at{double(width()), double(height()), event->position().x(), event->position().y()};
    update_editor(&editor_, [id = id_, at](Editor& e) { commands::large_cell_click(e, id, false, 1, at); });
  }

 private:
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
  new QVBoxLayout(cells_);
  cells_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(cells_, 1);
  connect(&editor_, &Editor::changed, this, &PhotoCells::sync);
  sync();
}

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
