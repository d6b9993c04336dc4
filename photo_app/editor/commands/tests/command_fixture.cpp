/*
 * Brings up one widget application for the whole test program, then the base fixture with the
 * recording host, and offers helpers to open photos and show one.
 */
#include "photo_app/editor/commands/tests/command_fixture.h"

#include <QApplication>

#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands::testing {

void ensure_widget_application() {
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "photo_app_editor_commands_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  editor::testing::ensure_application();
}

void CommandTest::SetUp() {
  ensure_widget_application();
  EditorTest::SetUp();
  host = commands;
}

std::string CommandTest::status() const { return commands->statuses.empty() ? "" : commands->statuses.back().text; }

std::vector<std::int64_t> CommandTest::open_photos(int count,
                                                   const std::function<void(int, library::NewPhoto&)>& change) {
  auto ids = add_photos(package(), count, change);
  open(package());
  return ids;
}

void CommandTest::show_in_edit(std::int64_t id) {
  // Set before the switch, which shows the current photo.
  lib().current = id;
  lib().selected = {id};
  switch_workspace(*editor, Workspace::Edit);
}

}  // namespace photo_app::editor::commands::testing
