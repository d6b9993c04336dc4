// The window application as a child of the quit tests: the real start-up,
// window and quit paths. Once the main window has its library, it changes the
// first photo's settings in the Edit workspace (a history step that is still
// pending) and the store's import folder (not saved yet), writes "edited" into HOME and ends the way LF_TEST_END says:
//   ctrl-q   presses Ctrl+Q in the main window
//   close    closes the main window
//   session  ends as the desktop session ending does
//   signal   nothing: the test sends the signal
//   settings opens a second window and closes it, writes "settings-closed",
//            then closes the main window while a third window stays open
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/switches.h"
#include "photo_app/editor/update.h"
#include "shell/app/main_window.h"
#include "shell/app/quit_paths.h"
#include "shell/app/run.h"
#include "shell/tests/support.h"

namespace {

namespace editor = photo_app::editor;

void mark(const char* name) {
  std::ofstream(std::string(std::getenv("HOME")) + "/" + name) << "1";
}

void end_as_asked(QMainWindow* window) {
  const std::string how = std::getenv("LF_TEST_END") != nullptr ? std::getenv("LF_TEST_END") : "";
  if (how == "ctrl-q") {
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  } else if (how == "close") {
    window->close();
  } else if (how == "session") {
    shell::app::quit_for_session_end();
  } else if (how == "settings") {
    auto* first = new QWidget;
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    first->close();
    QTimer::singleShot(300, window, [window] {
      mark("settings-closed");
      auto* second = new QWidget;
      second->show();
      window->close();
    });
  }
}

void edit_when_ready() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    editor::Editor* main = editor::main_editor();
    QMainWindow* window = shell::app::main_window();
    if (main == nullptr || window == nullptr || !main->library || main->library->entries.empty()) return;
    timer->stop();
    main->workspace = editor::Workspace::Edit;
    // A change of photo.json's content that only a save at the end writes.
    main->store.import_folder = std::filesystem::path(std::getenv("HOME")) / "imports";
    const std::int64_t id = main->library->entries.front().id;
    editor::update_editor(main, [id](editor::Editor& e) {
      editor::apply_edit(e, editor::EditRequest::for_ids({id}, "Exposure", [](std::int64_t, photo_app::library::PhotoMeta& meta) {
        meta.settings.exposure = 1.5f;
      }));
    });
    mark("edited");
    end_as_asked(window);
  });
  timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(edit_when_ready)

int main(int argc, char** argv) { return shell::app::run(argc, argv, shell::testing::test_app()); }
