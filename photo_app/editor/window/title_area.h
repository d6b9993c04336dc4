#pragma once
// The main window's title strip: home, the document title, undo and redo
// while a library is open; the workspace switch in the centre; then AI
// Connect's chip (while it is on), the mode switch, help and, with a
// library, Export. The mode switch and help move into the strip's "More"
// menu when the window is too narrow; the chip and Export never do. The
// elements are made once and shown again from each new model; they move
// in and out of the strip only when what it holds changes.

#include <QObject>
#include <QPointer>
#include <optional>

#include "photo_app/editor/window/title_area_model.h"

namespace ui::chrome {
class TitleBarWidget;
class DocTitleWidget;
}  // namespace ui::chrome
namespace ui::widgets {
class IconButtonWidget;
}
namespace ui::components::segmented {
class SegmentedWidget;
}
namespace ui::components::button {
class ButtonWidget;
}

namespace photo_app::editor::window {

class AiConnectChip;
class MainWindow;

class TitleArea : public QObject {
 public:
  TitleArea(MainWindow& window, QWidget* parent);
  ui::chrome::TitleBarWidget* bar() const { return bar_; }
  void sync(const TitleAreaModel& model);
  const std::optional<TitleAreaModel>& shown() const { return shown_; }

 private:
  void rebuild(const TitleAreaModel& model);
  void show_values(const TitleAreaModel& model);
  MainWindow& window_;
  ui::chrome::TitleBarWidget* bar_;
  QPointer<ui::widgets::IconButtonWidget> home_, undo_, redo_, help_;
  QPointer<ui::chrome::DocTitleWidget> doc_;
  QPointer<QWidget> separator_;
  QPointer<ui::components::segmented::SegmentedWidget> workspace_, mode_;
  QPointer<AiConnectChip> chip_;
  QPointer<ui::components::button::ButtonWidget> export_;
  std::optional<TitleAreaModel> shown_;
};

}  // namespace photo_app::editor::window
