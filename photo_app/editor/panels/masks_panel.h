#pragma once
// The masks panel: what the right panel shows while the masks tool is open.
// The five add buttons, one row per local adjustment of the shown photo, and
// the chosen mask's chips, area controls, amount and thirteen local sliders.
// Rows and sliders are kept and re-shown on each sync, so a drag on a local
// slider rebuilds nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"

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

class DevelopSliderWidget;
class MaskRow;

class MasksPanel : public QWidget {
 public:
  explicit MasksPanel(Editor& editor, QWidget* parent = nullptr);
  void sync();

 private:
  QPointer<Editor> editor_;
  QWidget* body_ = nullptr;
  std::vector<ui::components::button::ButtonWidget*> add_;
  QWidget* rows_box_ = nullptr;
  std::vector<MaskRow*> rows_;
  ui::components::WrappedTextWidget* none_ = nullptr;
  QWidget* controls_ = nullptr;
  std::vector<ui::components::ClickBox*> chips_;  // overlay, invert, duplicate, delete
  std::vector<std::pair<bool, bool>> chips_shown_;
  DevelopSliderWidget* feather_ = nullptr;
  ui::components::segmented::SegmentedWidget* brush_mode_ = nullptr;
  DevelopSliderWidget* brush_size_ = nullptr;
  DevelopSliderWidget* brush_feather_ = nullptr;
  DevelopSliderWidget* amount_ = nullptr;
  std::vector<DevelopSliderWidget*> locals_;
  bool restyle_ = true;  // a new palette draws the add buttons again
};

}  // namespace photo_app::editor::panels
