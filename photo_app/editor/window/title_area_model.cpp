/*
 * Works out the title area's values from the Editor, the mode preference and AI Connect's state,
 * without touching a widget. title_area_model gathers them, taking the chip from ai_chip and the
 * undo and redo tooltips from step_tip. workspace_for_segment is the way back, from a clicked
 * segment to a Workspace.
 */
#include "photo_app/editor/window/title_area_model.h"

#include <algorithm>

#include "photo_app/editor/window/texts.h"
#include "shell/app_info.h"
#include "shell/language.h"
#include "shell/placeholders.h"
#include "ui/chrome/doc_title.h"

namespace photo_app::editor::window {

namespace {

// The last entry is the step named. With the label "Crop", "Undo {step}" becomes "Undo Crop"; an
// empty list or label gives the plain text.
std::string step_tip(const std::vector<library::UndoStep>& steps, WindowText with_step, WindowText plain) {
  if (steps.empty() || steps.back().label.empty()) return std::string(window_text(plain));
  return shell::fill_placeholders(window_text(with_step), {{"step", steps.back().label}});
}

}  // namespace

std::optional<AiChip> ai_chip(const std::optional<AiConnectStatus>& status) {
  if (!status || !status->on) return std::nullopt;
  // The names in connection order, each kept once at its first place; only
  // the first is shown.
  std::vector<std::string_view> names;
  for (const std::string& client : status->clients)
    if (std::find(names.begin(), names.end(), client) == names.end()) names.push_back(client);
  AiChip chip;
  // A waiting call wins over the client list: with no clients and call_pending true the state is
  // Working, while the text is still "AI Connect on".
  chip.state = status->call_pending ? ChipState::Working : names.empty() ? ChipState::On : ChipState::Connected;
  if (names.empty()) {
    chip.text = std::string(window_text(WindowText::AiConnectOn));
  } else {
    const WindowText text = status->call_pending ? WindowText::ClientWorking : WindowText::ClientConnected;
    chip.text = shell::fill_placeholders(window_text(text), {{"client", names.front()}});
  }
  return chip;
}

std::string window_title(const Editor& editor) {
  if (!editor.library) return std::string(shell::app_info().display_name);
  return ui::chrome::library_title(editor.library->catalog.package);
}

TitleAreaModel title_area_model(const Editor& editor, bool advanced, const std::optional<AiConnectStatus>& ai) {
  TitleAreaModel model;
  model.window_title = window_title(editor);
  model.chip = ai_chip(ai);
  model.advanced = advanced;
  model.learn_open = editor.learn_open;
  model.language = shell::language_index();
  // Without a library these fields keep their defaults: zero count, nothing to undo or redo,
  // segment 0.
  if (editor.library) {
    const library::Library& library = *editor.library;
    model.library_open = true;
    model.library_path = library.catalog.package;
    model.photo_count = library.source_counts[0];
    model.undo_tip = step_tip(library.undo, WindowText::UndoStep, WindowText::Undo);
    model.can_undo = !library.undo.empty();
    model.redo_tip = step_tip(library.redo, WindowText::RedoStep, WindowText::Redo);
    model.can_redo = !library.redo.empty();
    model.workspace = static_cast<std::size_t>(editor.workspace);
  }
  return model;
}

// The bound 3 is the last segment of workspace_switch, so both have to change together.
Workspace workspace_for_segment(std::size_t index) {
  return index > 3 ? Workspace::Library : static_cast<Workspace>(index);
}

}  // namespace photo_app::editor::window
