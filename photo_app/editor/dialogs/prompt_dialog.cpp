/*
 * Turns a prompt into a message box and reports the clicked answer as an index into the prompt's
 * answers. The texts, the buttons and the click handler are all in place before the box opens, and
 * show_prompt then returns without waiting. The box deletes itself on closing, so a caller must
 * not keep the returned pointer past that.
 */
#include "photo_app/editor/dialogs/prompt_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <vector>

namespace photo_app::editor::dialogs {

namespace {

QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::Icon icon_of(commands::Prompt::Level level) {
  switch (level) {
    case commands::Prompt::Level::Warning:
      return QMessageBox::Warning;
    case commands::Prompt::Level::Critical:
      return QMessageBox::Critical;
    case commands::Prompt::Level::Info:
      break;
  }
  return QMessageBox::Information;
}

}  // namespace

QMessageBox* show_prompt(QWidget* window, const commands::Prompt& prompt,
                         std::function<void(std::size_t)> answered) {
  auto* box = new QMessageBox(window);
  box->setObjectName("prompt");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->setIcon(icon_of(prompt.level));
  box->setTextFormat(Qt::PlainText);
  box->setText(text(prompt.message));
  box->setInformativeText(text(prompt.detail));
  // The box's own text format covers the main text, while the detail sits in a separate label. Qt
  // makes that label when the informative text is set, so the lookup has to come after it.
  if (auto* detail = box->findChild<QLabel*>("qt_msgbox_informativelabel")) detail->setTextFormat(Qt::PlainText);

  auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
  for (const commands::Prompt::Answer& answer : prompt.answers) {
    // One role for all keeps the buttons in the prompt's order whatever the
    // desktop's button layout; Escape and Return are named below.
    QPushButton* button = box->addButton(text(answer.label), QMessageBox::ActionRole);
    buttons->push_back(button);
    // The first cancelling answer gets Escape and the first other answer gets Return; later ones
    // of either sort stay plain buttons.
    if (answer.cancels && !box->escapeButton()) box->setEscapeButton(button);
    if (!answer.cancels && !box->defaultButton()) box->setDefaultButton(button);
  }
  QObject::connect(box, &QMessageBox::buttonClicked, box,
                   [buttons, answered = std::move(answered)](QAbstractButton* clicked) {
                     for (std::size_t i = 0; i < buttons->size(); ++i)
                       if ((*buttons)[i] == clicked) {
                         if (answered) answered(i);
                         return;
                       }
                   });
  box->open();
  return box;
}

}  // namespace photo_app::editor::dialogs
