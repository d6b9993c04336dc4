// The preferences page's library buttons over the real window: checks of a
// healthy catalog and of one whose bytes were overwritten, a backup, the
// start screen's "No library is open." and no window at all.
#include "photo_app/editor/window/settings_page.h"

#include <QFileDialog>
#include <fstream>
#include <map>

#include "photo_app/editor/window/tests/window_fixture.h"
#include "photo_app/library/backup.h"
#include "ui/components/status.h"

namespace photo_app::editor::window {
namespace {

namespace fs = std::filesystem;
using testing::WindowTest;

std::optional<ui::components::StatusMessage> shown_status() { return ui::components::StatusSlot::get().message(); }

class SettingsPageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ids = add_photos(package(), 300);
    make_window();
  }
  // Waits for the background check or backup to answer.
  std::optional<ui::components::StatusMessage> press(LibraryButton button) {
    ui::components::clear_status();
    library_button_clicked(button);
    testing::wait_until([] { return shown_status().has_value(); });
    return shown_status();
  }
};

// Every file below a folder with its size and time, to see that nothing
// was written.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files_of(const fs::path& folder) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) found[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
  return found;
}

TEST_F(SettingsPageTest, WithoutALibraryNothingIsTouched) {
  const auto before = files_of(dir.path());
  for (LibraryButton button : {LibraryButton::Check, LibraryButton::Backup}) {
    auto status = press(button);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "No library is open.");
  }
  EXPECT_EQ(files_of(dir.path()), before) << "no file touched";

  window.reset();  // no main window: the buttons do nothing
  ui::components::clear_status();
  library_button_clicked(LibraryButton::Check);
  library_button_clicked(LibraryButton::Open);
  testing::settle();
  EXPECT_FALSE(shown_status());
}

TEST_F(SettingsPageTest, AHealthyCatalogIsInGoodOrderAndBacksUp) {
  open(package());
  auto checked = press(LibraryButton::Check);
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->text, "The library is in good order.");
  EXPECT_FALSE(checked->keep);

  const std::size_t backups = library::list_backups(package()).size();
  auto backed_up = press(LibraryButton::Backup);
  ASSERT_TRUE(backed_up);
  EXPECT_EQ(backed_up->text, "The library was backed up.");
  EXPECT_EQ(library::list_backups(package()).size(), backups + 1);
}

TEST_F(SettingsPageTest, ADamagedCatalogIsShownAndTheMessageStays) {
  open(package());
  // Bytes of a page in the middle of the catalog overwritten behind the
  // library's back (its own connection keeps what it read).
  library::testing::exec(lib().catalog.db(), "PRAGMA wal_checkpoint(TRUNCATE)");
  const fs::path file = package() / "catalog.sqlite";
  const auto size = fs::file_size(file);
  ASSERT_GT(size, 8 * 4096u);
  {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096 + 8));
    const std::string garbage(3000, '\x5a');
    bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  auto checked = press(LibraryButton::Check);
  ASSERT_TRUE(checked);
  EXPECT_NE(checked->text, "The library is in good order.");
  EXPECT_TRUE(checked->keep) << checked->text;
  EXPECT_FALSE(checked->text.empty());
}

TEST_F(SettingsPageTest, OpenAndNewAskForAFolder) {
  library_button_clicked(LibraryButton::New);
  testing::settle();
  auto* chooser = window->findChild<QFileDialog*>("library-chooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "Start a new library");
  chooser->reject();
  testing::settle();
  library_button_clicked(LibraryButton::Open);
  testing::settle();
  chooser = window->findChild<QFileDialog*>("library-chooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "Open another library");
  chooser->reject();
}

}  // namespace
}  // namespace photo_app::editor::window
