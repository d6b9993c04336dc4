/*
 * Builds the widgets the sheets share and wraps Qt's file dialogs so that they answer through a
 * callback. Labels, rows and inputs are plain factories whose widgets belong to the parent passed
 * in, while CheckRow paints itself from the last apply() and leaves changing the tick to its
 * owner. The choosers return at once and report later; a flag shared by each dialog's signal
 * handlers keeps a cancel from being reported after an answer.
 */
#include "photo_app/editor/sheets/sheet_parts.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "photo_app/editor/sheets/texts.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::sheets {

namespace uc = ui::components;

QString qstr(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* text_label(std::string_view text, const uc::TextSpec& spec, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  uc::apply_text_style(label, spec);
  set_label_text(label, text);
  return label;
}

void set_label_text(QLabel* label, std::string_view text) {
  label->setText(qstr(text));
}

namespace {
// The layout is always a QBoxLayout, which the unchecked cast in box() relies on. Margins are zero
// so that nested rows and columns add no space beyond their gap.
QWidget* boxed(QWidget* parent, int gap, QBoxLayout::Direction direction) {
  auto* widget = new QWidget(parent);
  auto* layout = new QBoxLayout(direction, widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  return widget;
}
}  // namespace

QWidget* column(QWidget* parent, int gap) { return boxed(parent, gap, QBoxLayout::TopToBottom); }
QWidget* row(QWidget* parent, int gap) { return boxed(parent, gap, QBoxLayout::LeftToRight); }
// Only for widgets whose layout is a QBoxLayout, such as those from row() and column().
QBoxLayout* box(QWidget* widget) { return static_cast<QBoxLayout*>(widget->layout()); }

CheckRow::CheckRow(const std::string& id, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromStdString(id));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  uc::apply_text_style(this, uc::BODY);
}

void CheckRow::apply(bool ticked, std::string_view label) {
  ticked_ = ticked;
  label_ = qstr(label);
  setAccessibleName(label_);
  // The size hint depends on the label's width, so a new label needs a new layout pass as well as
  // a repaint.
  updateGeometry();
  update();
}

// Must leave room for the text, which paintEvent starts at x = 24: a 100 px label gives a width of
// 126, so 102 px remain for it.
QSize CheckRow::sizeHint() const { return {22 + fontMetrics().horizontalAdvance(label_) + 4, 22}; }

void CheckRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const uc::Palette& palette = uc::current_palette();
  // The half pixels put the 1 px border on whole pixels: at height 22 the top is (22 - 16) / 2 +
  // 0.5 = 3.5.
  const QRectF check(1.5, (height() - 16) / 2.0 + 0.5, 15, 15);
  if (ticked_) {
    p.setPen(Qt::NoPen);
    p.setBrush(uc::to_qcolor(palette.accent));
    p.drawRoundedRect(check, 4, 4);
    QPen mark(uc::to_qcolor(palette.on_accent), 2);
    mark.setCapStyle(Qt::RoundCap);
    p.setPen(mark);
    const QPointF o = check.topLeft();
    p.drawPolyline(QPolygonF({o + QPointF(3.5, 7.5), o + QPointF(6.5, 10.5), o + QPointF(11.5, 4.5)}));
  } else {
    p.setPen(QPen(uc::to_qcolor(palette.border_strong), 1));
    p.setBrush(uc::to_qcolor(palette.field_background));
    p.drawRoundedRect(check, 4, 4);
  }
  p.setPen(uc::to_qcolor(palette.text));
  p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

void CheckRow::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the row cancels the click. The tick is not flipped here; the owner does that
  // with apply().
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click) on_click();
}

void CheckRow::keyPressEvent(QKeyEvent* event) {
  // Without a handler the key goes on to the base class, like any other key.
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && on_click) {
    on_click();
    return;
  }
  QWidget::keyPressEvent(event);
}

QLineEdit* text_input(const std::string& id, std::string_view placeholder, std::string_view text, QWidget* parent) {
  auto* input = new QLineEdit(parent);
  input->setObjectName(QString::fromStdString(id));
  input->setPlaceholderText(qstr(placeholder));
  input->setText(qstr(text));
  uc::apply_text_style(input, uc::BODY);
  return input;
}

std::string input_text(const QLineEdit* input) { return input->text().toStdString(); }

void open_file_dialog(QFileDialog* dialog, std::function<void(std::optional<std::filesystem::path>)> done) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  // Shared by both lambdas, which outlive this call. It stops a rejection after a choice from
  // calling done a second time.
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& file) {
    *answered = true;
    done(file.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(file.toStdString()));
  });
  QObject::connect(dialog, &QFileDialog::rejected, dialog, [done, answered] {
    if (!*answered) done(std::nullopt);
  });
  dialog->open();
}

void choose_folder(QWidget& parent, std::function<void(std::optional<std::filesystem::path>)> done) {
  auto* dialog = new QFileDialog(&parent);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setLabelText(QFileDialog::Accept, qstr(sheet_text(SheetText::Choose)));
  open_file_dialog(dialog, std::move(done));
}

QFileDialog* choose_import_sources(QWidget& parent, std::function<void(std::vector<std::filesystem::path>)> done) {
  auto* dialog = new QFileDialog(&parent, qstr(sheet_text(SheetText::ChoosePhotosOrFolders)));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The code below looks up the dialog's inner views and buttons, which exist as child widgets
  // only in Qt's own dialog.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setWindowModality(Qt::WindowModal);
  for (auto* view : dialog->findChildren<QAbstractItemView*>())
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto answered = std::make_shared<bool>(false);
  auto take_selection = [dialog, done, answered] {
    std::vector<std::filesystem::path> paths;
    auto* view = dialog->findChild<QAbstractItemView*>("listView");
    auto* model = dialog->findChild<QFileSystemModel*>();
    // The lookups depend on object names inside Qt's dialog; if one finds nothing, the
    // selectedFiles() fallback is used.
    if (view && model && view->selectionModel()) {
      for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        QModelIndex source = index;
        // The view may show a proxy model, while filePath() needs an index of the file system
        // model itself.
        if (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model())) source = proxy->mapToSource(index);
        paths.emplace_back(model->filePath(source).toStdString());
      }
    }
    // Covers a choice that is not a selection in the list, such as a typed name.
    if (paths.empty())
      for (const QString& file : dialog->selectedFiles()) paths.emplace_back(file.toStdString());
    *answered = true;
    // The flag is set before this, so the finished signal that close() causes does not report an
    // empty choice on top.
    done(std::move(paths));
    dialog->close();
  };
  if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox"))
    if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
      // Drops the button's existing connections; otherwise Open would also run the dialog's own
      // handling, which enters a selected folder.
      QObject::disconnect(open, nullptr, nullptr, nullptr);
      QObject::connect(open, &QPushButton::clicked, dialog, take_selection);
    }
  // Accepting without the Open button, for instance by double-clicking a file, arrives here.
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, answered](const QStringList& files) {
    if (*answered) return;
    *answered = true;
    std::vector<std::filesystem::path> paths;
    for (const QString& file : files) paths.emplace_back(file.toStdString());
    done(std::move(paths));
  });
  // Runs however the dialog ends, and reports an empty list when neither path above has answered.
  QObject::connect(dialog, &QDialog::finished, dialog, [done, answered] {
    if (!*answered) done({});
    *answered = true;
  });
  dialog->open();
  // The pointer is good only until the dialog closes, because it deletes itself then.
  return dialog;
}

}  // namespace photo_app::editor::sheets
