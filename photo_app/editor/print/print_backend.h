#pragma once
// Handing a finished print PDF to the system: the print dialog chooses the
// printer, the copies and the pages, and the file goes to CUPS under the
// print's title. Without CUPS or a printer the PDF opens in the default PDF
// viewer instead. An interface, so tests put a fake in its place.

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace photo_app::editor::print {

enum class PrintOutcome {
  Sent,            // queued on a printer
  Cancelled,       // the user closed the print dialog
  OpenedInViewer,  // no printing here: the PDF is open in the viewer
  Failed,          // neither printing nor a viewer worked
};

struct PrintRequest {
  std::filesystem::path pdf;
  std::string title;
};

// What the print dialog chose.
struct PrintChoice {
  std::string printer;
  int copies = 1;
  bool collate = true;
  // 1-based, inclusive page ranges; empty: every page.
  std::vector<std::pair<int, int>> pages;
};

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  // Runs window-modal for `window` and answers once, on the main thread.
  virtual void print(QWidget* window, const PrintRequest& request, std::function<void(PrintOutcome)> done) = 0;
};

// The CUPS options of a choice ("copies", "collate", "page-ranges").
std::vector<std::pair<std::string, std::string>> cups_options(const PrintChoice& choice);

// QPrintDialog and cupsPrintFile, or the default PDF viewer.
std::unique_ptr<PrintBackend> system_print_backend();

// Submits the file to CUPS; the job id, or 0 with the failure logged.
int submit_to_cups(const PrintRequest& request, const PrintChoice& choice);
// The names of the CUPS queues this machine has (empty without CUPS).
std::vector<std::string> cups_printers();

}  // namespace photo_app::editor::print
