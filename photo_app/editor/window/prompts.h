#pragma once
// The window's prompts: a window-modal message box with a level, a message,
// a detail and buttons in a fixed order, answered with the index of the
// pressed button. Only the first button confirms; closing the box in any
// other way answers none, which counts as cancel. Waiting never blocks the
// window: the answer arrives later, and not at all once the window is gone.

#include <QPointer>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/editor.h"

class QWidget;

namespace photo_app::editor::window {

class MainWindow;

enum class PromptLevel : std::uint8_t { Information, Warning };

struct Prompt {
  std::string id;  // the box's element id; its buttons are "{id}-button-{index}"
  PromptLevel level = PromptLevel::Information;
  std::string message;
  std::string detail;
  std::vector<std::string> buttons;
};

using PromptAnswer = std::function<void(std::optional<std::size_t> button)>;

void ask(QWidget* window, Prompt prompt, PromptAnswer answer);

// The removal question for photos ("Take photos out of the library: {n}?").
Prompt removal_prompt(std::size_t count);

// photo::RemoveFromLibrary on the window: with the preference to confirm
// removals it asks first and, on "Remove from library", takes out the
// photos it asked about that are still in the library; without it they go
// at once.
void remove_from_library_asking(MainWindow& window);

// The question before a model download ("Download the people finder?",
// "{size}, once. …"), answered true for "Download" and false otherwise.
Prompt model_download_prompt(std::string question, std::string_view size_text);
void ask_model_download(QWidget* window, std::string question, std::string_view size_text,
                        std::function<void(bool download)> answered);

// The step a detected mask leaves waiting for its model: called with true
// once the model arrived, it runs `generate` again when the model is ready
// now, else tells the user the computer cannot do it; false releases it.
std::function<void(bool arrived)> continue_if_confirmed(QPointer<Editor> editor, std::string kind,
                                                        std::function<bool(std::string_view kind)> model_ready,
                                                        std::function<void(Editor&, std::string_view kind)> generate);

}  // namespace photo_app::editor::window
