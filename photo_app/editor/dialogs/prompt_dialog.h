#pragma once
// A command's question over the main window: a window-modal message box with
// the prompt's buttons in their order, opened without blocking. The chosen
// button's index arrives on the main thread; closing the box with Escape or
// its close button chooses the cancelling answer. Texts are shown as plain
// text, never as markup.

#include <QMessageBox>

#include <cstddef>
#include <functional>

#include "photo_app/editor/commands/command_host.h"

class QWidget;

namespace photo_app::editor::dialogs {

// The box (deleted once answered), opened over `window`.
QMessageBox* show_prompt(QWidget* window, const commands::Prompt& prompt,
                         std::function<void(std::size_t answer)> answered);

}  // namespace photo_app::editor::dialogs
