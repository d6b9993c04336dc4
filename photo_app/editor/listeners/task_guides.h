#pragma once
// The start screen's task cards: choosing a task puts up its guide, the
// application-wide checklist of the task's steps that the learn progress
// ticks off as the user does them, and moves the main window to where the
// task begins.

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "photo_app/editor/listeners/texts.h"
#include "shell/learn/progress.h"

class QWidget;

namespace photo_app::editor::listeners {

// The seven kinds: 0 import, 1 pop, 2 dark, 3 straighten, 4 black-white,
// 5 instagram, 6 best; any other number counts as 0.
int task_kind(int kind);
std::string_view task_id(int kind);

// A step of a guide: its id, which is the learn skill that ticks it, and its text.
struct GuideStep {
  std::string_view id;
  ListenerText text;
};
std::span<const GuideStep> guide_steps(int kind);
// The kind's guide in the current language, with no step done.
shell::learn::Guide task_guide(int kind);

// The task card's listener: the guide (unless the preferences turn guides
// off), then, when the main window is open, the window's step of the task:
// Edit with the first photo for most tasks (with the crop tool for
// straightening, at 4 by 5 for Instagram), the Library grid for the best
// shots, or the import chooser for importing and for an empty library.
void start_task_guide(int kind);

// The action of a card of the start screen.
std::shared_ptr<const std::function<void(QWidget& window)>> task_card_action(int kind);

}  // namespace photo_app::editor::listeners
