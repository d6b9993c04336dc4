/*
 * Follows import, export and print jobs from their start to their finishing step, and also checks
 * watch_job, the choice of the default library and the library a folder chooser leads to. Starting
 * a job adds a row to window_jobs. Its result comes back through the event loop to the host's
 * finishing step, after which the row is gone. The tests therefore look at the rows right after
 * the start and only then pump events until FinishingHost has recorded enough finishes.
 */
#include "photo_app/editor/jobs.h"

#include <cstdlib>

#include "photo_app/editor/default_library.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/job_watch.h"
#include "photo_app/editor/library_choice.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/previews/tests/fixture.h"
#include "photo_app/store/store.h"
#include "photo_app/transfer/export_job.h"
#include "photo_app/transfer/import_job.h"
#include "photo_app/transfer/print_job.h"
#include "shell/tests/support.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::EditorTest;

// Records what reached the finishing steps, and does their shared part.
class FinishingHost : public testing::RecordingHost {
 public:
  // One finishing step as the host saw it. Only imports fill raw; file holds the folder of an
  // export or the PDF of a print and stays empty for an import.
  struct Finished {
    JobKind kind;
    std::uint64_t id;
    bool had_result;
    std::uint64_t raw = 0;
    fs::path file;
  };
  void finish_import(Editor& editor, std::uint64_t id, const std::optional<transfer::ImportMessage>& message,
                     std::uint64_t raw) override {
    finished.push_back({JobKind::Import, id, message.has_value(), raw, {}});
    // A missing message or a message without a report counts as nothing imported.
    imported = message && message->report ? message->report->imported.size() : 0;
    EditorHost::finish_import(editor, id, message, raw);
  }
  void finish_export(Editor& editor, std::uint64_t id, const std::optional<transfer::ExportResult>& result,
                     const fs::path& folder, const ExportReply& reply) override {
    finished.push_back({JobKind::Export, id, result.has_value(), 0, folder});
    if (reply) ++replies;
    // The rows are read on both sides of the shared step. Taking id out of the earlier list must
    // shorten it, which proves the row was still there, and the rest must equal the later list,
    // which proves that the rows of other running jobs stay.
    const std::vector<std::uint64_t> before = row_ids(editor);
    EditorHost::finish_export(editor, id, result, folder, reply);
    std::vector<std::uint64_t> expected = before;
    std::erase(expected, id);
    EXPECT_NE(expected.size(), before.size()) << "its own row was there";
    EXPECT_EQ(row_ids(editor), expected) << "and only its own row goes";
  }
  static std::vector<std::uint64_t> row_ids(const Editor& editor) {
    std::vector<std::uint64_t> ids;
    for (const auto& row : editor.window_jobs) ids.push_back(row.job_id());
    return ids;
  }
  void finish_print(Editor& editor, std::uint64_t id, const std::optional<transfer::PrintMessage>& message,
                    const fs::path& pdf, int language, bool save_as_pdf) override {
    finished.push_back({JobKind::Print, id, message.has_value(), 0, pdf});
    print_language = language;
    print_saved = save_as_pdf;
    EditorHost::finish_print(editor, id, message, pdf, language, save_as_pdf);
  }

  std::vector<Finished> finished;
  std::size_t imported = 0;
  int replies = 0;
  // Starts at -1 so that language 0 can be told from no print having finished.
  int print_language = -1;
  bool print_saved = false;
};

class JobsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Swapped before open, because open makes the Editor and that is when the Editor receives its
    // host. The separate pointer keeps the derived type within reach of the tests.
    host = finishing;
    ids = add_photos(package(), 3);
    open(package());
  }
  // Here n counts the finishes since the test began, not since the last wait, so a later wait has
  // to ask for a higher number.
  bool wait_for_finishes(std::size_t n) {
    return testing::run_events_until([&] { return finishing->finished.size() >= n; }, std::chrono::seconds(30));
  }
  fs::path photos_folder(const std::string& name, int jpegs) {
    const fs::path folder = dir.path() / name;
    fs::create_directories(folder);
    // Widths of 64, 65, 66 and so on give each file a picture of its own.
    for (int i = 0; i < jpegs; ++i)
      previews::testing::write_bytes(folder / ("p" + std::to_string(i) + ".jpg"), previews::testing::photo_jpeg(64 + i, 48));
    return folder;
  }
  // Reads the store from disk, so a test can tell a saved change from one that is only in memory.
  std::string stored() { return shell::testing::read_file(data_dir / "photo.json"); }

  std::shared_ptr<FinishingHost> finishing = std::make_shared<FinishingHost>();
  std::vector<std::int64_t> ids;
};

TEST_F(JobsTest, NothingToImportSaysWhyAndStartsNothing) {
  const fs::path empty = photos_folder("empty", 0);
  const fs::path raw = photos_folder("raw", 0);
  // The content is no picture at all, so the extension alone makes these count as raw, in capitals
  // here and in small letters below.
  shell::testing::write_file(raw / "IMG_1.CR2", "raw");
  shell::testing::write_file(raw / "IMG_2.nef", "raw");

  EXPECT_FALSE(start_import_job(*editor, {empty}, std::nullopt));
  EXPECT_EQ(host->last_status().text, "No photos there that the app can open.");
  EXPECT_FALSE(host->last_status().keep);
  EXPECT_FALSE(start_import_job(*editor, {raw}, std::nullopt));
  EXPECT_EQ(host->last_status().text,
            "Only camera raw files there. Raw files cannot be opened yet; use the camera’s JPEG or HEIC copies.");
  EXPECT_TRUE(editor->window_jobs.empty());

  editor->library.reset();
  const std::size_t shown = host->statuses.size();
  // The folder does hold a JPEG, so only the missing library can be what stops this start.
  EXPECT_FALSE(start_import_job(*editor, {photos_folder("more", 1)}, std::nullopt)) << "no library: nothing";
  EXPECT_EQ(host->statuses.size(), shown) << "and nothing shown";
}

TEST_F(JobsTest, AnImportHasItsRowUntilItsFinishingStep) {
  const fs::path folder = photos_folder("card", 2);
  shell::testing::write_file(folder / "IMG_9.CR2", "raw");
  auto id = start_import_job(*editor, {folder}, std::nullopt);
  ASSERT_TRUE(id);
  ASSERT_EQ(editor->window_jobs.size(), 1u);
  EXPECT_EQ(editor->window_jobs[0].job_id(), *id);
  EXPECT_EQ(editor->window_jobs[0].kind, JobKind::Import);
  // The raw file is counted apart, so the total is 2 and not 3.
  EXPECT_EQ(editor->window_jobs[0].total, 2u);

  ASSERT_TRUE(wait_for_finishes(1));
  EXPECT_EQ(finishing->finished[0].id, *id);
  EXPECT_TRUE(finishing->finished[0].had_result);
  EXPECT_EQ(finishing->finished[0].raw, 1u) << "the raw files met when the files were gathered";
  EXPECT_EQ(finishing->imported, 2u);
  EXPECT_TRUE(editor->window_jobs.empty());
}

TEST_F(JobsTest, ImportThenRunsTheLastFollowUpForItsPhoto) {
  const fs::path samples = photos_folder("samples", 3);
  std::vector<std::string> calls;
  // import_then imports the folder the path lies in and remembers a single follow-up. No events
  // run between the two calls, so the second replaces the first before either import has reached
  // its finishing step.
  import_then(*editor, samples / "p0.jpg", [&](Editor&, const fs::path& path) { calls.push_back("first " + path.string()); });
  import_then(*editor, samples / "p2.jpg", [&](Editor& e, const fs::path& path) {
    EXPECT_TRUE(e.library.has_value());
    calls.push_back("second " + path.string());
  });
  ASSERT_TRUE(editor->pending_import);
  EXPECT_EQ(editor->pending_import->path, (samples / "p2.jpg").string());
  ASSERT_TRUE(wait_for_finishes(2));
  EXPECT_EQ(calls, (std::vector<std::string>{"second " + (samples / "p2.jpg").string()}))
      << "the first import's end leaves the follow-up to the second";
  EXPECT_FALSE(editor->pending_import);

  import_then(*editor, "p.jpg", [&](Editor&, const fs::path&) { calls.push_back("never"); });
  EXPECT_FALSE(editor->pending_import) << "a path without a folder imports nothing";
}

TEST_F(JobsTest, ExportsInARowGetTheirOwnRows) {
  const std::string before = stored();
  store::Options no_folder;
  // Makes these options differ from the stored ones, so that a save would show in the last check
  // of this block.
  no_folder.quality = 50;
  start_export_job(*editor, ids, no_folder);
  EXPECT_TRUE(editor->window_jobs.empty());
  EXPECT_EQ(stored(), before) << "not even the store is touched";
  EXPECT_NE(editor->store.export_options, no_folder);

  // A pending history step (an edit in the Edit workspace) goes to the
  // catalog before the job reads it.
  editor->workspace = Workspace::Edit;
  EditRequest edit = EditRequest::for_ids({ids[0]}, "Exposure", [](std::int64_t, library::PhotoMeta& meta) {
    meta.settings.exposure = 1.0f;
  });
  edit.merge_key = "exposure";
  apply_edit(*editor, std::move(edit));
  // In the Edit workspace the step is held back, so the row found after the start below can only
  // come from the export writing it out first.
  ASSERT_EQ(rows("SELECT count(*) FROM history"), 0);

  store::Options options;
  options.folder = dir.path() / "out";
  fs::create_directories(*options.folder);
  start_export_job(*editor, {ids[0]}, options);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1);
  start_export_job(*editor, {ids[1], ids[2]}, options, ExportReply([](auto) {}));
  // Results need the event loop, which has not run since the two starts, so both rows are still
  // there however quickly the work itself was done.
  ASSERT_EQ(editor->window_jobs.size(), 2u);
  const std::uint64_t first = editor->window_jobs[0].job_id();
  EXPECT_EQ(editor->window_jobs[1].job_id(), first + 1);
  EXPECT_EQ(editor->window_jobs[0].total, 1u);
  EXPECT_EQ(editor->window_jobs[1].total, 2u);
  EXPECT_EQ(editor->last_export_folder, options.folder);
  EXPECT_EQ(editor->store.export_options.folder, options.folder);
  EXPECT_NE(stored().find((dir.path() / "out").string()), std::string::npos) << "photo.json holds the options";

  ASSERT_TRUE(wait_for_finishes(2));
  EXPECT_TRUE(editor->window_jobs.empty());
  EXPECT_EQ(finishing->replies, 1) << "only the assistant's export had a reply slot";
  EXPECT_EQ(finishing->finished[0].file, dir.path() / "out");
}

TEST_F(JobsTest, PrintTotalsFollowTheCap) {
  // The same photo 120 times: the cap counts list entries, not distinct photos.
  std::vector<std::int64_t> many(120, ids[0]);
  const fs::path pdf = dir.path() / "out.pdf";
  // Each pair holds the photos per page and the cap. The total is the smaller of the cap and 120:
  // 3 per page gives 100, 0 and 1 give 50, and 4 has a cap of 200, so all 120 stay.
  for (auto [per_page, total] : {std::pair{3, 100u}, std::pair{0, 50u}, std::pair{1, 50u}, std::pair{4, 200u}}) {
    store::Layout layout;
    layout.per_page = static_cast<std::uint8_t>(per_page);
    start_print_job(*editor, many, layout, true, pdf);
    ASSERT_FALSE(editor->window_jobs.empty());
    EXPECT_EQ(editor->window_jobs.back().total, std::min<std::uint32_t>(120, total)) << per_page;
    EXPECT_EQ(editor->window_jobs.back().kind, JobKind::Print);
    // The cap does not alter the layout: the store keeps the number as it was given, even 0.
    EXPECT_EQ(editor->store.print.per_page, per_page);
    // Asks for one finish more than so far, so each print has ended before the next starts and
    // back() is the row of this round.
    ASSERT_TRUE(wait_for_finishes(finishing->finished.size() + 1));
  }
  EXPECT_TRUE(finishing->print_saved);
  EXPECT_EQ(finishing->finished.back().file, pdf);
  EXPECT_EQ(finishing->print_language, 0);
}

TEST_F(JobsTest, APrintToThePrinterGoesThroughTheUsersPrivateFile) {
  // Environment variables belong to the whole process, so the two changed below are put back when
  // the test ends.
  shell::testing::EnvironmentGuard saved{"XDG_RUNTIME_DIR", "TMPDIR"};
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  // With saving as PDF off, the path given here must play no part; the file name checked below
  // carries the process id instead.
  start_print_job(*editor, {ids[0]}, store::Layout{}, false, dir.path() / "ignored.pdf");
  ASSERT_TRUE(wait_for_finishes(1));
  const fs::path file = finishing->finished[0].file;
  EXPECT_EQ(file.filename(), "Orvek-Lumenfold-print-" + std::to_string(::getpid()) + ".pdf");
  EXPECT_NE(file.parent_path(), dir.path()) << "never straight in the shared temporary folder";
  EXPECT_FALSE(finishing->print_saved);
}

TEST_F(JobsTest, APdfWithoutADestinationOnlySavesTheLayoutAndTheHistory) {
  editor->workspace = Workspace::Edit;
  apply_edit(*editor, EditRequest::for_ids({ids[0]}, "Exposure", [](std::int64_t, library::PhotoMeta& meta) {
    meta.settings.exposure = 0.5f;
  }));
  store::Layout layout;
  layout.per_page = 2;
  layout.names = true;
  // Without a destination no job starts, yet the held-back history step is written and the layout
  // reaches photo.json.
  start_print_job(*editor, {ids[0]}, layout, true, std::nullopt);
  EXPECT_TRUE(editor->window_jobs.empty());
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1);
  EXPECT_NE(stored().find("\"per_page\": 2"), std::string::npos);

  // An empty photo list returns before the layout is stored, so the store still holds the one with
  // 2 per page.
  start_print_job(*editor, {}, store::Layout{}, true, dir.path() / "a.pdf");
  EXPECT_EQ(editor->store.print, layout) << "no photos: nothing at all";

  editor->library.reset();
  layout.per_page = 4;
  start_print_job(*editor, {ids[0]}, layout, true, dir.path() / "a.pdf");
  EXPECT_TRUE(editor->window_jobs.empty());
  EXPECT_NE(stored().find("\"per_page\": 4"), std::string::npos) << "without a library only the layout is saved";
}

TEST_F(JobsTest, AJobThatSendsNothingStillEndsItsWait) {
  int finished = 0;
  // Starts with a value so that the final nullopt must have come from the callback.
  std::optional<int> got = 5;
  {
    auto channel = shell::make_channel<int>(1);
    doc::jobs::SpawnedJob<int> spawned{std::make_shared<doc::jobs::Job>("export", 9), std::move(channel.receiver)};
    watch_job<int>(*editor, std::move(spawned), [&](Editor&, std::optional<int> value) {
      ++finished;
      got = value;
    });
    EXPECT_EQ(finished, 0);
    // Letting go of the sender on another thread ends the channel without a value, as a job that
    // fails to report would. The watch has to turn that into exactly one call with nullopt. The
    // join makes sure the sender is gone before events are pumped.
    std::thread([sender = std::move(channel.sender)]() mutable { sender.release(); }).join();
  }
  ASSERT_TRUE(testing::run_events_until([&] { return finished == 1; }));
  EXPECT_EQ(got, std::nullopt);

  // A result for an Editor that has gone is dropped.
  auto channel = shell::make_channel<int>(1);
  watch_job<int>(*editor, {std::make_shared<doc::jobs::Job>("export", 10), std::move(channel.receiver)},
                 [&](Editor&, std::optional<int>) { ++finished; });
  // The Editor goes while the watch is still waiting. The value sent afterwards finds no Editor to
  // act on, so the callback must not run and finished stays at 1.
  editor.reset();
  channel.sender.send(1);
  testing::run_queued_events();
  EXPECT_EQ(finished, 1);
}

class DefaultLibraryTest : public EditorTest {
 protected:
  // A member rather than a local, so both variables are put back even when an ASSERT leaves a test
  // early.
  shell::testing::EnvironmentGuard saved{"HOME", "USERPROFILE"};
};

TEST_F(DefaultLibraryTest, TheFolderOfTheDefaultLibrary) {
  const fs::path home = dir.path() / "home";
  const fs::path profile = dir.path() / "profile";
  fs::create_directories(home / "Pictures");
  fs::create_directories(profile / "Pictures");
  const fs::path data = dir.path() / "data";
  // A HOME that is set settles the matter: USERPROFILE is looked at only when HOME is null. The
  // data folder is the fallback for both, and without one there is no answer.
  EXPECT_EQ(default_library_folder(home.c_str(), profile.c_str(), data), home / "Pictures");
  EXPECT_EQ(default_library_folder(nullptr, profile.c_str(), data), profile / "Pictures");
  EXPECT_EQ(default_library_folder(nullptr, nullptr, data), data);
  EXPECT_EQ(default_library_folder(data.c_str(), profile.c_str(), data), data)
      << "HOME without Pictures: the data folder, not USERPROFILE and not a new folder";
  EXPECT_FALSE(fs::exists(data / "Pictures"));
  EXPECT_EQ(default_library_folder(nullptr, nullptr, std::nullopt), std::nullopt);
}

TEST_F(DefaultLibraryTest, OpenTheLastLibraryElseTheDefaultOne) {
  add_photos(package("Last"), 1);
  make_editor();
  const fs::path home = dir.path() / "home";
  fs::create_directories(home / "Pictures");
  ::setenv("HOME", home.c_str(), 1);

  editor->store.library = package("Last");
  ASSERT_TRUE(ensure_library_open(*editor));
  EXPECT_EQ(editor->library->catalog.package, package("Last"));
  // An unchanged serial shows that the second call did not open the package again.
  const auto serial = editor->library_serial();
  ASSERT_TRUE(ensure_library_open(*editor));
  EXPECT_EQ(editor->library_serial(), serial) << "an open library is left as it is";

  // The start screen lets go of the open library. Without this step the next call would keep that
  // library and would not notice that its package is gone, so the fallback to the folder under
  // HOME would go untested.
  show_start_screen(*editor);
  fs::remove_all(package("Last"));
  ASSERT_TRUE(ensure_library_open(*editor));
  EXPECT_EQ(editor->library->catalog.package, home / "Pictures" / "Orvek Lumenfold.lumfold");
  EXPECT_TRUE(fs::is_directory(home / "Pictures" / "Orvek Lumenfold.lumfold")) << "made when missing";
}

TEST(LibraryChoice, TheLibraryAChosenFolderOpens) {
  library::testing::TempDir dir;
  const fs::path folder = dir.path();
  const std::string_view name = "Orvek Lumenfold";
  EXPECT_EQ(library_choice_target(folder, LibraryChoice::New, name), folder / "Orvek Lumenfold.lumfold");
  fs::create_directories(folder / "Orvek Lumenfold.lumfold");
  // A plain file takes a name just as a package folder does. With the bare name and number 2 both
  // in use, the next new library gets number 3.
  shell::testing::write_file(folder / "Orvek Lumenfold 2.lumfold", "anything counts");
  EXPECT_EQ(library_choice_target(folder, LibraryChoice::New, name), folder / "Orvek Lumenfold 3.lumfold");
  EXPECT_EQ(library_choice_target(folder.string() + "/", LibraryChoice::New, name),
            folder / "Orvek Lumenfold 3.lumfold");

  // Opening an ordinary folder leads to the package of the default name inside it, whether or not
  // that exists yet. Only a path that itself ends in .lumfold is taken as the package.
  EXPECT_EQ(library_choice_target(folder, LibraryChoice::Open, name), folder / "Orvek Lumenfold.lumfold");
  EXPECT_EQ(library_choice_target(folder / "Trip.lumfold", LibraryChoice::Open, name), folder / "Trip.lumfold");
  EXPECT_EQ(library_choice_target(folder / "Trip.LUMFOLD", LibraryChoice::Open, name),
            folder / "Trip.LUMFOLD" / "Orvek Lumenfold.lumfold")
      << "another letter case is an ordinary folder";
  // A name that is nothing but .lumfold has no extension in the sense of std::filesystem, since
  // the leading dot belongs to the stem, so it counts as an ordinary folder.
  EXPECT_EQ(library_choice_target(folder / ".lumfold", LibraryChoice::Open, name),
            folder / ".lumfold" / "Orvek Lumenfold.lumfold");
  EXPECT_EQ(library_choice_target(folder / "Trip.lumfold", LibraryChoice::New, name),
            folder / "Trip.lumfold" / "Orvek Lumenfold.lumfold")
      << "a new library is always made inside the chosen folder";
}

TEST_F(JobsTest, ACancelledChooserChangesNothing) {
  const auto serial = editor->library_serial();
  await_library_choice(editor.get(), std::nullopt, LibraryChoice::New);
  EXPECT_EQ(editor->library_serial(), serial);
  // The folder already holds the package from SetUp, but under another name, so the new library
  // gets the default name without a number.
  await_library_choice(editor.get(), dir.path(), LibraryChoice::New);
  ASSERT_TRUE(editor->library);
  EXPECT_EQ(editor->library->catalog.package, dir.path() / "Orvek Lumenfold.lumfold");
}

}  // namespace
}  // namespace photo_app::editor
