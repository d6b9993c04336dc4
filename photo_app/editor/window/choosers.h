#pragma once
// The window's file choosers and the tasks that wait for their answers. A
// chooser is window-modal and opened without blocking; its answer comes
// back later through the Editor's update path and is dropped when the
// window is gone by then. Cancelling answers nothing (and shows nothing).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "photo_app/editor/editor.h"

class QFileDialog;

namespace photo_app::editor::window {

class MainWindow;

using ChosenPaths = std::function<void(std::vector<std::filesystem::path> chosen)>;

// Opens the chooser over the window; `chosen` gets the chosen paths, or an
// empty list when the user cancelled or the window closed.
void open_chooser(QFileDialog* chooser, ChosenPaths chosen);

// Photos and folders together, several at once ("Choose photos or
// folders"), after making sure a library is open; the answer goes to
// import_sources_chosen.
void choose_import_sources(MainWindow& window);
// The end of the import chooser: the photo files of the chosen paths open
// the import sheet; with none, a status message says why.
void import_sources_chosen(Editor& editor, MainWindow& window, const std::vector<std::filesystem::path>& chosen);

// One folder to start a new library in ("Start a new library") or to open
// another library from ("Open another library").
void choose_library_folder(MainWindow& window, bool new_library);

// The assistant's export: one folder ("Choose…"). With a folder the export
// starts there; otherwise the assistant hears that nothing was exported.
inline constexpr std::string_view kNoExportFolder = "The user did not choose a folder; nothing was exported.";
void choose_ai_export_folder(MainWindow& window,
                             std::function<void(Editor&, const std::filesystem::path&)> start_export,
                             std::function<void(std::string error)> answer_error);

// Where to save the print sheet's PDF, starting in `start_folder` with the
// suggested name; the print job starts into the chosen file.
void choose_pdf_destination(MainWindow& window, const std::filesystem::path& start_folder,
                            const std::string& suggested_name,
                            std::function<void(Editor&, const std::filesystem::path&)> start_print);

}  // namespace photo_app::editor::window
