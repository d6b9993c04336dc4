/*
 * Prints a PDF with the settings chosen in a print dialog. print_pdf opens the dialog and returns;
 * accepting it queues print_chosen, which either hands the file to CUPS on a thread of its own or
 * draws the pages on the window thread. Both ways report a base::Status, and a failure becomes a
 * status note in the window while success stays silent. The window may close in between, so the
 * later steps hold it weakly and test it before use.
 */
#include "photo_app/editor/window/printing.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>
#include <memory>
#include <thread>

#include "photo_app/editor/window/main_window.h"
#include "photo_app/editor/window/texts.h"
#include "shell/placeholders.h"

namespace photo_app::editor::window {

namespace fs = std::filesystem;

namespace {

// Pages are rendered at most this many pixels on their long edge.
constexpr int kMaxRenderEdge = 4800;

void show_print_failure(MainWindow& window, const std::string& error) {
  window.editor().host().show_status(
      StatusNote{shell::fill_placeholders(window_text(WindowText::PrintFailed), {{"error", error}}), true, {}, {}});
  window.editor().notify();
}

// Copies the settings into plain values on the window thread. The spooling thread then has no need
// to touch the shared QPrinter, which another dialog may be changing by that time.
CupsJob cups_job_for(const QPrinter& printer, std::string title) {
  CupsJob job;
  job.printer = printer.printerName().toStdString();
  job.title = std::move(title);
  job.copies = std::max(1, printer.copyCount());
  job.two_sided = printer.duplex() != QPrinter::DuplexNone;
  job.collate = printer.collateCopies();
  return job;
}

QString printing_text() {
  const std::string_view text = window_text(WindowText::Printing);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Prints to the printer the dialog chose: through CUPS for a printer, drawn
// page by page for a file.
void print_chosen(const QPointer<MainWindow>& weak, const fs::path& pdf, const std::string& job_title) {
  if (!weak) return;
  QPrinter& chosen = shared_printer();
  if (chosen.outputFormat() == QPrinter::NativeFormat && !chosen.printerName().isEmpty()) {
    // Spooling talks to the CUPS server: off the window thread.
    CupsJob job = cups_job_for(chosen, job_title);
    // The thread is detached and may outlive the window. It only carries the weak pointer along;
    // the pointer is tested in the call queued to the application object, on the thread where
    // widgets live.
    std::thread([weak, pdf, job = std::move(job)] {
      base::Status sent = send_to_cups(pdf, job);
      if (sent) return;
      QMetaObject::invokeMethod(QCoreApplication::instance(), [weak, error = sent.error().message] {
        if (weak) show_print_failure(*weak, error);
      });
    }).detach();
    return;
  }
  // The range from 0 to 0 shows a busy bar until the first progress call brings the page count.
  auto* progress = new QProgressDialog(printing_text(), QString(), 0, 0, weak);
  progress->setObjectName(QStringLiteral("print-progress"));
  progress->setWindowModality(Qt::WindowModal);
  progress->setMinimumDuration(0);
  base::Status drawn = draw_pdf(chosen, pdf, [progress](int page, int count) {
    progress->setMaximum(count);
    // Pages count from 0, so the value equals the number of pages finished: before the third of
    // five pages it is 2.
    progress->setValue(page);
    // Drawing holds the window thread, so events are let through here for the dialog to repaint.
    // User input is held back until later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  });
  delete progress;
  // Events ran during the drawing, so the window is tested again before the note is shown.
  if (!drawn && weak) show_print_failure(*weak, drawn.error().message);
}

}  // namespace

QPrinter& shared_printer() {
  // Made on first use and never deleted, so the choices made in one dialog are there for the next,
  // and no destructor runs after the application object has gone.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

base::Status send_to_cups(const fs::path& pdf, const CupsJob& job) {
  cups_option_t* options = nullptr;
  int count = 0;
  const std::string copies = std::to_string(job.copies);
  // cupsAddOption may move the array and returns the new count, so both are passed on from call to
  // call.
  count = cupsAddOption("copies", copies.c_str(), count, &options);
  count = cupsAddOption("fit-to-page", "true", count, &options);
  count = cupsAddOption("sides", job.two_sided ? "two-sided-long-edge" : "one-sided", count, &options);
  count = cupsAddOption("collate", job.collate ? "true" : "false", count, &options);
  const int id = cupsPrintFile(job.printer.c_str(), pdf.c_str(), job.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  // A job id of 0 means that CUPS did not take the job. Any other id says the job was queued, not
  // that it has been printed.
  if (id == 0) return base::fail(std::string(cupsLastErrorString()));
  return {};
}

base::Status draw_pdf(QPrinter& printer, const fs::path& pdf,
                      const std::function<bool(int page, int count)>& progress) {
  QPdfDocument document;
  if (document.load(QString::fromStdString(pdf.string())) != QPdfDocument::Error::None)
    return base::fail(std::string("the PDF could not be read"));
  QPainter painter;
  if (!painter.begin(&printer)) return base::fail(std::string("the printer could not be started"));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int pages = document.pageCount();
  for (int page = 0; page < pages; ++page) {
    // A false answer ends the loop early but is not an error: the pages drawn so far are finished
    // and the result is success.
    if (progress && !progress(page, pages)) break;
    // The first page is there as soon as the painter begins, so a new one is asked for only from
    // the second on.
    if (page > 0 && !printer.newPage()) return base::fail(std::string("the printer took no further page"));
    const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    QSizeF size = document.pagePointSize(page);
    // The sheet has already been started by now, so a page without a size leaves a blank one and
    // the pages after it keep their places.
    if (area.isEmpty() || size.isEmpty()) continue;
    // The page is turned when it and the paper differ in orientation. A page of 842 x 595 on an
    // area of 4000 x 6000 is fitted into 6000 x 4000 and becomes about 5661 x 4000. That is over
    // the limit, so it is rendered at about 4800 x 3392 and stretched to full size when drawn.
    const bool turn = (size.width() > size.height()) != (area.width() > area.height());
    const QSizeF room = turn ? area.size().transposed() : area.size();
    size.scale(room, Qt::KeepAspectRatio);
    QSizeF pixels = size;
    if (std::max(pixels.width(), pixels.height()) > kMaxRenderEdge)
      pixels.scale(kMaxRenderEdge, kMaxRenderEdge, Qt::KeepAspectRatio);
    const QImage image = document.render(page, pixels.toSize());
    if (image.isNull()) return base::fail(std::string("a page of the PDF could not be drawn"));
    painter.save();
    // With the origin at the centre of the area, the same centred rectangle serves for turned and
    // unturned pages.
    painter.translate(area.center());
    if (turn) painter.rotate(90);
    painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), image);
    painter.restore();
  }
  if (!painter.end()) return base::fail(std::string("the printer could not finish"));
  return {};
}

// Returns before anything is printed. The file must stay in place afterwards, because it is read
// only once the dialog has been accepted, possibly on the spooling thread.
void print_pdf(MainWindow& window, const fs::path& pdf, std::string job_title) {
  QPrinter& printer = shared_printer();
  printer.setDocName(QString::fromStdString(job_title));
  auto* dialog = new QPrintDialog(&printer, &window);
  dialog->setObjectName(QStringLiteral("print-dialog"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The print runs once the dialog has finished closing: drawing lets events
  // through, which would delete the dialog inside its own signal.
  QObject::connect(dialog, &QDialog::accepted, &window, [weak = QPointer<MainWindow>(&window), pdf, job_title] {
    if (weak)
      QMetaObject::invokeMethod(
          weak, [weak, pdf, job_title] { print_chosen(weak, pdf, job_title); }, Qt::QueuedConnection);
  });
  dialog->open();
}

}  // namespace photo_app::editor::window
