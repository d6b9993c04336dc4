/*
 * Runs import jobs on pictures made at test time and checks what they leave behind: the report,
 * the job's outcome, the catalog rows and, in copy mode, the files on disk. A test writes its
 * files into a card folder, runs the job on its own thread and then reads the rows back from the
 * library. Comment segments give equal pictures different content hashes, so a test decides which
 * files are duplicates. The kill test starts the import in child processes instead, because the
 * kill must not end the test itself.
 */
#include "photo_app/transfer/import_job.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

#include "photo_app/develop/output.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/previews/hash.h"
#include "photo_app/transfer/collect.h"
#include "photo_app/transfer/tests/fixture.h"
#include "shell/tests/support.h"

namespace photo_app::transfer {
namespace {

using namespace testing;
namespace lib = photo_app::library;

class ImportJob : public previews::testing::PreviewsLibrary {
 protected:
  fs::path card() const { return dir.path() / "card"; }

  fs::path add_file(const std::string& name, const std::string& comment, uint32_t width = 240, uint32_t height = 160) {
    const fs::path path = card() / name;
    write_bytes(path, with_comment(photo_jpeg(width, height), comment));
    return path;
  }

  // Runs one job to its end on the calling thread, with a fresh job and channel each time. Without
  // a destination the rows keep the paths of the source files; with one, the photos are copied
  // there first.
  ImportMessage import(const std::vector<fs::path>& files, std::optional<fs::path> destination = {},
                       unsigned workers = 0) {
    TestJob test;
    ImportJobInput input;
    input.package = package();
    input.files = files;
    input.destination = std::move(destination);
    input.workers = workers;
    // The input is moved into the job below, so the handle to its counter is taken first and read
    // once the run has returned.
    auto done = input.done;
    ImportMessage message = run_import_job(std::move(input), test.job, test.progress.sender);
    last_done = done->load();
    last_outcome = doc::jobs::job_outcome(test.job);
    return message;
  }

  // Every photo row as text, in id order, for comparing two libraries.
  static std::vector<std::string> rows(lib::sqlite::Connection& db) {
    // Paths and ids are part of the text, so two libraries match only when they took in the same
    // files in the same order. The thumb column is reduced to whether it is set.
    std::vector<std::string> out;
    auto stmt = db.prepare(
        "SELECT id, path, size, hash, width, height, format, taken, title, rating, label, flag, batch, "
        "thumb <> '' FROM photos ORDER BY id");
    for (;;) {
      auto row = stmt->step();
      if (!row || !*row) break;
      std::string line;
      for (int c = 0; c < 14; ++c) {
        auto t = (*row)->text(c);
        line += (t ? *t : std::to_string((*row)->integer(c).value_or(-1))) + "|";
      }
      out.push_back(line);
    }
    return out;
  }

  // Both values are set by import() alone; a test that calls run_import_job itself must look at
  // its own job.
  std::uint32_t last_done = 0;
  doc::jobs::JobOutcome last_outcome;
};

TEST_F(ImportJob, OutcomeOfAMixedCardIsTheSameWithOneWorkerOrMany) {
  const fs::path a = add_file("a.jpg", "a"), b = add_file("b.jpg", "b", 160, 240), c = add_file("c.jpg", "c");
  fs::copy_file(a, card() / "a copy.jpg");
  write_bytes(card() / "broken.jpg", imaging::Bytes(5000, 0x42));
  write_bytes(card() / "raw.NEF", imaging::Bytes(10, 1));
  const fs::path known = add_file("known.jpg", "known");
  // The library already holds known.jpg's content (from another path).
  add("/elsewhere/known.jpg", [&](lib::NewPhoto& p) { p.hash = previews::content_hash(known).value(); });

  const auto pixels = develop::quantize_output(develop::testing::generated_photo(90, 60), develop::kOutputSrgb, false);
  write_bytes(card() / "d.png", imaging::encode_image(pixels, imaging::ImageFormat::Png, {}).value());
  write_bytes(card() / "e.heic", imaging::encode_image(pixels, imaging::ImageFormat::Heif, {}).value());
  std::vector<fs::path> files = collect_import_files({card()}).files;
  files.push_back(card() / "raw.NEF");  // given directly, the job counts it
  files.push_back(card() / "gone.jpg");
  ImportMessage one = import(files, {}, 1);
  ASSERT_TRUE(one.report) << one.error;
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Done>(last_outcome));
  // Skipped, duplicate and failed files count as done too: 5 imported + 2 duplicates + 1 raw + 2
  // failures = 10.
  EXPECT_EQ(last_done, files.size());
  const ImportReport& r = *one.report;
  EXPECT_EQ(r.imported.size(), 5u);
  EXPECT_EQ(r.duplicates, 2u) << "the copy of a.jpg and the photo already in the library";
  EXPECT_EQ(r.raw_skipped, 1u);
  ASSERT_EQ(r.failures.size(), 2u);
  EXPECT_EQ(r.failures[0].first, (card() / "broken.jpg").string());
  EXPECT_NE(r.failures[0].second.find("the picture could not be read"), std::string::npos) << r.failures[0].second;
  EXPECT_EQ(r.failures[1], std::pair((card() / "gone.jpg").string(), std::string("the file could not be read: "
                                                                                  "No such file or directory")));
  const std::vector<std::string> sequential = rows(db());
  EXPECT_EQ(lib::testing::count(db(), "SELECT count(*) FROM imports"), 1);
  EXPECT_EQ(lib::testing::scalar(db(), "SELECT width || 'x' || height || ' ' || format FROM photos WHERE path = '" +
                                           b.string() + "'"),
            "160x240 jpeg");
  EXPECT_EQ(lib::testing::scalar(db(), "SELECT group_concat(format, ' ') FROM photos WHERE batch > 0"),
            "jpeg jpeg jpeg png heif");
  EXPECT_EQ(lib::testing::count(db(), "SELECT count(*) FROM photos WHERE thumb <> ''"), 5)
      << "each new photo has its first thumbnail";

  // The same card into a second library, on many workers.
  TempDir other;
  {
    // The block closes this catalog before the job opens the same package. The known photo is
    // inserted first here as well, so that the ids line up with those of the first library.
    auto made = lib::open_or_create_catalog(other.path() / "L.lumfold", lib::testing::kQuickOpen);
    ASSERT_TRUE(made.ok());
    lib::NewPhoto p = photo("/elsewhere/known.jpg");
    p.hash = previews::content_hash(known).value();
    ASSERT_TRUE(lib::insert_photo(*made, p).ok());
  }
  TestJob test;
  ImportJobInput input;
  input.package = other.path() / "L.lumfold";
  input.files = files;
  input.workers = 8;
  ImportMessage many = run_import_job(std::move(input), test.job, test.progress.sender);
  ASSERT_TRUE(many.report);
  EXPECT_EQ(many.report->imported, r.imported);
  EXPECT_EQ(many.report->failures, r.failures);
  EXPECT_EQ(many.report->duplicates, r.duplicates);
  EXPECT_EQ(many.report->raw_skipped, r.raw_skipped);
  auto catalog = lib::open_catalog(other.path() / "L.lumfold");
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(rows(catalog->db()), sequential);

  // Importing the card again finds only duplicates.
  ImportMessage again = import(files);
  ASSERT_TRUE(again.report);
  EXPECT_TRUE(again.report->imported.empty());
  // Seven of the ten files can be read as photos: a, its copy, b, c, known, d and e.
  EXPECT_EQ(again.report->duplicates, 7u);
  EXPECT_EQ(lib::testing::count(db(), "SELECT count(*) FROM imports"), 2) << "every run writes its row";
}

TEST_F(ImportJob, ManyCopiesOfOnePhotoInOneRun) {
  std::vector<fs::path> files;
  const fs::path first = add_file("0.jpg", "same");
  // Every third file from 3 to 39 gets its own content, 13 in all; the other 26 are byte copies of
  // 0.jpg.
  for (int i = 1; i < 40; ++i) {
    files.push_back(card() / (std::to_string(i) + ".jpg"));
    if (i % 3 == 0)
      add_file(files.back().filename().string(), "other " + std::to_string(i));
    else
      fs::copy_file(first, files.back());
  }
  // 0.jpg itself goes in eighth, so the list holds 40 files and 27 of them have the same content.
  // The first of these in the list is imported, whichever worker finishes first, and 26 are left
  // as duplicates.
  files.insert(files.begin() + 7, first);
  ImportMessage message = import(files, {}, 6);
  ASSERT_TRUE(message.report);
  EXPECT_EQ(message.report->imported.size(), 14u) << "13 others and the first copy";
  EXPECT_EQ(message.report->duplicates, 26u);
  EXPECT_EQ(lib::testing::scalar(db(), "SELECT path FROM photos ORDER BY id LIMIT 1"), (card() / "1.jpg").string());
}

TEST_F(ImportJob, SidecarValuesAndSettings) {
  const fs::path photo = add_file("IMG_0042.jpg", "x");
  imaging::SidecarInfo info;
  info.title = "Harbour";
  info.description = "Boats at dusk";
  info.keywords = {"sea", "boats"};
  info.rating = 4;
  info.label = 3;
  info.flag = lib::Flag::Pick;
  settings::Settings edit = settings::default_settings();
  edit.exposure = 1.5f;
  info.settings = edit;
  // The sidecar belongs to the photo by its name: same folder and stem, with the extension xmp.
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the import reads it.
  std::ofstream(card() / "IMG_0042.xmp") << imaging::build_xmp(info);
  ImportMessage message = import({photo});
  ASSERT_TRUE(message.report);
  ASSERT_EQ(message.report->imported.size(), 1u);
  auto row = lib::load_photo_row(catalog, message.report->imported[0]);
  ASSERT_TRUE(row.ok());
  EXPECT_EQ(row->meta.title, "Harbour");
  EXPECT_EQ(row->meta.caption, "Boats at dusk");
  EXPECT_EQ(row->meta.keywords, (std::vector<std::string>{"boats", "sea"}));
  EXPECT_EQ(row->meta.rating, 4);
  EXPECT_EQ(row->meta.label, lib::Label::Green);
  EXPECT_EQ(row->meta.flag, lib::Flag::Pick);
  EXPECT_FLOAT_EQ(row->meta.settings.exposure, 1.5f);
  // The thumb column holds a fingerprint of the settings the thumbnail was made with, so a match
  // means exposure 1.5 and not the defaults.
  EXPECT_EQ(row->thumb, previews::settings_fingerprint(row->meta.settings)) << "the thumbnail shows the edit";
}

TEST_F(ImportJob, CopiesGoIntoDatedFoldersUnderFreeNames) {
  const fs::path dated = add_file("IMG_0042.jpg", "one");
  ASSERT_EQ(run("exiftool -q -overwrite_original -DateTimeOriginal='2023:07:14 18:02:11' " + shell_quoted(dated)), "");
  const fs::path twin = card() / "more/IMG_0042.jpg";
  write_bytes(twin, with_comment(photo_jpeg(100, 80), "two"));
  ASSERT_EQ(run("exiftool -q -overwrite_original -DateTimeOriginal='2023:07:14 09:00:00' " + shell_quoted(twin)), "");
  const fs::path undated = add_file("scan.png.jpg", "three");
  // No capture date is written into this file, so its folder comes from the modification time, the
  // second of the two values.
  struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};  // 2020-09-13 in every time zone
  ASSERT_EQ(::utimensat(AT_FDCWD, undated.c_str(), times, 0), 0);

  const fs::path destination = dir.path() / "Pictures";
  const fs::path day = destination / "2023/2023-07-14";
  write_bytes(day / "IMG_0042.jpg", imaging::Bytes{1, 2, 3});  // someone else's file
  ImportMessage message = import({dated, twin, undated}, destination);
  ASSERT_TRUE(message.report);
  ASSERT_EQ(message.report->imported.size(), 3u) << (message.report->failures.empty() ? "" : message.report->failures[0].second);
  EXPECT_EQ(lib::testing::read_file(day / "IMG_0042.jpg"), std::string("\x01\x02\x03")) << "never overwritten";
  auto path_of = [&](std::int64_t id) { return lib::load_photo_row(catalog, id).value().path; };
  // Numbers follow the list and not the clock: dated was taken at 18:02 and twin at 09:00, yet
  // dated gets -2.
  EXPECT_EQ(path_of(message.report->imported[0]), (day / "IMG_0042-2.jpg").string());
  EXPECT_EQ(path_of(message.report->imported[1]), (day / "IMG_0042-3.jpg").string());
  EXPECT_EQ(path_of(message.report->imported[2]), (destination / "2020/2020-09-13/scan.png.jpg").string());
  EXPECT_EQ(lib::testing::read_file(day / "IMG_0042-2.jpg"), lib::testing::read_file(dated));
  // Size and hash are the source's.
  EXPECT_EQ(lib::load_photo_row(catalog, message.report->imported[0]).value().size, fs::file_size(dated));
}

TEST_F(ImportJob, ACopyWhoseRowCannotBeWrittenIsRemoved) {
  const fs::path photo = add_file("a.jpg", "a");
  ASSERT_EQ(run("exiftool -q -overwrite_original -DateTimeOriginal='2021:01:02 03:04:05' " + shell_quoted(photo)), "");
  // A destination whose name is not UTF-8 gives a path the catalog refuses.
  const fs::path destination = dir.path() / "bad\xff";
  ImportMessage message = import({photo}, destination);
  ASSERT_TRUE(message.report);
  ASSERT_EQ(message.report->failures.size(), 1u);
  EXPECT_TRUE(message.report->imported.empty());
  EXPECT_FALSE(fs::exists(destination / "2021/2021-01-02/a.jpg"));
  // is_empty throws when the folder does not exist, so this also shows that the dated folder
  // itself stays. No hidden temporary file may be left in it either.
  EXPECT_TRUE(fs::is_empty(destination / "2021/2021-01-02"));
}

TEST_F(ImportJob, ACopyKilledHalfWayLeavesNoPartOfAPhotoUnderARealName) {
  // Large files, so that kills find copies half written: trailing bytes that
  // the decoder passes over make them large.
  std::vector<fs::path> files;
  std::vector<std::string> wanted = {LF_IMPORT_COPY_CHILD, package().string(), (dir.path() / "Pictures").string()};
  for (int i = 0; i < 4; ++i) {
    imaging::Bytes bytes = with_comment(photo_jpeg(240, 160), "photo " + std::to_string(i));
    bytes.resize(bytes.size() + (16 << 20), std::uint8_t(i));
    files.push_back(card() / ("IMG_" + std::to_string(i) + ".jpg"));
    write_bytes(files.back(), bytes);
    wanted.push_back(files.back().string());
  }
  const fs::path destination = dir.path() / "Pictures";
  std::vector<char*> argv;
  // These pointers lead into the strings of wanted, so they are taken only after its last
  // push_back; a reallocation could leave them dangling. execv needs the null pointer at the end.
  for (std::string& arg : wanted) argv.push_back(arg.data());
  argv.push_back(nullptr);

  auto sources = [&] {
    std::set<std::string> bytes;
    for (const fs::path& file : files) bytes.insert(lib::testing::read_file(file));
    return bytes;
  }();
  // Every file under a name that is not hidden is a whole copy.
  auto expect_whole_copies = [&] {
    for (const fs::path& file : shell::testing::files_below(destination)) {
      if (file.filename().string().starts_with(".")) continue;
      EXPECT_TRUE(sources.contains(lib::testing::read_file(file))) << file << " holds part of a photo";
    }
  };

  int kills = 0;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Rounds pass 0, 3, 6 and 9 ms so that the kills fall at different points of the copying. They
    // share the package and the destination, so a later child starts with what earlier ones left.
    kills += shell::testing::kill_child_mid_write(
        [&] {
          ::execv(argv[0], argv.data());
          ::_exit(127);
        },
        destination, std::chrono::milliseconds(3 * round), std::chrono::seconds(60));
    expect_whole_copies();
  }
  EXPECT_GE(kills, 3) << "the kills came while photos were copied";

  // The next import into the same folders removes what the killed ones left.
  ImportMessage message = import(files, destination);
  ASSERT_TRUE(message.report);
  EXPECT_TRUE(message.report->failures.empty());
  // A killed run may have written rows for photos it had finished; those now count as duplicates,
  // so only the sum of both is fixed at 4.
  EXPECT_EQ(message.report->imported.size() + message.report->duplicates, files.size());
  expect_whole_copies();
  for (const fs::path& file : shell::testing::files_below(destination))
    EXPECT_FALSE(file.filename().string().starts_with(".")) << file << " was left by a killed import";
}

TEST_F(ImportJob, RunsThatEndEarly) {
  // An empty list still writes its imports row and ends done.
  ImportMessage empty = import({});
  ASSERT_TRUE(empty.report);
  EXPECT_TRUE(empty.report->imported.empty());
  EXPECT_EQ(lib::testing::count(db(), "SELECT count(*) FROM imports"), 1);

  TestJob cancelled;
  // Set before the run, so the job stops without an imports row: the count below is still the 1 of
  // the empty run.
  cancelled.job.cancelled = true;
  ImportJobInput input;
  input.package = package();
  input.files = {add_file("a.jpg", "a")};
  ImportMessage stopped = run_import_job(input, cancelled.job, cancelled.progress.sender);
  EXPECT_TRUE(stopped.cancelled());
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Cancelled>(doc::jobs::job_outcome(cancelled.job)));
  EXPECT_EQ(cancelled.progress.receiver.try_recv(), 1u) << "the job change is posted";
  EXPECT_EQ(lib::testing::count(db(), "SELECT count(*) FROM imports"), 1);

  TestJob missing;
  // An import opens a package and does not create one, so this path makes the job fail, with the
  // same text in the result and in the job's outcome.
  input.package = dir.path() / "Missing.lumfold";
  ImportMessage failed = run_import_job(input, missing.job, missing.progress.sender);
  EXPECT_FALSE(failed.report);
  EXPECT_FALSE(failed.error.empty());
  auto outcome = doc::jobs::job_outcome(missing.job);
  ASSERT_TRUE(std::holds_alternative<doc::jobs::Failed>(outcome));
  EXPECT_EQ(std::get<doc::jobs::Failed>(outcome).text, failed.error);
}

// The first four characters name the year folder and the first ten the day folder; each falls back
// to undated by itself when the text is too short for it. The last case has its tenth byte in the
// middle of a two-byte letter, so the day is given up while 2023 stays.
TEST(DatedFolder, Parts) {
  EXPECT_EQ(dated_folder("/p", "2023-07-14T18:02:11"), fs::path("/p/2023/2023-07-14"));
  EXPECT_EQ(dated_folder("/p", "202"), fs::path("/p/undated/undated"));
  EXPECT_EQ(dated_folder("/p", "2023-07"), fs::path("/p/2023/undated"));
  EXPECT_EQ(dated_folder("/p", "2023-07-1\xc3\xa9"), fs::path("/p/2023/undated")) << "a cut inside a character";
}

}  // namespace
}  // namespace photo_app::transfer
