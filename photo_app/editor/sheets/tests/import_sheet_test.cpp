/*
 * Checks the import sheet from its texts and buttons to what the editor shows once an import job
 * has ended. The sheet tests use handlers that answer at once, so no real folder chooser opens.
 * The FinishImport tests write small JPEG files, run the import job directly in the test and pass
 * its message to finish_import, then look at the status line, the source, the selection and the
 * albums. The language index is shared by the whole program, so tests that compare texts set it
 * first.
 */
#include "photo_app/editor/sheets/import_sheet.h"

#include <QLabel>

#include "photo_app/editor/sheets/import_report.h"
#include "photo_app/editor/sheets/tests/sheet_fixture.h"
#include "photo_app/library/albums.h"
#include "photo_app/previews/tests/fixture.h"
#include "photo_app/transfer/collect.h"
#include "photo_app/transfer/tests/fixture.h"
#include "shell/language.h"

namespace photo_app::editor::sheets {
namespace {

using namespace testing;
namespace fs = std::filesystem;
namespace lib = photo_app::library;

// Records what the sheet passed to its start handler. The count tells a sheet that never started
// from one that started with empty values, and would also show a second start.
struct Started {
  std::vector<fs::path> paths;
  std::optional<fs::path> folder;
  bool copy = false;
  int count = 0;
};

TEST(ImportSheetTexts, CountLine) {
  shell::set_language_index(0);
  EXPECT_EQ(import_count_line(12, 0), "Photos found: 12");
  EXPECT_EQ(import_count_line(3, 1), "Photos found: 3 1 camera raw file skipped.");
  EXPECT_EQ(import_count_line(3, 2), "Photos found: 3 2 camera raw files skipped.");
  // Counts stop at the largest 32-bit value instead of wrapping; 5000000000 would otherwise come
  // out as 705032704.
  EXPECT_EQ(import_count_line(5000000000ull, 0), "Photos found: 4294967295");
}

class ImportSheetWidget : public SheetTest {};

// Walks one sheet through copy mode without a folder, with a folder, after a cancelled chooser,
// and finally through leaving the photos in place. The steps build on each other: the cancelled
// chooser only proves something because a folder was chosen before it.
TEST_F(ImportSheetWidget, CopyModeNeedsAFolder) {
  Started started;
  std::optional<fs::path> offered = fs::path("/home/anna/Pictures");
  ImportSheetHandlers handlers;
  handlers.start = [&](std::vector<fs::path> paths, std::optional<fs::path> folder, bool copy) {
    started = {std::move(paths), std::move(folder), copy, started.count + 1};
  };
  // Answers immediately with the current value of offered, which is captured by reference.
  // Resetting offered later therefore makes the next click act like a cancelled chooser.
  handlers.choose_folder = [&](QWidget&, std::function<void(std::optional<fs::path>)> done) { done(offered); };
  ImportSheet sheet({{"/card"}, std::nullopt, 7, 1, true}, handlers);
  sheet.show();
  EXPECT_TRUE(disabled(sheet, "import-go"));
  EXPECT_TRUE(shown(sheet, "import-folder"));
  EXPECT_EQ(label_text(sheet, "import-folder-path"), "No folder chosen");
  // Clicks the disabled button on purpose: looking disabled is not enough, the click must not
  // reach the start handler either.
  click(sheet, "import-go");
  EXPECT_EQ(started.count, 0);

  click(sheet, "import-folder");
  save_picture(sheet, "import-sheet.png", {480, 300});
  EXPECT_FALSE(disabled(sheet, "import-go"));
  EXPECT_EQ(label_text(sheet, "import-folder-path"), "/home/anna/Pictures");
  offered.reset();  // a cancelled chooser keeps the folder
  click(sheet, "import-folder");
  EXPECT_EQ(sheet.state().folder, fs::path("/home/anna/Pictures"));

  // Index 0 leaves the photos where they are, so the folder button disappears and the import may
  // start.
  choose(sheet, "import-mode", 0);
  EXPECT_FALSE(shown(sheet, "import-folder"));
  EXPECT_EQ(chosen(sheet, "import-mode"), 0u);
  click(sheet, "import-go");
  ASSERT_EQ(started.count, 1);
  EXPECT_EQ(started.paths, std::vector<fs::path>{"/card"});
  EXPECT_FALSE(started.folder) << "leaving the photos where they are passes no folder";
  EXPECT_FALSE(started.copy);
}

TEST_F(ImportSheetWidget, StoringTheChoice) {
  make_editor();
  store_import_choice(*editor, fs::path("/media/card-copies"), true);
  EXPECT_EQ(editor->store.import_folder, fs::path("/media/card-copies"));
  // Looks into the file on disk as well, since the value in memory alone would not show that the
  // choice was saved.
  EXPECT_NE(library::testing::read_file(data_dir / "photo.json").find("/media/card-copies"), std::string::npos);
}

// Opens an editor on a library that already holds one photo, so the tests can tell newly imported
// photos from the whole library. Files to import go into a card folder beside it.
class FinishImport : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    shell::set_language_index(0);
    add_photos(package(), 1);
    open(package());
  }
  fs::path card() const { return dir.path() / "card"; }
  // Writes the same 64 by 48 picture each time; the comment inside the JPEG makes the bytes
  // differ. Files with different comments count as separate photos, while a plain copy of a file
  // counts as a duplicate.
  fs::path add_file(const std::string& name, const std::string& comment) {
    const fs::path path = card() / name;
    transfer::testing::write_bytes(path, transfer::testing::with_comment(transfer::testing::photo_jpeg(64, 48), comment));
    return path;
  }
  // Runs the job to its end in the calling thread and writes into the library the editor has open.
  // The editor learns of the result only when the returned message goes to finish_import.
  transfer::ImportMessage import(const std::vector<fs::path>& files) {
    transfer::testing::TestJob job;
    transfer::ImportJobInput input;
    input.package = package();
    input.files = files;
    return transfer::run_import_job(std::move(input), job.job, job.progress.sender);
  }
  // Gives finish_import a running job to take off the window's list; the id must be the one passed
  // to finish_import.
  void add_window_job(std::uint64_t id) {
    editor->window_jobs.push_back({std::make_shared<doc::jobs::Job>("import", id), JobKind::Import, false});
  }
};

TEST_F(FinishImport, ReportToStatusAndTheLastImport) {
  const fs::path a = add_file("a.jpg", "a");
  add_file("b.jpg", "b");
  add_file("c.jpg", "c");
  // Two exact copies of a.jpg make the two duplicates of the report.
  fs::copy_file(a, card() / "a2.jpg");
  fs::copy_file(a, card() / "a3.jpg");
  transfer::testing::write_bytes(card() / "bad.jpg", imaging::Bytes(100, 7));
  transfer::testing::write_bytes(card() / "x.CR2", imaging::Bytes(10, 7));
  // Seven files lie on the card. The CR2 file is counted here as skipped and never reaches the
  // job, so six files go in: three are imported, two are duplicates and one cannot be read.
  const transfer::ImportFiles files = transfer::collect_import_files({card()});
  add_window_job(7);
  transfer::ImportMessage message = import(files.files);
  finish_import(*editor, 7, message, files.raw_skipped);
  EXPECT_TRUE(editor->window_jobs.empty());
  ASSERT_FALSE(host->statuses.empty());
  EXPECT_EQ(host->last_status().text,
            "3 photos imported. 2 were already in the library. 1 camera raw file skipped. 1 could not be read.");
  EXPECT_TRUE(host->last_status().keep) << "failures keep the message";
  EXPECT_TRUE(std::holds_alternative<lib::Source::LastImport>(lib().source.kind));
  EXPECT_EQ(listed().size(), 3u);
  // Three photos are listed but just the first imported one is selected and made current.
  ASSERT_EQ(lib().selected.size(), 1u);
  EXPECT_EQ(lib().selected[0], message.report->imported[0]);
  EXPECT_EQ(lib().current, message.report->imported[0]);
  EXPECT_EQ(learning->learn_steps, std::vector<std::string>{"import"});

  // Everything again: duplicates only, the source stays.
  lib().source = lib::Source{lib::Source::AllPhotos{}};
  // The same six files now give five duplicates and one unreadable file. With nothing imported,
  // one sentence replaces the counts of imported and duplicate photos, but the failure is still
  // told.
  finish_import(*editor, 8, import(files.files), 0);
  EXPECT_EQ(host->last_status().text, "No new photos: they are all in the library already. 1 could not be read.");
  EXPECT_TRUE(std::holds_alternative<lib::Source::AllPhotos>(lib().source.kind));

  // One new photo: singular, and the message clears itself.
  finish_import(*editor, 9, import({add_file("d.jpg", "d")}), 0);
  EXPECT_EQ(host->last_status().text, "1 photo imported.");
  EXPECT_FALSE(host->last_status().keep);
}

TEST_F(FinishImport, FailedJobsAndOtherLanguages) {
  finish_import(*editor, 3, transfer::ImportMessage{std::nullopt, "the catalog is locked"}, 0);
  EXPECT_EQ(host->last_status().text, "The library could not be opened: the catalog is locked");
  EXPECT_TRUE(host->last_status().keep);
  // No message at all stands for a job that ended without reporting; it gets a fixed reason in
  // place of the job's own error text.
  finish_import(*editor, 4, std::nullopt, 0);
  EXPECT_EQ(host->last_status().text, "The library could not be opened: the job ended without a result");

  shell::set_language_index(5);  // Slovak: 2 to 4 take their own form
  transfer::ImportReport report;
  report.imported = {1, 2, 3};
  report.duplicates = 5;
  // Each sentence picks its form by its own number: 3 takes the Slovak form for small numbers, 5
  // the general one.
  EXPECT_EQ(import_status_text(report, 0), "3 fotografie importované. 5 už bolo v knižnici.");
  // The index outlives this test, so English is put back for those that follow.
  shell::set_language_index(0);
}

TEST_F(FinishImport, SamplePhotosGoIntoTheirAlbumAndOpenInEdit) {
  const fs::path lake = add_file("lake.jpg", "lake");
  add_file("city.jpg", "city");
  int follow_ups = 0;
  auto job = std::make_shared<doc::jobs::Job>("import", 11);
  // The pending import names the photo to open, the job it waits for and a follow-up. Job id 11
  // has to match the id given to finish_import below, or the pending import would stay untouched.
  editor->pending_import = PendingImport{lake.string(), job, [&](Editor&) { ++follow_ups; }};
  // Only lake.jpg is imported although city.jpg lies in the same folder, so the album can hold one
  // photo at first.
  transfer::ImportMessage message = import({lake});
  finish_import(*editor, 11, message, 0);
  EXPECT_FALSE(editor->pending_import);
  EXPECT_EQ(follow_ups, 1);
  EXPECT_EQ(editor->workspace, Workspace::Edit);
  auto albums = lib::list_albums(lib().catalog);
  ASSERT_TRUE(albums.ok());
  ASSERT_EQ(albums->size(), 1u);
  EXPECT_EQ((*albums)[0].name, "Summer in Quebec");
  EXPECT_EQ(lib().current, message.report->imported[0]);
  EXPECT_EQ(listed().size(), 1u) << "city.jpg is not in the library";

  // Opening the sample again: duplicates, the same album, the other photo too.
  import({card() / "city.jpg"});
  // The follow-up is empty this time, and finishing must cope with that. The job reports lake.jpg
  // as a duplicate only, so the second photo listed afterwards cannot come from its report.
  editor->pending_import = PendingImport{lake.string(), std::make_shared<doc::jobs::Job>("import", 12), {}};
  finish_import(*editor, 12, import({lake}), 0);
  albums = lib::list_albums(lib().catalog);
  EXPECT_EQ(albums->size(), 1u) << "no second album";
  EXPECT_EQ(listed().size(), 2u);

  // A pending import of another job waits.
  editor->pending_import = PendingImport{lake.string(), std::make_shared<doc::jobs::Job>("import", 99), {}};
  // Job 13 ends while the pending import waits for job 99, so it must still be there afterwards.
  finish_import(*editor, 13, import({}), 0);
  EXPECT_TRUE(editor->pending_import);
}

}  // namespace
}  // namespace photo_app::editor::sheets
