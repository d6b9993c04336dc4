/*
 * Generates small JPEGs, enters them in a test library and prints them, then examines the PDF both
 * as raw bytes and through qpdf, pdfinfo, pdfimages and pdftotext. Most cases go from photo_row
 * through write to text or save; the job case runs the whole print job against the library package
 * instead. The fixture's job and its list of handled counts are shared by the write calls of one
 * test, so a cancelled job stays cancelled for later calls. Object numbers, operators and line
 * breaks are matched literally, which ties these tests to the exact layout of the PDF text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "photo_app/transfer/print_document.h"
#include "photo_app/transfer/print_job.h"
#include "photo_app/transfer/tests/fixture.h"

namespace photo_app::transfer {
namespace {

using namespace testing;
namespace lib = photo_app::library;

class Print : public previews::testing::PreviewsLibrary {
 protected:
  // A width of 0 writes no file but still adds the row, which is how a test gets a photo that is
  // listed yet cannot be read. The row is loaded back from the catalog, so the print code receives
  // it as the library returns it.
  lib::Photo photo_row(const std::string& name, uint32_t width, uint32_t height, const std::string& title = "") {
    const fs::path path = photos() / name;
    if (width) write_bytes(path, photo_jpeg(width, height));
    const std::int64_t id = add(path.string(), [&](lib::NewPhoto& p) {
      p.width = width;
      p.height = height;
      p.meta.title = title;
    });
    return lib::load_photo_row(catalog, id).value();
  }

  static store::Layout layout(std::uint8_t per_page, bool fill = false, bool names = false) {
    store::Layout l;
    l.per_page = per_page;
    l.fill = fill;
    l.names = names;
    return l;
  }

  // The list is cleared first, so after several calls in one test it holds the counts of the last
  // one. The result is empty when the job was cancelled.
  std::optional<PrintDocument> write(const store::Layout& l, const std::vector<lib::Photo>& photos) {
    handled.clear();
    return write_print_pdf(l, photos, fonts, [&](std::uint32_t n) { handled.push_back(n); }, job.job);
  }

  fs::path save(const PrintDocument& document, const std::string& name = "p.pdf") {
    const fs::path file = dir.path() / name;
    write_bytes(file, document.bytes);
    return file;
  }

  // Built from iterators rather than a C string, so zero bytes inside the image streams do not cut
  // the text short.
  static std::string text(const PrintDocument& d) { return std::string(d.bytes.begin(), d.bytes.end()); }

  text_layout::FontContext fonts;
  TestJob job;
  std::vector<std::uint32_t> handled;
};

TEST_F(Print, PagesImagesAndTheirChecks) {
  std::vector<lib::Photo> photos = {photo_row("a.jpg", 300, 200), photo_row("b.jpg", 200, 300),
                                    photo_row("c.jpg", 240, 240)};
  // Three photos at two a page need two pages, the second half empty.
  auto document = write(layout(2), photos);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->pages, 2u);
  EXPECT_EQ(document->unreadable, 0u);
  EXPECT_EQ(handled, (std::vector<std::uint32_t>{1, 2, 3}));
  const fs::path file = save(*document);
  EXPECT_NE(run("qpdf --check " + shell_quoted(file)).find("No syntax or stream encoding errors"), std::string::npos);
  const std::string info = run("pdfinfo " + shell_quoted(file));
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("PDF version:     1.7"), std::string::npos) << info;
  const std::string images = run("pdfimages -list " + shell_quoted(file));
  // pdfimages prints two heading lines and then one line per image, so three photos give five line
  // ends.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2 + 3) << images;
  EXPECT_NE(images.find("jpeg"), std::string::npos);
  // A photo is rendered at most at twice its own size.
  EXPECT_NE(images.find(" 600   400"), std::string::npos) << images;
  // Fixed object order: images, then the page's content and the page; tree and catalog last.
  const std::string t = text(*document);
  // With two images on page one the numbers are: 1 catalog, 2 page tree, 3 and 4 images, 5 page, 6
  // its content. Page two follows with 7 image, 8 page, 9 content. Numbers are therefore assigned
  // in another order than the objects are written.
  EXPECT_LT(t.find("3 0 obj"), t.find("4 0 obj"));
  EXPECT_LT(t.find("6 0 obj"), t.find("5 0 obj")) << "the content stream comes before its page";
  EXPECT_LT(t.find("5 0 obj"), t.find("7 0 obj"));
  EXPECT_LT(t.find("9 0 obj"), t.find("2 0 obj"));
  EXPECT_LT(t.find("2 0 obj"), t.find("1 0 obj"));
  EXPECT_NE(t.find("/Kids [5 0 R 8 0 R]"), std::string::npos);
  EXPECT_EQ(t.find("/Info"), std::string::npos);
}

TEST_F(Print, FitFillAndClipping) {
  std::vector<lib::Photo> photos = {photo_row("wide.jpg", 300, 150)};
  const std::vector<Cell> cells = print_cells(layout(1));
  const Cell cell = cells[0];
  const double page_height = 841.89;
  // Prints the one photo and returns the six numbers of its image matrix, having checked that the
  // clip rectangle is the whole cell. A PDF image is a unit square, so entries 0 and 3 are its
  // printed width and height and entries 4 and 5 its lower left corner.
  auto placement = [&](bool fill) {
    auto document = write(layout(1, fill), photos);
    const std::string t = text(*document);
    std::smatch m;
    // The match keeps iterators into the searched string, so that string has to be a named local
    // that outlives it.
    EXPECT_TRUE(std::regex_search(t, m, std::regex("q\n([-0-9. ]+) re\nW n\n([-0-9. ]+) cm\n/Im0 Do\nQ")));
    std::istringstream rect(m[1].str()), cm(m[2].str());
    std::array<double, 4> r;
    std::array<double, 6> c;
    for (double& v : r) rect >> v;
    for (double& v : c) cm >> v;
    EXPECT_NEAR(r[0], cell.left, 1e-3);
    // Cells measure y downwards from the top of the page and PDF measures it upwards, so the
    // cell's bottom edge becomes the rectangle's origin.
    EXPECT_NEAR(r[1], page_height - cell.bottom, 1e-3);
    EXPECT_NEAR(r[2], cell.width(), 1e-3);
    EXPECT_NEAR(r[3], cell.height(), 1e-3);
    return c;
  };
  const auto fit = placement(false);
  EXPECT_NEAR(fit[0], cell.width(), 1e-3) << "a landscape photo in a portrait cell touches left and right";
  // The photo is 300 by 150, so its height is half of whatever width it gets.
  EXPECT_NEAR(fit[3], cell.width() / 2, 1e-3);
  EXPECT_NEAR(fit[4], cell.left, 1e-3);
  // The lower edge lies half the photo's height below the middle of the cell, and is then turned
  // into PDF's upward y.
  EXPECT_NEAR(fit[5], page_height - (cell.top + cell.height() / 2 + fit[3] / 2), 1e-3) << "centred vertically";
  const auto fill = placement(true);
  EXPECT_NEAR(fill[3], cell.height(), 1e-3) << "filling, it touches top and bottom";
  // Filling sets the height to the cell's, and the 2:1 shape makes the width twice that.
  EXPECT_NEAR(fill[0], 2 * cell.height(), 1e-3);
  EXPECT_LT(fill[4], cell.left) << "its sides are cut off by the clip";
}

TEST_F(Print, UnreadablePhotosLeaveEmptyCellsAndNamesAreOutlines) {
  // The four rows cover a title of spaces, a missing file, a real title and no title.
  std::vector<lib::Photo> photos = {photo_row("one.jpg", 200, 150, "  "), photo_row("missing.jpg", 0, 0),
                                    photo_row("three.jpg", 150, 200, "Harbour at dawn"),
                                    photo_row("four.jpg", 100, 100)};
  auto document = write(layout(4, false, true), photos);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->pages, 1u);
  EXPECT_EQ(document->unreadable, 1u);
  EXPECT_EQ(handled, (std::vector<std::uint32_t>{1, 2, 3, 4})) << "unreadable photos count as handled";
  const std::string t = text(*document);
  // Image names follow the cell index, so the missing photo leaves a gap at Im1, while object
  // numbers run on without one. Three images take 3 to 5, which makes the page 6 and its content
  // 7.
  EXPECT_NE(t.find("/Im0 3 0 R\n      /Im2 4 0 R\n      /Im3 5 0 R"), std::string::npos);
  EXPECT_NE(t.find("/Kids [6 0 R]"), std::string::npos) << "object numbers stay consecutive";
  const fs::path file = save(*document);
  write_bytes(output_dir() / "four-up-with-names.pdf", document->bytes);
  EXPECT_NE(run("qpdf --check " + shell_quoted(file)).find("No syntax or stream encoding errors"), std::string::npos);
  EXPECT_EQ(run("pdftotext " + shell_quoted(file) + " - | tr -d '[:space:]\\f'"), "") << "names are drawn, not text";
  // Four names are filled, the empty cell's too.
  const std::string content = t.substr(t.find("7 0 obj"));
  std::size_t fills = 0;
  // The search resumes one character on, so the line end that closes one fill operator can also
  // open the next.
  for (std::size_t at = content.find("\nf\n"); at != std::string::npos; at = content.find("\nf\n", at + 1)) ++fills;
  EXPECT_EQ(fills, 4u);
  EXPECT_EQ(print_name(photos[0]), "one.jpg") << "a blank title gives the file name";
  EXPECT_EQ(print_name(photos[2]), "Harbour at dawn");
}

TEST_F(Print, LongNamesShrinkToTheirCell) {
  const std::string long_title(150, 'W');
  std::vector<lib::Photo> photos = {photo_row("a.jpg", 64, 64, long_title)};
  auto document = write(layout(4, false, true), photos);
  const Cell cell = print_cells(layout(4, false, true))[0];
  const std::string t = text(*document);
  // Every x of the outline lies within the cell.
  std::regex number_pair("\n([-0-9.]+) ([-0-9.]+) [ml]");
  // The limits start far outside any page, so the first point found replaces both. Only moves and
  // straight lines are matched; the control points of curves are not measured.
  double lo = 1e9, hi = -1e9;
  for (auto it = std::sregex_iterator(t.begin(), t.end(), number_pair); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]);
    lo = std::min(lo, x), hi = std::max(hi, x);
  }
  EXPECT_GE(lo, cell.left - 0.01);
  EXPECT_LE(hi, cell.right + 0.01);
  // The name has to use most of the width too, so shrinking it far more than needed would fail
  // here.
  EXPECT_GT(hi - lo, cell.width() * 0.9);
}

TEST_F(Print, CancelledAndEmpty) {
  // Printing nothing succeeds with a valid document of zero pages, unlike a cancelled job, which
  // gives no document.
  auto empty = write(layout(1), {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->pages, 0u);
  EXPECT_NE(text(*empty).find("/Count 0"), std::string::npos);
  EXPECT_NE(run("qpdf --check " + shell_quoted(save(*empty))).find("No syntax"), std::string::npos);
  // The flag is set on the fixture's job, so this case has to come after the one above.
  job.job.cancelled = true;
  EXPECT_FALSE(write(layout(1), {photo_row("a.jpg", 64, 64)}));
}

TEST(PrintRenderEdge, ThreeHundredPixelsAnInch) {
  // The longer edge counts: 785.197 points / 72 × 300 is 3271.65 pixels, which becomes 3272. The
  // other two cases meet the limits, as 5 points would give about 21 pixels and 3000 points 12500.
  EXPECT_EQ(print_render_edge({0, 0, 538.583, 785.197}), 3272u);
  EXPECT_EQ(print_render_edge({0, 0, 3, 5}), 64u);
  EXPECT_EQ(print_render_edge({0, 0, 3000, 100}), 6000u);
}

TEST_F(Print, JobWritesTheFileAndCountsAgainstTheCap) {
  std::vector<std::int64_t> ids;
  // One photo a page would make 60 pages, ten more than the cap checked below.
  for (int i = 0; i < 60; ++i) ids.push_back(photo_row("p" + std::to_string(i) + ".jpg", 32, 24).id);
  ids.insert(ids.begin() + 1, 424242);  // a row that is gone is left out
  TestJob test;
  PrintJobInput input;
  input.package = package();
  input.ids = ids;
  input.layout = layout(1);
  input.pdf = dir.path() / "out.pdf";
  // Taken before the run, so that the counter can still be read through it afterwards.
  auto done = input.done;
  PrintMessage message = run_print_job(input, test.job, test.progress.sender);
  EXPECT_TRUE(message.written);
  EXPECT_EQ(message.pages, 50u);
  EXPECT_EQ(done->load(), 50u) << "the counter stops at the cap";
  EXPECT_FLOAT_EQ(test.job.progress(), 1.0f);
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Done>(doc::jobs::job_outcome(test.job)));
  EXPECT_NE(run("pdfinfo " + shell_quoted(input.pdf)).find("Pages:           50"), std::string::npos);

  // A folder that cannot be written fails the job and writes nothing.
  TestJob failing;
  // The ids and the layout stay as they were, so the unusable path is what makes this run fail.
  // Each run has its own job because the outcome is read from it.
  input.pdf = dir.path() / "no-such-folder/out.pdf";
  EXPECT_FALSE(run_print_job(input, failing.job, failing.progress.sender).written);
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Failed>(doc::jobs::job_outcome(failing.job)));

  TestJob none;
  input.ids = {424242};
  input.pdf = dir.path() / "none.pdf";
  PrintMessage empty = run_print_job(input, none.job, none.progress.sender);
  EXPECT_TRUE(empty.written) << "with no photo left the job still ends done";
  EXPECT_EQ(empty.pages, 0u);
}

TEST(TemporaryPrintFile, PrivateExclusiveAndNamedForTheTitle) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  auto file = temporary_print_file_in(dir.path(), "Orvek Lumenfold");
  ASSERT_TRUE(file.ok()) << file.error().message;
  // The space in the title becomes a hyphen, and the process id keeps the names of two running
  // programs apart.
  EXPECT_EQ(file->filename(), "Orvek-Lumenfold-print-" + std::to_string(::getpid()) + ".pdf");
  struct stat info {};
  ASSERT_EQ(::stat(file->c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(print_job_title(*file), "Orvek-Lumenfold-print-" + std::to_string(::getpid()));
  // The first file still exists here, so a name this process has used before must be accepted.
  EXPECT_TRUE(temporary_print_file_in(dir.path(), "Orvek Lumenfold").ok()) << "the next print takes it again";

  fs::remove(*file);
  // The link points at a file that does not exist. Opening through it could create that file,
  // which is why its absence is checked as well as the refusal.
  fs::create_symlink(dir.path() / "elsewhere", *file);
  EXPECT_FALSE(temporary_print_file_in(dir.path(), "Orvek Lumenfold").ok()) << "a link in its place is refused";
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));

  // A name that is nothing but the extension is kept whole, and otherwise just the last extension
  // is removed.
  EXPECT_EQ(print_job_title("/t/.pdf"), ".pdf");
  EXPECT_EQ(print_job_title("/t/a.b.pdf"), "a.b");
}

}  // namespace
}  // namespace photo_app::transfer
