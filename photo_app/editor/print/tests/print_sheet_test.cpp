/*
 * Checks printing from the sheet's state up to a real CUPS queue. The first tests use only the
 * state functions, the next drive the sheet's widgets with recording handlers, and the
 * finish_print tests put a fake in place of the print backend. The file chooser is run as a real
 * dialog, and the last test submits a PDF if the machine has a suitable queue. Tests that compare
 * texts set the language first, since the wording depends on it.
 */
#include "photo_app/editor/print/print_sheet.h"

#include <QFileDialog>
#include <QImage>
#include <QThread>
#include <cups/cups.h>

#include "photo_app/editor/print/finish_print.h"
#include "photo_app/editor/sheets/tests/sheet_fixture.h"
#include "photo_app/transfer/page_geometry.h"
#include "photo_app/transfer/print_document.h"
#include "photo_app/transfer/tests/fixture.h"
#include "shell/language.h"

namespace photo_app::editor::print {
namespace {

using namespace sheets::testing;
namespace fs = std::filesystem;

// Ids count from 1, so ids(3) is {1, 2, 3}.
std::vector<std::int64_t> ids(int n) {
  std::vector<std::int64_t> out;
  for (int i = 1; i <= n; ++i) out.push_back(i);
  return out;
}

// Leaves paper and margin at their defaults, so a test names only what it is about.
store::Layout layout(std::uint8_t per_page, bool fill = false, bool names = false) {
  store::Layout l;
  l.per_page = per_page;
  l.fill = fill;
  l.names = names;
  return l;
}

TEST(PrintSheetState, SummaryAndCutDownNote) {
  shell::set_language_index(0);
  struct Case {
    int selected;
    std::uint8_t per_page;
    const char* summary;
    const char* note;
  };
  // With 120 photos, one per page stops at 50 and brings the note, while four per page fits all of
  // them on 30 pages. Three photos at two per page need a second page that is only half used.
  const Case cases[] = {
      {0, 1, "Photos: 0, pages: 0", nullptr},
      {120, 1, "Photos: 50, pages: 50",
       "This print takes the first 50 of the 120 selected photos. Print the rest after it."},
      {120, 4, "Photos: 120, pages: 30", nullptr},
      {3, 2, "Photos: 3, pages: 2", nullptr},
  };
  for (const Case& c : cases) {
    const PrintSheetState state = open_print_state(ids(c.selected), layout(c.per_page));
    EXPECT_EQ(print_summary_text(state), c.summary);
    // A null note in the table stands for no note at all, which differs from an empty text.
    EXPECT_EQ(print_cut_down_text(state), c.note ? std::optional<std::string>(c.note) : std::nullopt);
    EXPECT_EQ(print_can_start(state), c.selected > 0);
  }
}

// Starts from a stored layout that breaks two limits, then feeds each setter values outside its
// range.
TEST(PrintSheetState, HandlersKeepTheLayoutInRange) {
  store::Layout stored;
  stored.margin_mm = 80;
  stored.per_page = 3;
  PrintSheetState state = open_print_state(ids(2), stored);
  EXPECT_EQ(state.layout.margin_mm, 50) << "a stored margin of 80 shows as 50";
  // 3 is not among the choices 1, 2 and 4 and comes back as 2.
  EXPECT_EQ(state.layout.per_page, 2);
  set_print_per_page(state, 2);
  EXPECT_EQ(state.layout.per_page, 4);
  set_print_per_page(state, 7);
  EXPECT_EQ(state.layout.per_page, 4) << "an index above 2 counts as 2";
  set_print_per_page(state, 0);
  EXPECT_EQ(state.layout.per_page, 1);
  set_print_paper(state, 1);
  EXPECT_EQ(state.layout.paper, store::Paper::Letter);
  // Starting from Letter shows that an unknown index really switches to A4 and does not just leave
  // the paper alone.
  set_print_paper(state, 5);
  EXPECT_EQ(state.layout.paper, store::Paper::A4);
  set_print_margin(state, -3);
  EXPECT_EQ(state.layout.margin_mm, 0);
  toggle_print_fill(state);
  toggle_print_names(state);
  EXPECT_TRUE(state.layout.fill && state.layout.names);
}

// Pairs a 3:2 thumbnail with a photo that has none, so one page covers both cases in fit and in
// fill mode.
TEST(PrintPreviewPage, FitFillAndNames) {
  std::vector<PreviewPhoto> photos = {{QImage(300, 200, QImage::Format_RGB32), "wide.jpg"},
                                      {QImage(), "not loaded.jpg"}};
  const PreviewPage fit = preview_page(layout(2), photos);
  EXPECT_NEAR(fit.page.height(), 300, 1e-9);
  // The longer side is 300, so the width follows from A4's proportions in points, about 212.1.
  EXPECT_NEAR(fit.page.width(), 300 * 595.276 / 841.89, 1e-9);
  ASSERT_EQ(fit.places.size(), 2u);
  EXPECT_LT(fit.places[0].place.bottom(), fit.places[1].place.top()) << "one above the other";
  ASSERT_TRUE(fit.places[0].image);
  // The photo is wider in proportion than its place, so fitting is limited by the width and leaves
  // room above and below.
  EXPECT_NEAR(fit.places[0].image->width(), fit.places[0].place.width(), 1e-9) << "fits the width";
  EXPECT_LE(fit.places[0].image->height(), fit.places[0].place.height());
  EXPECT_FALSE(fit.places[1].image) << "nothing for a photo without a thumbnail";
  EXPECT_FALSE(fit.places[0].name);

  const PreviewPage fill = preview_page(layout(2, true, true), photos);
  // With fill the limits swap: the height matches exactly and the width sticks out, to be clipped
  // when drawn.
  EXPECT_NEAR(fill.places[0].image->height(), fill.places[0].place.height(), 1e-9) << "covers the place";
  EXPECT_GT(fill.places[0].image->width(), fill.places[0].place.width());
  ASSERT_TRUE(fill.places[1].name) << "names are drawn also without a thumbnail";
  EXPECT_NEAR(fill.places[1].name->top(), fill.places[1].place.bottom() + 1, 1e-9);
}

// GoogleTest wants one fixture class per suite, so the widget tests get a name of their own apart
// from the plain TEST suites.
class PrintSheetWidget : public SheetTest {};

// Drives the sheet as a user would, by the object names of its controls, and reads the results
// from what the handlers recorded.
TEST_F(PrintSheetWidget, ButtonsPreviewAndChanges) {
  shell::set_language_index(0);
  std::vector<std::int64_t> printed, saved, previewed;
  store::Layout printed_layout;
  PrintSheetHandlers handlers;
  handlers.print = [&](std::vector<std::int64_t> i, store::Layout l) {
    printed = std::move(i);
    printed_layout = l;
  };
  handlers.save_pdf = [&](std::vector<std::int64_t> i, store::Layout) { saved = std::move(i); };
  // Records the ids of the latest request, which shows how many photos the sheet wants for its
  // first page.
  handlers.preview_photos = [&](const std::vector<std::int64_t>& i) {
    previewed = i;
    QImage thumb(240, 160, QImage::Format_RGB32);
    thumb.fill(QColor(40, 90, 160));
    std::vector<PreviewPhoto> out;
    for (std::int64_t id : i) out.push_back({thumb, "IMG_" + std::to_string(id) + ".jpg"});
    return out;
  };

  PrintSheet empty(open_print_state({}, {}), handlers);
  empty.show();
  EXPECT_TRUE(shown(empty, "print-hint"));
  EXPECT_TRUE(disabled(empty, "print-go"));
  EXPECT_TRUE(disabled(empty, "print-pdf"));
  EXPECT_EQ(label_text(empty, "print-summary"), "Photos: 0, pages: 0");
  // A click on the disabled button must not reach the print handler, so `printed` stays empty.
  click(empty, "print-go");
  EXPECT_TRUE(printed.empty());

  PrintSheet sheet(open_print_state({4, 5, 6}, layout(1)), handlers);
  sheet.show();
  EXPECT_FALSE(shown(sheet, "print-hint"));
  EXPECT_FALSE(shown(sheet, "print-cut-down"));
  // Three photos are selected, but at one per page only the first is requested.
  EXPECT_EQ(previewed, std::vector<std::int64_t>{4});
  // Index 1 is two per page. The new request proves that a change refreshes the preview, and the
  // summary goes from 3 pages to 2.
  choose(sheet, "print-per-page", 1);
  EXPECT_EQ(previewed, (std::vector<std::int64_t>{4, 5})) << "the first page's photos";
  EXPECT_EQ(label_text(sheet, "print-summary"), "Photos: 3, pages: 2");
  click(sheet, "print-names");
  click(sheet, "print-fill");
  // Slides past the end of the range; the state must stop at 50.
  slide(sheet, "print-margin", 60);
  EXPECT_EQ(sheet.state().layout.margin_mm, 50);
  choose(sheet, "print-paper", 1);
  save_picture(sheet, "print-sheet.png", {620, 420});
  click(sheet, "print-go");
  // The print handler gets the full selection, not just the photos of the previewed page.
  EXPECT_EQ(printed, (std::vector<std::int64_t>{4, 5, 6}));
  EXPECT_EQ(printed_layout.per_page, 2);
  EXPECT_TRUE(printed_layout.names && printed_layout.fill);
  EXPECT_EQ(printed_layout.paper, store::Paper::Letter);

  // Printing closes the first sheet, so the PDF button is tried on a new one. Its different id
  // can't be mistaken for an earlier result.
  PrintSheet again(open_print_state({9}, layout(1)), handlers);
  again.show();
  click(again, "print-pdf");
  EXPECT_EQ(saved, std::vector<std::int64_t>{9});
}

// Keeps the requests it gets and answers at once with a preset outcome, so the callback of
// finish_print has run by the time print() returns.
class FakeBackend : public PrintBackend {
 public:
  void print(QWidget*, const PrintRequest& request, std::function<void(PrintOutcome)> done) override {
    requests.push_back(request);
    done(outcome);
  }
  std::vector<PrintRequest> requests;
  PrintOutcome outcome = PrintOutcome::Sent;
};

// Gives each test its own editor and backend, with the language set before any status text is
// made.
class FinishPrint : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    shell::set_language_index(0);
    make_editor();
  }
  FakeBackend backend;
};

TEST_F(FinishPrint, MessagesAndTheBackend) {
  // Lists a job under the id that is finished next, so the empty list afterwards shows that a
  // failed print is removed too.
  editor->window_jobs.push_back({std::make_shared<doc::jobs::Job>("print", 2), JobKind::Print, false});
  finish_print(*editor, 2, transfer::PrintMessage{false, 0, 0}, "/tmp/x.pdf", PrintMode::Print, backend, nullptr);
  EXPECT_TRUE(editor->window_jobs.empty());
  EXPECT_EQ(host->last_status().text, "The print could not be prepared.");
  EXPECT_TRUE(host->last_status().keep);
  EXPECT_TRUE(backend.requests.empty());
  // No message at all, as when the job's thread ended without one, is reported like a failed
  // print. Job 3 was never listed, and removing it is harmless.
  finish_print(*editor, 3, std::nullopt, "/tmp/x.pdf", PrintMode::Save, backend, nullptr);
  EXPECT_EQ(host->last_status().text, "The print could not be prepared.");

  // Cleared so that the count below covers this call alone.
  host->statuses.clear();
  // Written with one unreadable photo: the warning comes first and the saved message second, so
  // the latter is the one left showing.
  finish_print(*editor, 4, transfer::PrintMessage{true, 2, 1}, dir.path() / "Photos.pdf", PrintMode::Save, backend,
               nullptr);
  ASSERT_EQ(host->statuses.size(), 2u);
  EXPECT_EQ(host->statuses[0].text, "Photos that could not be read: 1. Their places stay empty.");
  EXPECT_EQ(host->statuses[1].text, "The PDF is saved.");
  EXPECT_FALSE(host->statuses[1].keep);
  // The saved path is remembered, and its folder, which exists here, becomes the next starting
  // folder.
  EXPECT_EQ(editor->last_pdf_file, dir.path() / "Photos.pdf");
  EXPECT_EQ(pdf_start_folder(editor->last_pdf_file), dir.path());
  EXPECT_TRUE(backend.requests.empty());

  host->statuses.clear();
  finish_print(*editor, 5, transfer::PrintMessage{true, 1, 0}, "/run/user/0/Orvek-print-42.pdf", PrintMode::Print,
               backend, nullptr);
  ASSERT_EQ(backend.requests.size(), 1u);
  // The print's title is the PDF's file name without folder and extension.
  EXPECT_EQ(backend.requests[0].title, "Orvek-print-42");
  EXPECT_TRUE(host->statuses.empty()) << "a print sent shows nothing further";
  // The same call with another outcome; only now does a status follow the hand-over.
  backend.outcome = PrintOutcome::OpenedInViewer;
  finish_print(*editor, 6, transfer::PrintMessage{true, 1, 0}, "/run/user/0/Orvek-print-42.pdf", PrintMode::Print,
               backend, nullptr);
  EXPECT_EQ(host->last_status().text, "The pages are open in your PDF viewer. Print them from there.");
}

TEST(PdfTarget, StartFolderAndName) {
  shell::set_language_index(0);
  EXPECT_EQ(suggested_pdf_name(), "Photos.pdf");
  // The suggested name follows the language, including letters outside ASCII, while the ending
  // stays ".pdf".
  shell::set_language_index(4);
  EXPECT_EQ(suggested_pdf_name(), "Fotók.pdf");
  shell::set_language_index(0);
  const char* home = std::getenv("HOME");
  // A remembered folder that no longer exists is passed over in favour of HOME.
  EXPECT_EQ(pdf_start_folder(fs::path("/no/such/folder/a.pdf")), fs::path(home ? home : ""));
}

// Runs the chooser twice, once accepted and once cancelled, and counts the answers to catch a
// missing or repeated one.
TEST(PdfTarget, TheSaveChooserSuggestsItsNameAndAnswersOnce) {
  // Widgets need a running application object, and this test has no fixture to create it.
  widget_application();
  shell::set_language_index(0);
  library::testing::TempDir dir;
  QWidget window;
  std::vector<std::optional<fs::path>> answers;
  choose_pdf_file(window, dir.path(), [&](std::optional<fs::path> file) { answers.push_back(std::move(file)); });
  auto* dialog = window.findChild<QFileDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  ASSERT_EQ(dialog->selectedFiles().size(), 1);
  EXPECT_EQ(fs::path(dialog->selectedFiles()[0].toStdString()), dir.path() / "Photos.pdf");
  // QFileDialog narrows accept() to protected, so the call goes through the public one of QDialog;
  // being virtual, it still runs the file dialog's version.
  static_cast<QDialog*>(dialog)->accept();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], dir.path() / "Photos.pdf");

  // Deferred deletions normally wait for the event loop, which doesn't run here, so they are
  // delivered by hand. Otherwise the next findChild could return the old dialog.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<QFileDialog*>(), nullptr) << "the dialog is gone once answered";
  choose_pdf_file(window, dir.path(), [&](std::optional<fs::path> file) { answers.push_back(std::move(file)); });
  window.findChild<QFileDialog*>()->reject();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[1]) << "a cancelled chooser answers none";
}

// One single page and one range cover both spellings of a page range, and the default choice shows
// that the option is left out for every page.
TEST(CupsOptions, CopiesCollateAndPages) {
  PrintChoice choice;
  choice.copies = 3;
  choice.collate = false;
  choice.pages = {{1, 1}, {3, 5}};
  const auto options = cups_options(choice);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0], (std::pair<std::string, std::string>{"copies", "3"}));
  EXPECT_EQ(options[1], (std::pair<std::string, std::string>{"collate", "false"}));
  EXPECT_EQ(options[2], (std::pair<std::string, std::string>{"page-ranges", "1,3-5"}));
  EXPECT_EQ(cups_options(PrintChoice{}).size(), 2u) << "every page: no range";
}

// Only where the machine has a CUPS queue that prints into PDF files.
TEST(CupsQueue, APrintReachesThePdfQueue) {
  std::string queue;
  // If several queues match, the last one is used.
  for (const std::string& name : cups_printers())
    if (name.find("PDF") != std::string::npos || name.find("pdf") != std::string::npos) queue = name;
  if (queue.empty()) GTEST_SKIP() << "no CUPS PDF queue here";
  library::testing::TempDir dir;
  library::Photo photo;
  photo.path = (dir.path() / "a.jpg").string();
  photo.file_name = "a.jpg";
  photo.meta.settings = settings::default_settings();
  transfer::testing::write_bytes(photo.path, transfer::testing::photo_jpeg(120, 80));
  text_layout::FontContext fonts;
  doc::jobs::Job job("print", 1);
  // Builds a real one-page PDF from a small JPEG, so the queue gets a document it can process.
  auto document = transfer::write_print_pdf(layout(1, false, true), {photo}, fonts, {}, job);
  ASSERT_TRUE(document);
  const fs::path pdf = dir.path() / "Orvek-print-1.pdf";
  transfer::testing::write_bytes(pdf, document->bytes);
  PrintChoice choice;
  // Only the queue is set; copies, collation and pages keep their defaults.
  choice.printer = queue;
  const int id = submit_to_cups({pdf, "Orvek-print-1"}, choice);
  ASSERT_GT(id, 0);
  // The queue takes the job and finishes it.
  bool completed = false;
  // Asks up to 100 times with 100 ms between, so it gives up after about ten seconds instead of
  // hanging.
  for (int wait = 0; wait < 100 && !completed; ++wait) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users. CUPS also counts cancelled and aborted jobs among the
    // completed ones, which is why the state is compared below.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    for (int i = 0; i < count; ++i)
      if (jobs[i].id == id) completed = jobs[i].state == IPP_JSTATE_COMPLETED;
    cupsFreeJobs(count, jobs);
    if (!completed) QThread::msleep(100);
  }
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace photo_app::editor::print
