#pragma once
// The Edit workspace's left panel: 248 px at the left of the photo, with the
// tabs Looks, History and (in Advanced mode) Versions over one scrolling
// column. Built once for an Editor and synced after each of its changes;
// only the tab on show reads the catalog or starts look previews.

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/panels/left_panel_model.h"

class QScrollArea;

namespace ui::components {
class WrappedTextWidget;
}
namespace ui::components::empty {
class EmptyStateWidget;
}
namespace ui::components::button {
class ButtonWidget;
}
namespace ui::components::segmented {
class SegmentedWidget;
}

namespace photo_app::editor::panels {

class DevelopSliderWidget;
class ListRow;
class LookGrid;

inline constexpr int kLeftPanelWidth = 248;

// The History tab: a hint, "As it was taken", the newest 300 rows and
// "Clear the list".
class HistoryTab : public QWidget {
 public:
  explicit HistoryTab(Editor& editor, QWidget* parent = nullptr);
  void sync();

 private:
  QPointer<Editor> editor_;
  HistoryReader reader_;
  ListRow* original_ = nullptr;
  QWidget* rows_box_ = nullptr;
  std::vector<ListRow*> rows_;
  QWidget* body_ = nullptr;
};

// The Versions tab: the empty state, or the hint, the snapshots in id order
// and "Keep this version".
class VersionsTab : public QWidget {
 public:
  explicit VersionsTab(Editor& editor, QWidget* parent = nullptr);
  void sync();

 private:
  QPointer<Editor> editor_;
  ui::components::empty::EmptyStateWidget* empty_ = nullptr;
  QWidget* list_ = nullptr;
  QWidget* rows_box_ = nullptr;
  std::vector<ListRow*> rows_;
  QWidget* body_ = nullptr;
};

// The Looks tab: a hint, the strength of the look tried, the 21 look tiles
// and the saved looks.
class LooksTab : public QWidget {
 public:
  explicit LooksTab(Editor& editor, QWidget* parent = nullptr);
  void sync();
  LookGrid* grid() const { return grid_; }

 private:
  QPointer<Editor> editor_;
  QWidget* strength_box_ = nullptr;
  DevelopSliderWidget* strength_ = nullptr;
  LookGrid* grid_ = nullptr;
  QWidget* rows_box_ = nullptr;
  std::vector<ListRow*> rows_;
  ui::components::WrappedTextWidget* none_saved_ = nullptr;
};

class EditLeftPanel : public QWidget {
 public:
  explicit EditLeftPanel(Editor& editor, QWidget* parent = nullptr);
  void sync();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<Editor> editor_;
  ui::components::segmented::SegmentedWidget* tabs_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* pages_ = nullptr;
  LooksTab* looks_ = nullptr;
  HistoryTab* history_ = nullptr;
  VersionsTab* versions_ = nullptr;
};

EditLeftPanel* make_edit_left_panel(Editor& editor, QWidget* parent = nullptr);

}  // namespace photo_app::editor::panels
