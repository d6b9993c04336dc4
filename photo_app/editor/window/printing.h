#pragma once
// Printing a finished print job's PDF: the print dialog over the window with
// the application's shared print settings; then the PDF goes to CUPS as it
// is for a real printer, or, for printing to a file, its pages are drawn
// onto the printer scaled to fit and turned to the paper's orientation,
// with a progress dialog. Failures end as a status message that stays.

#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"

class QPrinter;

namespace photo_app::editor::window {

class MainWindow;

// The print settings every print of the application starts from.
QPrinter& shared_printer();

// Asks for printer and options, then prints; returns at once.
void print_pdf(MainWindow& window, const std::filesystem::path& pdf, std::string job_title);

struct CupsJob {
  std::string printer;
  std::string title;
  int copies = 1;
  bool two_sided = false;
  bool collate = true;
};

// Hands the PDF to CUPS for the printer, fitted to its pages; the CUPS
// error text on failure.
base::Status send_to_cups(const std::filesystem::path& pdf, const CupsJob& job);

// Draws each page of the PDF onto the printer, fitted into its printable
// area and turned when its orientation differs from the paper's. `progress`
// hears of each page (index, count) and may stop the print with false.
base::Status draw_pdf(QPrinter& printer, const std::filesystem::path& pdf,
                      const std::function<bool(int page, int count)>& progress = {});

}  // namespace photo_app::editor::window
