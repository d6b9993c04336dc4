// The tool host over the program's real main window: busy while the window
// waits for the user, the assistant's export through the window's own
// folder chooser, and no window at all once it closed.

#include <QFileDialog>
#include <QTest>

#include <filesystem>

#include "photo_app/ai/tests/export_run.h"
#include "photo_app/ai/tool_host.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "shell/channel.h"

namespace photo_app::ai::testing {
namespace {

namespace fs = std::filesystem;
using editor::window::testing::settle;
using editor::window::testing::wait_until;

class WindowToolsTest : public editor::window::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The window's export job is replaced with the test's own runner. The two photos are added
    // before the library is opened, so they are there when the window loads it.
    host_services.start_export_job = run_export_and_reply;
    make_window();
    ids = add_photos(package(), 2);
    open(package());
  }
  // Finds the export's folder chooser by its object name. Gives null while it is not visible, so
  // the tests can poll it until it appears.
  QFileDialog* chooser() {
    for (QFileDialog* dialog : window->findChildren<QFileDialog*>())
      if (dialog->objectName() == "ai-export-chooser" && dialog->isVisible()) return dialog;
    return nullptr;
  }
  // Made before SetUp creates the window, which works because the host looks the main window up at
  // each use.
  std::shared_ptr<ToolHost> tools = make_tool_host();
};

TEST_F(WindowToolsTest, AnExportWaitsForTheFolderTheUserChooses) {
  EXPECT_FALSE(tools->is_busy());
  ToolCallOutcome outcome = tools->call(ToolCall{"export_photos", json::Value()});
  ASSERT_TRUE(std::holds_alternative<PendingChange>(outcome));
  ResultChannel channel = make_result_channel();
  // The slot is moved, not copied: a copy left here would keep the channel open and hide an
  // abandoned step.
  std::get<PendingChange>(outcome).step.run(std::move(channel.slot));
  ASSERT_TRUE(wait_until([&] { return chooser() != nullptr; }));
  EXPECT_TRUE(tools->is_busy()) << "the chooser waits for the user";
  // The step has returned but the call is not answered yet; the answer comes only after the user
  // has chosen.
  EXPECT_EQ(channel.receiver.pending(), 0u);

  const fs::path out = dir.path() / "out";
  fs::create_directories(out);
  QFileDialog* dialog = chooser();
  dialog->setDirectory(QString::fromStdString(dir.path().string()));
  dialog->selectFile(QString::fromStdString(out.string()));
  // The call goes through QDialog because accept is protected in QFileDialog; it is virtual, so
  // the file dialog's own version still runs.
  static_cast<QDialog*>(dialog)->accept();
  // Also stops when the channel closes, so an abandoned export fails at the assertion below
  // instead of waiting for the timeout.
  ASSERT_TRUE(wait_until([&] { return channel.receiver.pending() > 0 || channel.receiver.closed(); }));
  std::optional<ToolResult> result = channel.receiver.try_recv();
  ASSERT_TRUE(result && std::holds_alternative<ToolOutput>(*result));
  EXPECT_EQ(std::get<ToolOutput>(*result).text, "Exported 1 photo(s) to " + out.string() + ".")
      << "nothing selected: the current photo";
  // The library has two photos, so a single file shows that only the current one was exported.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
  settle();
  EXPECT_FALSE(tools->is_busy());
}

TEST_F(WindowToolsTest, AClosedChooserAndAClosedWindow) {
  ToolCallOutcome outcome = tools->call(ToolCall{"export_photos", json::Value()});
  ASSERT_TRUE(std::holds_alternative<PendingChange>(outcome));
  ResultChannel channel = make_result_channel();
  std::get<PendingChange>(outcome).step.run(std::move(channel.slot));
  ASSERT_TRUE(wait_until([&] { return chooser() != nullptr; }));
  // Closing the chooser while the window lives is answered with an error; the channel does not
  // just close empty.
  chooser()->reject();
  ASSERT_TRUE(wait_until([&] { return channel.receiver.pending() > 0; }));
  EXPECT_EQ(channel.receiver.try_recv(),
            (ToolResult{ToolError{ToolErrorCode::failed, "The user did not choose a folder; nothing was exported."}}));

  // The change is made while the window exists and run only after it is gone, like an approval
  // that comes too late.
  PendingChange later = std::get<PendingChange>(tools->call(ToolCall{"auto_tone", json::Value()}));
  window.reset();
  settle();
  EXPECT_FALSE(tools->is_busy());
  EXPECT_EQ(std::get<ToolError>(tools->call(ToolCall{"app_status", json::Value()})),
            (ToolError{ToolErrorCode::failed, "The app's window is not open."}));
  ResultChannel gone = make_result_channel();
  // The step's pointer to its window is null by now, so the body does not run. The slot is
  // released when run returns, which closes the channel with no value in it.
  later.step.run(std::move(gone.slot));
  EXPECT_TRUE(gone.receiver.closed()) << "a step of a window that closed is given up unanswered";
}

}  // namespace
}  // namespace photo_app::ai::testing
