/*
 * Sends a PDF to a CUPS queue picked in Qt's print dialog, or opens it in the desktop's viewer.
 * The dialog only collects the choice: Qt never renders the pages, and on acceptance the printer
 * settings are copied into a PrintChoice, turned into CUPS options and submitted with the file.
 * The viewer is used both when no printer is found and when the submission fails.
 */
#include "photo_app/editor/print/print_backend.h"

#include <cups/cups.h>

#include <QDesktopServices>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

#include "shell/log.h"

namespace photo_app::editor::print {
namespace {

constexpr std::string_view kLog = "photo_app::editor::print";

bool open_in_viewer(const std::filesystem::path& pdf) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(pdf.string())));
}

class SystemPrintBackend : public PrintBackend {
 public:
  void print(QWidget* window, const PrintRequest& request, std::function<void(PrintOutcome)> done) override {
    // Both lists must have an entry, because the dialog is filled by Qt while the job goes through
    // CUPS. Without one, `done` runs before print() returns.
    if (QPrinterInfo::availablePrinters().isEmpty() || cups_printers().empty()) {
      done(open_in_viewer(request.pdf) ? PrintOutcome::OpenedInViewer : PrintOutcome::Failed);
      return;
    }
    // The dialog keeps only a raw pointer to the printer; the copy captured by the accepted
    // handler keeps it alive after this function ends.
    auto printer = std::make_shared<QPrinter>();
    printer->setDocName(QString::fromStdString(request.title));
    // From 0 to 0 is Qt's way of saying the whole document.
    printer->setFromTo(0, 0);
    auto* dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // Shared by both handlers, so that a rejection arriving after an acceptance gives no second
    // answer.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, request, done, answered] {
      *answered = true;
      PrintChoice choice;
      choice.printer = printer->printerName().toStdString();
      choice.copies = std::max(1, printer->copyCount());
      choice.collate = printer->collateCopies();
      // With no range chosen the list stays empty, which cups_options reads as every page.
      for (const QPageRanges::Range& range : printer->pageRanges().toRangeList())
        choice.pages.emplace_back(range.from, range.to);
      if (submit_to_cups(request, choice) > 0) {
        done(PrintOutcome::Sent);
        return;
      }
      done(open_in_viewer(request.pdf) ? PrintOutcome::OpenedInViewer : PrintOutcome::Failed);
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, answered] {
      if (!*answered) done(PrintOutcome::Cancelled);
    });
    dialog->open();
  }
};

}  // namespace

std::vector<std::pair<std::string, std::string>> cups_options(const PrintChoice& choice) {
  std::vector<std::pair<std::string, std::string>> options;
  options.emplace_back("copies", std::to_string(std::max(1, choice.copies)));
  options.emplace_back("collate", choice.collate ? "true" : "false");
  if (!choice.pages.empty()) {
    std::string ranges;
    for (const auto& [from, to] : choice.pages) {
      if (!ranges.empty()) ranges += ",";
      // Single pages are written without a dash: {2,2} and {5,7} give "2,5-7".
      ranges += from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
    }
    options.emplace_back("page-ranges", ranges);
  }
  return options;
}

int submit_to_cups(const PrintRequest& request, const PrintChoice& choice) {
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption may move the array and returns the new length, so both `options` and `count` are
  // carried from call to call.
  for (const auto& [name, value] : cups_options(choice))
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  const int job = cupsPrintFile(choice.printer.c_str(), request.pdf.c_str(), request.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (job <= 0) shell::log::warn(kLog, std::string("could not print: ") + cupsLastErrorString());
  return job;
}

std::vector<std::string> cups_printers() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  // The names are copied into strings here because cupsFreeDests releases the originals.
  for (int i = 0; i < count; ++i) names.emplace_back(dests[i].name);
  cupsFreeDests(count, dests);
  return names;
}

std::unique_ptr<PrintBackend> system_print_backend() { return std::make_unique<SystemPrintBackend>(); }

}  // namespace photo_app::editor::print
