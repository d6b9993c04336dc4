/*
 * Sets up the shared state of the settings tests, drives the window and takes it all down again.
 * The constructor replaces process-wide settings such as language, preferences and hooks, and the
 * destructor resets them so that one test does not leak into the next. The helpers act on
 * whichever window is open and settle after acting, so a caller can look at the redrawn widgets at
 * once.
 */
#include "shell/settings/window/tests/support.h"

#include <QApplication>
#include <QTest>

#include "shell/language.h"
#include "shell/settings/change.h"
#include "shell/settings/window/ai_connect_page.h"
#include "shell/settings/window/models_page.h"
#include "shell/update/checker.h"
#include "ui/components/menu.h"
#include "ui/components/wrapped_text.h"

namespace shell::settings::testing {

WindowTest::WindowTest() {
  set_language_index(0);
  set_preference_effects({});
  install_preferences(share(Preferences{}));
  install_app_hooks(hooks_);
}

// The order matters: the window closes while its hooks are installed, and pending saves finish
// while home_, destroyed after this body, still has its folder.
WindowTest::~WindowTest() {
  if (SettingsWindow* window = settings_window()) window->close();
  settle();
  wait_for_preference_saves();
  install_app_hooks(nullptr);
  set_ai_connect_page({});
  set_settings_model_manager(nullptr);
  update::uninstall_update_checker();
  install_preferences(nullptr);
  set_language_index(0);
}

SettingsWindow* WindowTest::open() {
  SettingsWindow* window = open_settings_window();
  // Qt gives keyboard focus to widgets of the active window, which the focus tests rely on.
  QApplication::setActiveWindow(window);
  settle();
  return window;
}

SettingsWindow* WindowTest::open_page(const SettingsPage& page) {
  SettingsWindow* window = open_settings_page(page);
  QApplication::setActiveWindow(window);
  settle();
  return window;
}

// Handling one event can post more, hence several rounds. Deferred deletions are sent explicitly
// because processEvents() alone may leave them waiting.
void WindowTest::settle() {
  for (int i = 0; i < 4; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Several widgets can share a name, so hidden ones are passed over. Null without a window.
QWidget* WindowTest::find(const char* id) const {
  SettingsWindow* window = settings_window();
  if (window == nullptr) return nullptr;
  for (QWidget* widget : window->findChildren<QWidget*>(QString::fromUtf8(id)))
    if (widget->isVisibleTo(window)) return widget;
  return nullptr;
}

// A failed ASSERT leaves this helper, not the calling test.
void WindowTest::click(const char* id) {
  QWidget* widget = find(id);
  ASSERT_TRUE(widget) << id;
  QTest::mouseClick(widget, Qt::LeftButton);
  settle();
}

// choose("language", 2) opens "language-menu" and clicks "language-2".
void WindowTest::choose(const char* id, std::size_t index) {
  click(id);
  const std::string menu_id = std::string(id) + "-menu";
  ui::components::menu::Popover* popover = ui::components::menu::open_popover_of(menu_id);
  ASSERT_TRUE(popover) << menu_id;
  const std::string item_id = std::string(id) + "-" + std::to_string(index);
  QWidget* item = popover->findChild<QWidget*>(QString::fromStdString(item_id));
  ASSERT_TRUE(item) << item_id;
  QTest::mouseClick(item, Qt::LeftButton);
  settle();
}

std::string WindowTest::text_of(const QWidget* widget) {
  if (auto* text = qobject_cast<const ui::components::WrappedTextWidget*>(widget)) return text->text().toStdString();
  return widget ? widget->accessibleName().toStdString() : std::string();
}

std::vector<std::string> WindowTest::texts_in(const QWidget* root) const {
  std::vector<std::string> texts;
  for (const auto* text : root->findChildren<ui::components::WrappedTextWidget*>())
    if (text->isVisibleTo(root)) texts.push_back(text->text().toStdString());
  return texts;
}

}  // namespace shell::settings::testing
