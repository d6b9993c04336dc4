// The Library tab over the real main window: the open library's path, and
// its check and backup told on the main window's status line.

#include <QTest>

#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/backup.h"
#include "photo_app/settings_tabs/tabs.h"
#include "shell/settings/change.h"
#include "shell/settings/window/settings_window.h"
#include "ui/components/status.h"
#include "ui/components/wrapped_text.h"

namespace photo_app::settings_tabs {
namespace {

namespace window = photo_app::editor::window;

class LibraryTabOnTheMainWindow : public window::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    shell::settings::install_preferences(shell::settings::share(shell::settings::Preferences{}));
    shell::settings::install_app_hooks(std::make_shared<PhotoAppHooks>());
    make_window();
  }
  // Undoes SetUp in an order that matters: the settings window is closed and its events settled
  // while the hooks are still installed, and started preference saves finish before the base
  // fixture goes.
  void TearDown() override {
    if (auto* settings = shell::settings::settings_window()) settings->close();
    window::testing::settle();
    shell::settings::install_app_hooks(nullptr);
    shell::settings::wait_for_preference_saves();
    WindowTest::TearDown();
  }
  // Call it only after a settings page was opened; an id that no widget carries gives null.
  QWidget* in_settings(const char* id) {
    return shell::settings::settings_window()->findChild<QWidget*>(QString::fromUtf8(id));
  }
  std::string path_shown() {
    auto* text = dynamic_cast<ui::components::WrappedTextWidget*>(in_settings("lib-path"));
    return text ? text->text().toStdString() : std::string();
  }
  // The old message is cleared before the click, so the one waited for comes from this press even
  // when two presses would tell the same text. An empty result means no message came, which is why
  // callers assert it before reading the text.
  std::optional<ui::components::StatusMessage> press(const char* id) {
    ui::components::clear_status();
    QTest::mouseClick(in_settings(id), Qt::LeftButton);
    window::testing::wait_until([] { return ui::components::StatusSlot::get().message().has_value(); });
    return ui::components::StatusSlot::get().message();
  }
};

TEST_F(LibraryTabOnTheMainWindow, ChecksAndBacksUpTheOpenLibrary) {
  shell::settings::open_settings_page(shell::settings::SettingsPage::app("Library"));
  window::testing::settle();
  EXPECT_EQ(path_shown(), "No library is open.");
  auto status = press("lib-check");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->text, "No library is open.");

  open(package());
  // The settings window was drawn before the library was opened, so it is rendered again to show
  // the new path.
  shell::settings::settings_window()->render();
  window::testing::settle();
  EXPECT_EQ(path_shown(), package().string());
  status = press("lib-check");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->text, "The library is in good order.");
  // Counted before the press, so the test holds with backups already in the package: the press
  // must add exactly one.
  const std::size_t backups = library::list_backups(package()).size();
  status = press("lib-backup");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->text, "The library was backed up.");
  EXPECT_EQ(library::list_backups(package()).size(), backups + 1);
}

}  // namespace
}  // namespace photo_app::settings_tabs
