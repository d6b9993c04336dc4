#pragma once
// The checklist of the learning guide being followed, floating 16 px from
// the top-left corner of the photo area: the guide's title and its steps,
// each marked once practised. It follows the guide's progress and is gone
// while no guide is active; closing it ends the guide.

#include <QWidget>

#include "shell/observers.h"

namespace ui::components::checklist {
class ChecklistWidget;
}

namespace photo_app::editor::panels {

class GuideChecklist : public QWidget {
 public:
  // Made over `photo_area`, which it stays in the corner of.
  explicit GuideChecklist(QWidget* photo_area);
  void sync();

 private:
  ui::components::checklist::ChecklistWidget* card_ = nullptr;
  shell::Subscription progress_;
};

}  // namespace photo_app::editor::panels
