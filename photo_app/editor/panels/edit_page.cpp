/*
 * Lays out the Edit workspace as one row: left panel, centre column and right panel. The
 * constructor builds all the widgets once, and they stay for the life of the page. After that,
 * each change of the Editor runs sync(), which only shows or hides the two side panels.
 */
#include "photo_app/editor/panels/edit_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "photo_app/editor/panels/edit_toolbar.h"
#include "photo_app/editor/panels/guide_checklist.h"
#include "photo_app/editor/panels/left_panel.h"
#include "photo_app/editor/panels/tool_options.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/photo_area.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

// The 44 px bar above the photo with a border line at its foot.
class EditBar : public QWidget {
 public:
  explicit EditBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("edit-bar"));
    setFixedHeight(44);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const uc::Palette& palette = uc::current_palette();
    p.fillRect(rect(), uc::to_qcolor(palette.window_background));
    // The line takes the bottom pixel row, y = 43 in the 44 px bar. The toolbar's row keeps a
    // bottom margin of 1 so that it doesn't cover it.
    p.fillRect(QRect(0, height() - 1, width(), 1), uc::to_qcolor(palette.border));
  }
};

}  // namespace

EditPage::EditPage(Editor& editor, window::MainWindow& window, QWidget* parent)
    : QWidget(parent), editor_(&editor), window_(window) {
  setObjectName(QStringLiteral("edit-workspace"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  left_ = make_edit_left_panel(editor, this);
  row->addWidget(left_);

  auto* centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("photos-area"));
  centre->setProperty("lf_key_context", QStringLiteral("Photos"));
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new EditBar(centre);
  auto* bar_row = new QHBoxLayout(bar);
  bar_row->setContentsMargins(12, 0, 12, 1);
  toolbar_ = new EditToolbar(editor, bar);
  bar_row->addWidget(toolbar_);
  column->addWidget(bar);
  QWidget* photo = window::make_photo_area(editor, centre);
  // The stretch of 1 gives the photo all the height that the fixed bar leaves.
  column->addWidget(photo, 1);
  // No pointer is kept: the photo widget is its parent and deletes it. It is in no layout here,
  // since it places itself over the photo.
  new GuideChecklist(photo);
  row->addWidget(centre, 1);

  right_ = make_edit_right_panel(editor, this);
  row->addWidget(right_);
  connect(&editor, &Editor::changed, this, [this] { sync(); });
  // The signal tells only of later changes, so the first state is applied by hand.
  sync();
}

void EditPage::sync() {
  Editor* editor = editor_.data();
  // editor_ is a QPointer, which turns null once the Editor is destroyed; the page then stays as
  // it is.
  if (!editor) return;
  const bool panels = editor->panels_shown;
  left_->setVisible(panels);
  // The main window puts the learn column at the right of the workspace
  // while it is open; it takes the right panel's place.
  right_->setVisible(panels && !editor->learn_open);
}

QWidget* make_edit_page(Editor& editor, window::MainWindow& window, QWidget* parent) {
  return new EditPage(editor, window, parent);
}

}  // namespace photo_app::editor::panels
