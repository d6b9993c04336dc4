#pragma once
// The Edit workspace's right panel: a 320 px column at the right of the
// photo that shows the develop panel while no tool is open and the open
// tool's options otherwise — crop and straighten, spots, red eyes (the spot
// options in their red-eye form) and masks. Built once for an Editor and
// synced after each of its changes; only the content on show is synced.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/panels/develop_column.h"

class QScrollArea;

namespace ui::components {
class ClickBox;
class WrappedTextWidget;
}  // namespace ui::components
namespace ui::components::button {
class ButtonWidget;
}
namespace ui::components::segmented {
class SegmentedWidget;
}

namespace photo_app::editor::panels {

class DevelopPanel;
class DevelopSliderWidget;
class MasksPanel;

// Crop and straighten: the Shape chips, the angle, Level it, the quarter
// turns and the mirror, Reset the crop and Done.
class CropOptions : public QWidget {
 public:
  explicit CropOptions(Editor& editor, QWidget* parent = nullptr);
  void sync();

 private:
  QPointer<Editor> editor_;
  QWidget* body_ = nullptr;
  std::vector<ui::components::ClickBox*> chips_;
  // What each chip shows (label, lit); a new palette draws them all again.
  std::vector<std::pair<std::string, bool>> shown_chips_;
  bool restyle_ = true;

 public:
  void restyle() { restyle_ = true; }

 private:
  DevelopSliderWidget* angle_ = nullptr;
};

// Spots and red eyes: the spots tool's mode or the red-eye finder, the size
// of new spots, the chosen spot's softness and strength, the count of fixes,
// and Delete this spot, Remove all and Done.
class SpotOptions : public QWidget {
 public:
  explicit SpotOptions(Editor& editor, QWidget* parent = nullptr);
  void sync();

 private:
  QPointer<Editor> editor_;
  QWidget* body_ = nullptr;
  ui::components::WrappedTextWidget* title_ = nullptr;
  ui::components::WrappedTextWidget* hint_ = nullptr;
  ui::components::segmented::SegmentedWidget* mode_ = nullptr;
  ui::components::button::ButtonWidget* find_ = nullptr;
  DevelopSliderWidget* size_ = nullptr;
  DevelopSliderWidget* feather_ = nullptr;
  DevelopSliderWidget* opacity_ = nullptr;
  ui::components::WrappedTextWidget* count_ = nullptr;
  ui::components::button::ButtonWidget* delete_ = nullptr;
};

class EditRightPanel : public QWidget {
 public:
  explicit EditRightPanel(Editor& editor, QWidget* parent = nullptr);
  void sync();
  DevelopPanel* develop() const { return develop_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<Editor> editor_;
  QScrollArea* scroll_ = nullptr;
  QWidget* pages_ = nullptr;
  DevelopPanel* develop_ = nullptr;
  CropOptions* crop_ = nullptr;
  SpotOptions* spots_ = nullptr;
  MasksPanel* masks_ = nullptr;
  int shown_page_ = -1;
};

// The right panel for an Editor.
EditRightPanel* make_edit_right_panel(Editor& editor, QWidget* parent = nullptr);

}  // namespace photo_app::editor::panels
