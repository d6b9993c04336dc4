// The window's prompts and choosers answered by code, over real libraries:
// the removal question while the selection changes under it, the import
// chooser taking files and folders together, the library, assistant-export
// and PDF choosers, and the tick with a clock the test moves.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <optional>

#include "photo_app/editor/commands/file_commands.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/tick.h"
#include "photo_app/editor/window/choosers.h"
#include "photo_app/editor/window/photo_area.h"
#include "photo_app/editor/window/tests/window_fixture.h"
#include "ui/components/status.h"

namespace photo_app::editor::window {
namespace {

namespace fs = std::filesystem;
namespace lib = photo_app::library;
using testing::WindowTest;
using namespace std::chrono_literals;

// The dialog's own confirmation, as its Open or Save button gives it.
void confirm(QFileDialog* chooser) { static_cast<QDialog*>(chooser)->accept(); }

// Gives an empty string both when the slot holds no message and when its text is empty, so
// comparing with "" after clear_status means that nothing was said.
std::string status_text() {
  const auto& message = ui::components::StatusSlot::get().message();
  return message ? message->text : std::string();
}

// Each test starts with a shown window over the "Trip" package and its three photos, whose ids are
// in `ids`. The choosers and prompts do not block: a test opens one, fetches it with dialog(),
// answers it and then looks at what the callbacks or the catalog received.
class TasksTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    make_window(services);
    open(package());
  }
  // Polls because the dialog may appear only after some events have run. It must be a child of the
  // window with this object name and type. The result is null when two seconds pass without one,
  // so callers assert on it before use.
  template <class Dialog>
  Dialog* dialog(const char* id) {
    Dialog* found = nullptr;
    testing::wait_until([&] { return (found = window->findChild<Dialog*>(id)) != nullptr; }, 2000ms);
    return found;
  }
  void answer(QMessageBox* box, int button) {
    ASSERT_NE(box, nullptr);
    // An ASSERT here leaves this helper only; the test itself goes on. The index follows the order
    // of box->buttons(), which the first removal test pins down: 0 removes, 1 cancels.
    ASSERT_LT(button, box->buttons().size());
    box->buttons()[button]->click();
    testing::settle();
  }
  // With prefs.confirm_remove on, this returns while the question is still open; with it off, the
  // photos are already removed on return.
  void remove_asking() {
    commands::remove_from_library_action(editor());
    testing::settle();
  }
  // Chooses the paths in a file chooser as a user types them, and confirms.
  void choose(QFileDialog* chooser, const fs::path& folder, const QStringList& names) {
    ASSERT_NE(chooser, nullptr);
    // The folder is set first because the names typed below are relative to it.
    chooser->setDirectory(QString::fromStdString(folder.string()));
    testing::settle();
    QStringList quoted;
    // Several names must each be quoted for QFileDialog to tell them apart: a.jpg and DCIM become
    // "a.jpg" "DCIM" in the field, while a single name goes in bare.
    for (const QString& name : names) quoted << (names.size() > 1 ? '"' + name + '"' : name);
    // This is the object name Qt gives the line edit of its own file dialog. A native platform
    // dialog has no such child, and the assertion below would fail.
    auto* field = chooser->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setText(quoted.join(' '));
    // accept() is protected in QFileDialog but public in QDialog, hence the cast inside confirm.
    // It is virtual, so the chooser's own handling still runs.
    confirm(chooser);
    testing::settle();
  }
  // Asks the database and not the editor's list in memory, so it shows what was really stored. It
  // needs a living window, since lib() goes through its editor.
  bool removed(std::int64_t id) {
    return lib::testing::scalar(lib().catalog.db(), "SELECT removed FROM photos WHERE id = " + std::to_string(id)) ==
           "1";
  }
  // make_window takes this by value, so callbacks have to be filled in before the window is built.
  // Changing them afterwards does not reach a window that already exists.
  MainWindowServices services;
};

// The question must stay tied to the photos selected when it was asked. It is asked about photos 0
// and 1, the selection then moves to photo 2, and the answer still has to remove the first two.
TEST_F(TasksTest, TheRemovalQuestionRemovesThePhotosItAskedAbout) {
  prefs.confirm_remove = true;
  lib().selected = {ids[0], ids[1]};
  lib().current = ids[1];
  remove_asking();
  auto* box = dialog<QMessageBox>("prompt");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Take photos out of the library: 2?");
  EXPECT_EQ(box->informativeText(),
            "The files stay on your computer. Their ratings, keywords and edits in this library are lost.");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  ASSERT_EQ(box->buttons().size(), 2);
  EXPECT_EQ(box->buttons()[0]->text(), "Remove from library");
  EXPECT_EQ(box->buttons()[1]->text(), "Cancel");
  EXPECT_FALSE(removed(ids[0])) << "nothing happens while the question is open";

  // The user moves on while the question waits.
  lib().selected = {ids[2]};
  lib().current = ids[2];
  answer(box, 0);
  EXPECT_TRUE(removed(ids[0]));
  EXPECT_TRUE(removed(ids[1]));
  EXPECT_FALSE(removed(ids[2]));
  // The count is 2, from the photos asked about; the selection at this moment holds one.
  EXPECT_EQ(status_text(), "Photos taken out of the library: 2. The files are still on your computer.");
}

// Cancel, Escape and closing the box all have to count as no. The same photo stays selected
// throughout, so the final removal without a question proves that it could have been removed each
// time before.
TEST_F(TasksTest, CancellingOrClosingTheQuestionRemovesNothing) {
  prefs.confirm_remove = true;
  lib().selected = {ids[0]};
  lib().current = ids[0];
  remove_asking();
  answer(dialog<QMessageBox>("prompt"), 1);
  EXPECT_FALSE(removed(ids[0]));

  remove_asking();
  QMessageBox* box = dialog<QMessageBox>("prompt");
  ASSERT_NE(box, nullptr);
  QTest::keyClick(box, Qt::Key_Escape);
  testing::settle();
  EXPECT_FALSE(removed(ids[0]));

  remove_asking();
  box = dialog<QMessageBox>("prompt");
  ASSERT_NE(box, nullptr);
  box->close();
  testing::settle();
  EXPECT_FALSE(removed(ids[0]));

  // Takes effect without a new window, because the host's preferences callback reads the fixture's
  // prefs on each call.
  prefs.confirm_remove = false;
  remove_asking();
  testing::settle();
  // The lookup also fails if one of the three earlier boxes is still a child of the window.
  EXPECT_EQ(window->findChild<QMessageBox*>("prompt"), nullptr) << "no question without the preference";
  EXPECT_TRUE(removed(ids[0]));
}

TEST_F(TasksTest, AnAnswerAfterTheWindowClosedIsDropped) {
  prefs.confirm_remove = true;
  lib().selected = {ids[0]};
  lib().current = ids[0];
  // Copied now, because lib() reaches the library through the window, which is about to be
  // destroyed.
  const fs::path pkg = lib().catalog.package;
  remove_asking();
  ASSERT_NE(dialog<QMessageBox>("prompt"), nullptr);
  window.reset();  // the box goes with its window: counted as cancel
  testing::settle();
  // The editor is gone, so the package is opened again from disk to see what was stored. The photo
  // keeps its id across the reopening.
  auto catalog = lib::open_or_create_catalog(pkg, lib::testing::kQuickOpen);
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(lib::testing::scalar(catalog->db(), "SELECT removed FROM photos WHERE id = " + std::to_string(ids[0])),
            "0");
}

// Replaces the two services behind the import chooser with recorders: `collected` gets the paths
// handed over by each confirmed chooser, `sheets` gets what would have opened the import sheet. No
// real import runs.
class ImportChooserTest : public TasksTest {
 protected:
  void SetUp() override {
    // Sorts by extension alone and does not look inside files or folders, so the short dummy
    // contents written below are enough. The chosen folder DCIM has no .CR2 extension and so
    // counts as a file to import.
    services.collect_import_files = [this](const std::vector<fs::path>& chosen) {
      collected.push_back(chosen);
      ImportFiles found;
      for (const fs::path& p : chosen) {
        if (p.extension() == ".CR2")
          ++found.raw_skipped;
        else
          found.files.push_back(p);
      }
      return found;
    };
    services.open_import_sheet = [this](Editor&, MainWindow&, ImportChoice choice) {
      sheets.push_back(std::move(choice));
    };
    // Has to come after the two callbacks are set, since the base builds the window from
    // `services`. The folder needs nothing from the window and can follow.
    TasksTest::SetUp();
    folder = dir.path() / "card";
    fs::create_directories(folder / "DCIM");
    lib::testing::write_file(folder / "a.jpg", "jpeg");
    lib::testing::write_file(folder / "b.CR2", "raw");
  }
  fs::path folder;
  std::vector<std::vector<fs::path>> collected;
  std::vector<ImportChoice> sheets;
};

TEST_F(ImportChooserTest, FilesAndFoldersAreChosenTogetherAndOpenTheSheet) {
  prefs.import_copy = true;
  choose_import_sources(*window);
  auto* chooser = dialog<QFileDialog>("import-chooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), "Choose photos or folders");
  // In this mode Qt's own dialog would step into a chosen folder instead of returning it. The
  // checks below hold the chooser to handing over DCIM beside a.jpg, in one call and in typed
  // order.
  EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
  choose(chooser, folder, {"a.jpg", "DCIM"});
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_EQ(collected[0], (std::vector<fs::path>{folder / "a.jpg", folder / "DCIM"}));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].chosen, collected[0]);
  EXPECT_TRUE(sheets[0].copy) << "the preference's starting choice";
}

// b.CR2 only raises raw_skipped and leaves the file list empty, so no sheet opens and the status
// says why. A cancelled chooser must not even reach the collector.
TEST_F(ImportChooserTest, NothingToImportSaysWhyAndCancellingSaysNothing) {
  choose_import_sources(*window);
  choose(dialog<QFileDialog>("import-chooser"), folder, {"b.CR2"});
  EXPECT_TRUE(sheets.empty());
  EXPECT_EQ(status_text(),
            "Only camera raw files there. Raw files cannot be opened yet; use the camera’s JPEG or HEIC copies.");

  services.collect_import_files = {};
  // Without this the raw file message would still be there, and the last check could not show that
  // cancelling stays silent.
  ui::components::clear_status();
  choose_import_sources(*window);
  QFileDialog* chooser = dialog<QFileDialog>("import-chooser");
  ASSERT_NE(chooser, nullptr);
  chooser->reject();
  testing::settle();
  // Still the single call from the first chooser.
  EXPECT_EQ(collected.size(), 1u);
  EXPECT_EQ(status_text(), "");
}

TEST_F(TasksTest, TheLibraryChooserHandsOverTheChosenFolder) {
  std::vector<std::pair<fs::path, bool>> chosen;
  // The window from SetUp was built without this callback, so it is dropped and a new one made. No
  // library is opened in the new window; the chooser has to work all the same.
  window.reset();
  services.library_folder_chosen = [&](Editor&, const fs::path& folder, bool fresh) {
    chosen.emplace_back(folder, fresh);
  };
  make_window(services);
  fs::create_directories(dir.path() / "Libraries");
  for (bool fresh : {true, false}) {
    choose_library_folder(*window, fresh);
    auto* chooser = dialog<QFileDialog>("library-chooser");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), fresh ? "Start a new library" : "Open another library");
    EXPECT_EQ(chooser->labelText(QFileDialog::Accept), chooser->windowTitle());
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    chooser->setDirectory(QString::fromStdString(dir.path().string()));
    // Selects the folder from its parent, so that it is the chosen entry and not merely the place
    // being shown.
    chooser->selectFile(QString::fromStdString((dir.path() / "Libraries").string()));
    confirm(chooser);
    testing::settle();
  }
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0], std::make_pair(dir.path() / "Libraries", true));
  EXPECT_EQ(chosen[1].second, false);
}

TEST_F(TasksTest, TheLibraryChooserStartsInPicturesElseAtHome) {
  // HOME comes back however the test ends.
  struct HomeBack {
    // Keeps an unset HOME apart from an empty one: with no old value the variable is removed
    // again, not set to "".
    std::optional<std::string> old;
    ~HomeBack() { old ? ::setenv("HOME", old->c_str(), 1) : ::unsetenv("HOME"); }
  } back{std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt};
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  // The pass without Pictures must come first, because the folder stays once it has been made.
  for (bool with_pictures : {false, true}) {
    if (with_pictures) fs::create_directories(home / "Pictures");
    for (bool fresh : {true, false}) {
      choose_library_folder(*window, fresh);
      auto* chooser = dialog<QFileDialog>("library-chooser");
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(fs::path(chooser->directory().absolutePath().toStdString()),
                with_pictures ? home / "Pictures" : home)
          << (fresh ? "new library" : "another library");
      chooser->reject();
      testing::settle();
    }
  }
}

TEST_F(TasksTest, TheAssistantHearsWhenNoExportFolderWasChosen) {
  std::vector<std::string> errors;
  std::vector<fs::path> exports;
  // Exactly one of the two callbacks may run for each chooser: `start` with the folder, or `fail`
  // with a text for the assistant.
  auto start = [&](Editor&, const fs::path& folder) { exports.push_back(folder); };
  auto fail = [&](std::string error) { errors.push_back(std::move(error)); };
  choose_ai_export_folder(*window, start, fail);
  auto* chooser = dialog<QFileDialog>("ai-export-chooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "Choose…");
  chooser->reject();
  testing::settle();
  EXPECT_EQ(errors, std::vector<std::string>{"The user did not choose a folder; nothing was exported."});

  choose_ai_export_folder(*window, start, fail);
  chooser = dialog<QFileDialog>("ai-export-chooser");
  chooser->setDirectory(QString::fromStdString(dir.path().string()));
  chooser->selectFile(QString::fromStdString((dir.path() / "photos").string()));
  confirm(chooser);
  testing::settle();
  EXPECT_EQ(exports, std::vector<fs::path>{dir.path() / "photos"});
  // The one error is from the cancelled chooser; a successful choice must not report a second.
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TasksTest, ThePdfChooserStartsWhereItIsToldWithTheSuggestedName) {
  std::vector<fs::path> prints;
  // The folder has to exist for the chooser to start in it.
  fs::create_directories(dir.path() / "Documents");
  choose_pdf_destination(*window, dir.path() / "Documents", "Trip.pdf",
                         [&](Editor&, const fs::path& file) { prints.push_back(file); });
  auto* chooser = dialog<QFileDialog>("pdf-chooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(fs::path(chooser->directory().absolutePath().toStdString()), dir.path() / "Documents");
  EXPECT_EQ(chooser->findChild<QLineEdit*>("fileNameEdit")->text(), "Trip.pdf");
  // Confirmed without typing, so the result must be the start folder joined with the suggested
  // name. No Trip.pdf exists there, so Qt has no reason to ask about overwriting.
  confirm(chooser);
  testing::settle();
  EXPECT_EQ(prints, std::vector<fs::path>{dir.path() / "Documents" / "Trip.pdf"});

  choose_pdf_destination(*window, dir.path(), "x.pdf", [&](Editor&, const fs::path& file) { prints.push_back(file); });
  dialog<QFileDialog>("pdf-chooser")->reject();
  testing::settle();
  EXPECT_EQ(prints.size(), 1u) << "cancelled: no print job";
}

// Ticks are off in the fixture, so each step happens when the test calls half_second_tick. The
// missing check finishes outside that call, which is why the flag is polled, while the time
// between checks is read from the test's clock.
TEST_F(TasksTest, TheTickFindsAMissingFileAndTheNavigatorGetsItsThumbnail) {
  half_second_tick(editor());
  ASSERT_TRUE(testing::wait_until([&] { return !editor().missing_check_running; }));
  EXPECT_TRUE(lib().missing.empty());

  fs::remove(lib().entries.front().path);
  // With the fixture's sort by name the front entry is the first photo made, Trip-p0.png. Its id
  // is kept for the comparison after the check.
  const std::int64_t gone = lib().entries.front().id;
  advance(30s);
  half_second_tick(editor());
  EXPECT_FALSE(editor().missing_check_running) << "the list did not change and a minute has not passed";
  // 30 s and 30 s make the full minute since the first check, so this tick starts another one even
  // though the list is unchanged.
  advance(30s);
  half_second_tick(editor());
  // Waits for the result as well as the flag.
  ASSERT_TRUE(testing::wait_until([&] { return !editor().missing_check_running && !lib().missing.empty(); }));
  EXPECT_EQ(lib().missing, std::set<std::int64_t>{gone});
  EXPECT_TRUE(lib().entries.front().missing);

  // The thumbnail the job makes reaches the photo area's navigator lookup.
  ASSERT_TRUE(testing::wait_until(
      [&] {
        half_second_tick(editor());
        advance(2s);
        // Excludes "unreadable" so that a failed thumbnail cannot end the wait. The last entry is
        // used because its file still exists.
        return !lib().entries.back().thumb.empty() && lib().entries.back().thumb != "unreadable";
      },
      20000ms));
  const lib::PhotoEntry& made = lib().entries.back();
  ThumbnailLookup navigator = cached_thumbnails(editor());
  // The first lookup may return null while the image is being fetched; repeating it until it
  // returns something is the way to use it.
  navigator(editor(), made.id);
  ASSERT_TRUE(testing::wait_until([&] { return navigator(editor(), made.id) != nullptr; }));
  const canvas::SharedImage thumbnail = navigator(editor(), made.id);
  // The photo is 120 by 80, so width to height is 3 to 2 at any scale: 120 * 2 = 80 * 3 = 240.
  EXPECT_EQ(thumbnail->width * 2, thumbnail->height * 3) << "the photo's own shape";
}

}  // namespace
}  // namespace photo_app::editor::window
