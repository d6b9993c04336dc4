#pragma once
// The window's end of every print job, and where a print's PDF goes: the
// status line, the PDF kept as saved or handed to the printing system, and
// the file chooser of "Save as PDF …".

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "photo_app/editor/print/print_backend.h"
#include "photo_app/transfer/print_job.h"

namespace photo_app::editor {
class Editor;
}

namespace photo_app::editor::print {

enum class PrintMode { Save, Print };

// On the main thread, with the job's message (none: its thread ended without
// one). In print mode the PDF goes to the backend, window-modal for `window`.
void finish_print(Editor& editor, std::uint64_t job_id, const std::optional<transfer::PrintMessage>& message,
                  const std::filesystem::path& pdf, PrintMode mode, PrintBackend& backend, QWidget* window);

// The folder "Save as PDF …" starts in: the last saved PDF's folder while it
// exists, else HOME, else the system's temporary folder.
std::filesystem::path pdf_start_folder(const std::optional<std::filesystem::path>& last_pdf);
// "Photos.pdf" in the current language.
std::string suggested_pdf_name();

// Asks for the PDF file without blocking the window; `done` gets the file, or
// none when cancelled.
void choose_pdf_file(QWidget& parent, const std::filesystem::path& start_folder,
                     std::function<void(std::optional<std::filesystem::path>)> done);

}  // namespace photo_app::editor::print
