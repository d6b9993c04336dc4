/*
 * Ends a print job on the editor's side and settles where its PDF goes. The job entry is dropped
 * first, then a failed job stops with a kept status, and a written PDF is either recorded as saved
 * or passed to the print backend. The recorded path later gives pdf_start_folder its first choice,
 * so the next chooser opens beside the last PDF.
 */
#include "photo_app/editor/print/finish_print.h"

#include <QFileDialog>
#include <QPointer>

#include <cstdlib>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/sheets/sheet_parts.h"
#include "photo_app/editor/sheets/texts.h"
#include "photo_app/editor/update.h"
#include "shell/placeholders.h"

namespace photo_app::editor::print {

using sheets::SheetText;
using sheets::sheet_text;
namespace fs = std::filesystem;

void finish_print(Editor& editor, std::uint64_t job_id, const std::optional<transfer::PrintMessage>& message,
                  const fs::path& pdf, PrintMode mode, PrintBackend& backend, QWidget* window) {
  // Runs before the early returns, so a failed job leaves the list too; an id that is not listed
  // removes nothing.
  std::erase_if(editor.window_jobs, [&](const WindowJob& entry) { return entry.job && entry.job->id == job_id; });
  if (!message || !message->written) {
    editor.host().show_status({std::string(sheet_text(SheetText::PrintNotPrepared)), true});
    editor.notify();
    return;
  }
  if (message->unreadable > 0)
    editor.host().show_status({shell::fill_placeholders(sheet_text(SheetText::PrintUnreadable),
                                                        {{"n", std::to_string(message->unreadable)}}),
                               false});
  if (mode == PrintMode::Save) {
    editor.host().show_status({std::string(sheet_text(SheetText::PdfSaved)), false});
    editor.last_pdf_file = pdf;
    editor.notify();
    return;
  }
  // The backend may answer long after this call returns, so the callback holds a weak pointer
  // instead of a reference to the editor.
  const QPointer<Editor> weak(&editor);
  backend.print(window, {pdf, transfer::print_job_title(pdf)}, [weak](PrintOutcome outcome) {
    if (outcome != PrintOutcome::OpenedInViewer) return;
    update_editor(weak, [](Editor& e) {
      e.host().show_status({std::string(sheet_text(SheetText::PagesInViewer)), false});
      e.notify();
    });
  });
  editor.notify();
}

fs::path pdf_start_folder(const std::optional<fs::path>& last_pdf) {
  std::error_code ec;
  // The error_code overload makes an unreadable or vanished folder count as missing instead of
  // throwing.
  if (last_pdf && last_pdf->has_parent_path() && fs::is_directory(last_pdf->parent_path(), ec))
    return last_pdf->parent_path();
  // An empty HOME is treated like an unset one.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return fs::temp_directory_path(ec);
}

std::string suggested_pdf_name() { return std::string(sheet_text(SheetText::PdfFileName)) + ".pdf"; }

void choose_pdf_file(QWidget& parent, const fs::path& start_folder,
                     std::function<void(std::optional<fs::path>)> done) {
  auto* dialog = new QFileDialog(&parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter("PDF (*.pdf)");
  // A name typed without an extension gets one: "Trip" becomes "Trip.pdf".
  dialog->setDefaultSuffix("pdf");
  dialog->setDirectory(QString::fromStdString(start_folder.string()));
  dialog->selectFile(sheets::qstr(suggested_pdf_name()));
  sheets::open_file_dialog(dialog, std::move(done));
}

}  // namespace photo_app::editor::print
