#pragma once
// The Library workspace's side panels and bars as retained widgets: the
// sources sidebar (left), the info panel (right), the header bar above the
// grid and the status bar below it. Each rebuilds its rows only when what
// they show changed, after the Editor's changed().

#include <QWidget>

class QScrollArea;

#include <string>
#include <vector>

#include "photo_app/editor/editor.h"
#include "ui/components/button.h"

class QLabel;
class QPushButton;
class QToolButton;
class QLineEdit;
class QVBoxLayout;
class QHBoxLayout;
class QResizeEvent;

namespace ui::fit {
class FitLabelWidget;
}
namespace ui::widgets {
class IconButtonWidget;
}

namespace photo_app::editor::window {
class MainWindow;
}

namespace photo_app::editor::library_view {

class SourcesSidebar : public QWidget {
 public:
  SourcesSidebar(Editor& editor, window::MainWindow* window, QWidget* parent);
  void sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class RowBlock;
  ui::components::button::Button import_button();
  void make_rows_near_view();
  Editor& editor_;
  window::MainWindow* window_;
  QScrollArea* scroll_ = nullptr;
  QWidget* sections_ = nullptr;
  QWidget* rows_ = nullptr;  // the rows now shown, inside sections_
  std::vector<RowBlock*> blocks_;  // of rows_, top to bottom
  ui::components::button::ButtonWidget* import_ = nullptr;
  std::string shown_;  // what the rows were built from
};

class InfoPanel : public QWidget {
 public:
  InfoPanel(Editor& editor, QWidget* parent);
  void sync();

 private:
  void rebuild();
  void add_quick_fixes(QVBoxLayout* layout);
  void add_smart_rules(QVBoxLayout* layout, const library::Album& album);
  Editor& editor_;
  QWidget* content_ = nullptr;
  std::string shown_;
};

class HeaderBar : public QWidget {
 public:
  HeaderBar(Editor& editor, QWidget* parent);
  void sync();
  // As narrow as the wider of its two rows with sort and view switch on the
  // second: where it stands now must not keep a wide window from narrowing.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool fits_one_row(int width) const;
  // Moves sort and view switch to the row the current width calls for.
  void place_tail();
  Editor& editor_;
  QHBoxLayout* first_row_ = nullptr;
  QHBoxLayout* second_row_ = nullptr;
  QWidget* tail_ = nullptr;
  std::vector<QWidget*> lead_;
  QLineEdit* search_ = nullptr;
  QHBoxLayout* chips_ = nullptr;
  ui::components::button::ButtonWidget* sort_ = nullptr;
  std::vector<QPushButton*> view_buttons_;
  std::vector<QToolButton*> swatches_;
  std::string shown_;
};

// The counts and the last undo, the running jobs' progress, the grid's
// thumbnail size and the key hint, on the panel background under a hairline.
class StatusBar : public QWidget {
 public:
  StatusBar(Editor& editor, QWidget* parent);
  void sync();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Editor& editor_;
  ui::fit::FitLabelWidget* status_ = nullptr;
  QHBoxLayout* jobs_ = nullptr;
  QWidget* size_group_ = nullptr;
  ui::widgets::IconButtonWidget* smaller_ = nullptr;
  ui::widgets::IconButtonWidget* larger_ = nullptr;
  QLabel* size_ = nullptr;
  ui::fit::FitLabelWidget* hint_ = nullptr;
  std::string language_;
};

}  // namespace photo_app::editor::library_view
