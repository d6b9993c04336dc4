/*
 * Builds window-modal message boxes from a Prompt and turns each answer into a single callback.
 * The removal and download questions are Prompt values whose button 0 confirms; ask() shows them
 * and reports an index, and the callers compare it with 0, so an empty answer falls through to
 * cancel. Work that follows an answer reaches the editor through a weak handle and update_editor,
 * since the box stays open while the application keeps running.
 */
#include "photo_app/editor/window/prompts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/texts.h"
#include "shell/placeholders.h"

namespace photo_app::editor::window {

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString from_utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string text(WindowText id) { return std::string(window_text(id)); }

}  // namespace

void ask(QWidget* window, Prompt prompt, PromptAnswer answer) {
  if (!window) return;
  auto* box = new QMessageBox(prompt.level == PromptLevel::Warning ? QMessageBox::Warning : QMessageBox::Information,
                              window->windowTitle(), from_utf8(prompt.message), QMessageBox::NoButton, window);
  box->setObjectName(from_utf8(prompt.id));
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(from_utf8(prompt.detail));
  // Qt creates this label only when it is given an informative text, so the lookup comes after
  // setInformativeText and finds nothing when the detail is empty. Plain text keeps names inside
  // the detail from being read as markup.
  if (auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
    detail->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::WindowModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  std::vector<QAbstractButton*> buttons;
  for (std::size_t i = 0; i < prompt.buttons.size(); ++i) {
    QPushButton* button =
        box->addButton(from_utf8(prompt.buttons[i]), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    button->setObjectName(from_utf8(prompt.id + "-button-" + std::to_string(i)));
    buttons.push_back(button);
  }
  if (!buttons.empty()) box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  // Escape then counts as a press of the last button: in a two-button prompt it reports index 1,
  // which callers testing for 0 treat as cancel.
  if (buttons.size() > 1) box->setEscapeButton(buttons.back());
  // Answered once: with the pressed button, or with none when the box went
  // any other way (closed, or its window closed).
  auto pending = std::make_shared<PromptAnswer>(std::move(answer));
  // Both connections below share `pending`. The callback is moved out and the slot cleared before
  // the call, so a second signal, even one raised inside the callback, finds it empty.
  auto finish = [pending](std::optional<std::size_t> chosen) {
    if (!*pending) return;
    PromptAnswer callback = std::move(*pending);
    *pending = nullptr;
    callback(chosen);
  };
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, finish](int) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (box->clickedButton() == buttons[i]) chosen = i;
    finish(chosen);
  });
  // Runs without touching the box, which is already being destroyed; after a normal finish it does
  // nothing.
  QObject::connect(box, &QObject::destroyed, [finish] { finish(std::nullopt); });
  box->open();
}

Prompt removal_prompt(std::size_t count) {
  return Prompt{"removal-prompt",
                PromptLevel::Warning,
                shell::fill_placeholders(window_text(WindowText::RemoveQuestion), {{"n", std::to_string(count)}}),
                text(WindowText::RemoveDetail),
                {text(WindowText::RemoveButton), text(WindowText::Cancel)}};
}

void remove_from_library_asking(MainWindow& window) {
  Editor& editor = window.editor();
  if (!editor.library) return;
  // The ids are fixed here, so a selection changed while the box is open does not alter what is
  // removed.
  std::vector<std::int64_t> ids = target_ids(*editor.library);
  if (ids.empty()) return;
  if (!window.host().preferences().confirm_remove) {
    remove_photos_from_library(editor, std::move(ids));
    return;
  }
  // Taken before the ids are moved into the lambda, because the order in which arguments are
  // evaluated is not fixed.
  const std::size_t count = ids.size();
  ask(&window, removal_prompt(count),
      [weak = window.editor_handle(), ids = std::move(ids)](std::optional<std::size_t> button) mutable {
        // An empty optional differs from 0 as well, so a dismissed box also returns here.
        if (button != 0u) return;
        update_editor(weak,
                      [ids = std::move(ids)](Editor& e) mutable { remove_photos_from_library(e, std::move(ids)); });
      });
}

Prompt model_download_prompt(std::string question, std::string_view size_text) {
  return Prompt{"model-download-prompt",
                PromptLevel::Information,
                std::move(question),
                shell::fill_placeholders(window_text(WindowText::ModelDetail), {{"size", size_text}}),
                {text(WindowText::Download), text(WindowText::Cancel)}};
}

void ask_model_download(QWidget* window, std::string question, std::string_view size_text,
                        std::function<void(bool download)> answered) {
  ask(window, model_download_prompt(std::move(question), size_text),
      [answered = std::move(answered)](std::optional<std::size_t> button) {
        if (answered) answered(button == 0u);
      });
}

std::function<void(bool arrived)> continue_if_confirmed(QPointer<Editor> editor, std::string kind,
                                                        std::function<bool(std::string_view kind)> model_ready,
                                                        std::function<void(Editor&, std::string_view kind)> generate) {
  return [editor = std::move(editor), kind = std::move(kind), model_ready = std::move(model_ready),
          generate = std::move(generate)](bool arrived) {
    if (!arrived) return;
    update_editor(editor, [&](Editor& e) {
      // A missing model_ready counts as not ready and leads to the status note.
      if (model_ready && model_ready(kind)) {
        if (generate) generate(e, kind);
        return;
      }
      e.host().show_status(StatusNote{text(WindowText::NoRecognition), false, {}, {}});
      e.notify();
    });
  };
}

}  // namespace photo_app::editor::window
