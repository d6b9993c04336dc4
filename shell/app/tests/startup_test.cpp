#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "photo_app/editor/main_editor.h"
#include "shell/app/main_window.h"
#include "shell/app/run.h"
#include "shell/language.h"
#include "shell/log.h"
#include "shell/settings/change.h"
#include "shell/app/tests/application.h"
#include "shell/tests/support.h"

namespace shell::app {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::application();
    log::init_logging();
  }

  static StartupInputs inputs_with(std::optional<StartupState> state, settings::Preferences preferences = {}) {
    StartupInputs inputs;
    auto loaded = make_channel<LoadedState>(1);
    inputs.loader.thread = std::thread(
        [sender = std::move(loaded.sender), state = std::move(state), preferences]() mutable {
          if (state) sender.send(LoadedState{std::move(*state), preferences});
        });
    inputs.loader.result = std::move(loaded.receiver);
    auto quit = make_channel<QuitRequest>();
    inputs.quit_sender = std::move(quit.sender);
    inputs.quit_requests = std::move(quit.receiver);
    inputs.open_files = make_channel<PathList>().receiver;
    return inputs;
  }

  static QMainWindow* main_window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "main-window") return qobject_cast<QMainWindow*>(widget);
    return nullptr;
  }
};

TEST_F(StartupTest, LoaderWithoutAResultOpensNoWindow) {
  ::testing::internal::CaptureStderr();
  run_startup(inputs_with(std::nullopt));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(logged, "[ERROR shell::run] startup failed\n");
  EXPECT_EQ(main_window(), nullptr);
  EXPECT_FALSE(quit_request_sender()) << "nothing is installed";
}

TEST_F(StartupTest, OpensTheMainWindowAndQuitsOnRequest) {
  StartupState state;
  state.window = WindowState{40, 50, 800, 600, false};
  settings::Preferences preferences;
  preferences.language = settings::Language::De;
  preferences.thumb_size = 240;
  run_startup(inputs_with(std::move(state), preferences));
  EXPECT_EQ(settings::current_preferences(), preferences) << "the loaded preferences are installed";
  EXPECT_EQ(language_index(), 1);
  set_language_index(0);
  QMainWindow* window = main_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Orvek Lumenfold");
  EXPECT_TRUE(window->isVisible());
  // The frame window.json remembers changes nothing.
  EXPECT_EQ(window->size(), QSize(1440, 900));
  EXPECT_EQ(window->minimumSize(), QSize(1000, 640));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    EXPECT_EQ(window->geometry().center(), screen->availableGeometry().center());
  EXPECT_EQ(QGuiApplication::desktopFileName(), QString()) << "set by the entry, not here";
  EXPECT_NE(photo_app::editor::main_editor(), nullptr) << "the window holds the main Editor";
  EXPECT_EQ(shell::app::main_window(), window);
  EXPECT_EQ(model_uses(), (std::vector<std::string>{"subject", "people"}));

  EXPECT_FALSE(quit_in_progress());
  // A quit request from another thread reaches the UI thread's quit.
  std::thread([] { quit_request_sender().send(QuitRequest{}); }).join();
  EXPECT_FALSE(quit_in_progress()) << "runs on the UI thread, not the sender's";
  QCoreApplication::processEvents();
  EXPECT_TRUE(quit_in_progress());
  delete window;
}

}  // namespace
}  // namespace shell::app
