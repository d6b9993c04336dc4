/*
 * Carries the model manager's requests into Qt: a prompt becomes a message box whose outcome
 * reaches a callback, tasks are queued on the application's event loop, and status and redraw
 * requests go to functions supplied by a window. Main windows are recognised by their object name,
 * and the prompt handle of a window is kept in a child object of that window, so later lookups
 * find the same handle. A caller may hold that handle longer than the widget lives, so it refers
 * to the widget weakly and answers with no choice once the widget is gone.
 */
#include "shell/app/model_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include "shell/redraw.h"

namespace shell::app {
namespace {

QString from_utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class QtModelWindow : public ml::ModelWindow {
 public:
  explicit QtModelWindow(QWidget* window) : window_(window) {}

  void ask(ml::ModelPrompt prompt, std::function<void(std::optional<std::size_t>)> answer) override {
    if (window_ == nullptr) return answer(std::nullopt);
    auto* box = new QMessageBox(QMessageBox::Information, from_utf8(prompt.title), from_utf8(prompt.title),
                                QMessageBox::NoButton, window_);
    box->setObjectName("model-download-prompt");
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(from_utf8(prompt.detail));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < prompt.buttons.size(); ++i) {
      QPushButton* button =
          box->addButton(from_utf8(prompt.buttons[i]), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
      button->setObjectName(i == 0 ? "model-download" : "model-download-cancel");
      buttons.push_back(button);
    }
    if (!buttons.empty()) box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    // Answered once: by a button, or with none when the box goes any other way.
    auto pending = std::make_shared<std::function<void(std::optional<std::size_t>)>>(std::move(answer));
    // The clicked button is matched against the list because the int result is not an index for
    // buttons with custom text. Escape counts as a click on the only reject-role button, so with
    // two buttons it gives 1 and not an empty choice.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, pending](int) {
      if (!*pending) return;
      std::optional<std::size_t> chosen;
      for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box->clickedButton() == buttons[i]) chosen = i;
      // Emptied before the call, so the destroyed handler that follows the close finds nothing
      // left to answer.
      auto callback = std::move(*pending);
      *pending = nullptr;
      callback(chosen);
    });
    // Covers a box deleted while still open, for instance together with its parent window: QDialog
    // does not emit finished then, and the caller would wait for ever.
    QObject::connect(box, &QObject::destroyed, [pending] {
      if (!*pending) return;
      auto callback = std::move(*pending);
      *pending = nullptr;
      callback(std::nullopt);
    });
    box->open();
  }

 private:
  QPointer<QWidget> window_;
};

// Holds a window's handle as a child of the widget, so it goes with it.
class ModelWindowHolder : public QObject {
 public:
  ModelWindowHolder(QWidget* window) : QObject(window), handle(std::make_shared<QtModelWindow>(window)) {
    setObjectName("model-window-handle");
  }
  std::shared_ptr<ml::ModelWindow> handle;
};

}  // namespace

std::shared_ptr<ml::ModelWindow> model_window_for(QWidget* window) {
  if (window == nullptr) return nullptr;
  // The cast is dynamic_cast because the holder class has no Q_OBJECT macro, which qobject_cast
  // needs.
  for (QObject* child : window->children())
    if (auto* holder = dynamic_cast<ModelWindowHolder*>(child)) return holder->handle;
  return (new ModelWindowHolder(window))->handle;
}

void QtModelHost::post(std::function<void()> task) {
  // Queued even when called on the main thread, so the task runs in a later turn of the event
  // loop. With no application object the task is dropped.
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}

void QtModelHost::show_status(std::string text, bool keep) {
  if (window_.show_status) window_.show_status(std::move(text), keep);
}

void QtModelHost::redraw_windows() {
  if (window_.redraw) window_.redraw();
  shell::redraw_every_window();
}

std::shared_ptr<ml::ModelWindow> QtModelHost::active_window() {
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active->objectName() == "main-window") return model_window_for(active);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "main-window" && widget->isVisible()) return model_window_for(widget);
  return nullptr;
}

}  // namespace shell::app
