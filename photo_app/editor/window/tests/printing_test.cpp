// Printing a print job's PDF: drawn onto a printer that writes a PDF file,
// pages fitted and turned to the paper; handed to CUPS for a real printer;
// and the whole road through the print dialog of the window.
#include "photo_app/editor/window/printing.h"

#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "photo_app/editor/window/tests/window_fixture.h"
#include "ui/components/status.h"

namespace photo_app::editor::window {
namespace {

namespace fs = std::filesystem;
using testing::WindowTest;

// A print job's PDF: an A4 portrait page, then a landscape one.
fs::path make_pdf(const fs::path& file) {
  QPdfWriter writer(QString::fromStdString(file.string()));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  QPainter painter(&writer);
  painter.fillRect(QRect(50, 50, 300, 400), QColor(200, 40, 40));
  writer.setPageOrientation(QPageLayout::Landscape);
  writer.newPage();
  painter.fillRect(QRect(50, 50, 500, 300), QColor(40, 40, 200));
  painter.end();
  return file;
}

int page_count(const fs::path& file, QSizeF* second_page = nullptr) {
  QPdfDocument document;
  if (document.load(QString::fromStdString(file.string())) != QPdfDocument::Error::None) return -1;
  if (second_page && document.pageCount() > 1) *second_page = document.pagePointSize(1);
  return document.pageCount();
}

class PrintingTest : public WindowTest {};

TEST_F(PrintingTest, PagesAreFittedAndTurnedToThePaper) {
  const fs::path pdf = make_pdf(dir.path() / "Trip.pdf");
  const fs::path out = dir.path() / "printed.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(out.string()));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  std::vector<int> seen;
  ASSERT_TRUE(draw_pdf(printer, pdf, [&](int page, int count) {
                seen.push_back(page);
                EXPECT_EQ(count, 2);
                return true;
              }).ok());
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  QSizeF second;
  EXPECT_EQ(page_count(out, &second), 2);
  EXPECT_LT(second.width(), second.height()) << "the landscape page lies turned on portrait paper";

  // The turned page carries the picture: render it and look for the blue.
  QPdfDocument printed;
  ASSERT_EQ(printed.load(QString::fromStdString(out.string())), QPdfDocument::Error::None);
  const QImage page = printed.render(1, QSize(300, 424));
  int blue = 0;
  for (int y = 0; y < page.height(); y += 4)
    for (int x = 0; x < page.width(); x += 4)
      if (page.pixelColor(x, y).blue() > 150 && page.pixelColor(x, y).red() < 90) ++blue;
  EXPECT_GT(blue, 100);
}

TEST_F(PrintingTest, FailuresAreReportedInPlainWords) {
  library::testing::write_file(dir.path() / "broken.pdf", "not a pdf");
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir.path() / "out.pdf").string()));
  base::Status drawn = draw_pdf(printer, dir.path() / "broken.pdf");
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(drawn.error().message, "the PDF could not be read");

  // No such printer: CUPS says why, nothing is printed anywhere.
  base::Status sent = send_to_cups(make_pdf(dir.path() / "Trip.pdf"), CupsJob{"lf-no-such-printer", "Trip", 1});
  ASSERT_FALSE(sent.ok());
  EXPECT_FALSE(sent.error().message.empty());
}

TEST_F(PrintingTest, ThePrintDialogOfTheWindowLeadsToThePrintedFile) {
  make_window();
  const fs::path pdf = make_pdf(dir.path() / "Trip.pdf");
  const fs::path out = dir.path() / "to-file.pdf";
  QPrinter& printer = shared_printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(out.string()));
  print_pdf(*window, pdf, "Trip");
  QPrintDialog* dialog = nullptr;
  ASSERT_TRUE(
      testing::wait_until([&] { return (dialog = window->findChild<QPrintDialog*>("print-dialog")) != nullptr; }));
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(printer.docName(), "Trip") << "the job's title";
  testing::settle();  // the dialog fills its printer list once it shows
  auto* destination = dialog->findChild<QLineEdit*>("filename");
  ASSERT_NE(destination, nullptr);
  EXPECT_EQ(destination->text().toStdString(), out.string()) << "the shared settings' file";
  dialog->accept();
  testing::settle();
  EXPECT_EQ(page_count(out), 2);
  EXPECT_EQ(window->findChild<QWidget*>("print-progress"), nullptr) << "the progress panel is gone";
  EXPECT_FALSE(ui::components::StatusSlot::get().message());
}

}  // namespace
}  // namespace photo_app::editor::window
