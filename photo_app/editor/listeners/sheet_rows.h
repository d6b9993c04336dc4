#pragma once
// The rows of the main window's sheets: the buttons that close a sheet, the
// buttons that confirm one (they read the sheet, close it and then work on
// the Editor), and the views of the export, import, print and keyboard
// shortcuts sheets as the commands open them, as window-modal dialogs of
// their widths (620, 520, 640 and 520 pixels), one at a time.
//
// A confirmation holds the Editor weakly: once it is gone the sheet still
// closes and nothing else happens. The option rows of the export, import and
// print sheets ("export-naming", "export-sharpen", "export-space",
// "mark-corner", "mark-size", "mark-opacity", "import-mode" and the print
// layout's controls) change the sheet's own record and are the sheets' own
// (photo_app/editor/sheets, photo_app/editor/print).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/sheets.h"
#include "photo_app/editor/listeners/library_rows.h"
#include "photo_app/settings/groups.h"
#include "photo_app/store/export_options.h"
#include "photo_app/store/print_layout.h"

class QWidget;

namespace photo_app::editor::window {
struct MainWindowServices;
struct MainWindowSetup;
}

namespace photo_app::editor::listeners {

// --- Closing ----------------------------------------------------------------------------

// "cancel" of every sheet footer, "album-none" and "shortcuts-close": the
// sheet that holds `from` closes; nothing of it is read or saved.
void close_sheet_clicked(QWidget& from);

// --- Export sheet --------------------------------------------------------------------------

// "export-go", once the sheet has read its form and closed: the export job.
void export_confirmed(const EditorRef& editor, const std::vector<std::int64_t>& ids, const store::Options& options);
// "save-export-preset": the sheet's whole list becomes the stored presets.
void export_presets_saved(const EditorRef& editor, std::vector<store::Preset> presets);
// The save was refused because the store keeps its most already: says so.
void export_presets_full(const EditorRef& editor);

// --- Import sheet --------------------------------------------------------------------------

// "import-go", once the sheet closed: the copy folder (copy mode only) is
// remembered, the preference follows the mode, and the import starts.
void import_confirmed(const EditorRef& editor, const std::vector<std::filesystem::path>& paths,
                      const std::optional<std::filesystem::path>& folder, bool copy);

// --- Print sheet ---------------------------------------------------------------------------

// "print-go", once the sheet closed: the print job through the print dialog.
void print_confirmed(const EditorRef& editor, const std::vector<std::int64_t>& ids, const store::Layout& layout);
// "print-pdf", once the sheet closed: the save chooser over `window`, in the
// folder of the PDF saved last (else the home folder) with the name
// "Photos.pdf" of the current language; the print job writes the chosen file.
using PdfChooser = std::function<void(QWidget& parent, const std::filesystem::path& start_folder,
                                      std::function<void(std::optional<std::filesystem::path>)> done)>;
void pdf_confirmed(const EditorRef& editor, QWidget& window, const std::vector<std::int64_t>& ids,
                   const store::Layout& layout, const PdfChooser& choose = {});

// --- Name, groups and album picker sheets -------------------------------------------------

// "name-ok" with the name input's text: a name that is blank once trimmed
// leaves the sheet open (false); otherwise the sheet closes and the album is
// created (with the target photos when `with_selected`) or renamed.
bool name_confirmed(QWidget& from, const EditorRef& editor, commands::NamePurpose purpose,
                    std::optional<std::int64_t> album, std::string_view typed, bool with_selected);
// "groups-ok" with the chosen groups and the name input's text when the
// sheet has one: saving a look without a name leaves the sheet open (false).
bool groups_confirmed(QWidget& from, const EditorRef& editor, commands::GroupsPurpose purpose,
                      std::vector<settings::SettingsGroup> groups, std::optional<std::string_view> typed);
// "pick-album-{id}": the sheet closes and the target photos join the album.
void album_picked(QWidget& from, const EditorRef& editor, std::int64_t album, const std::string& name);

// --- The sheets' views ---------------------------------------------------------------------

// Registers the views of the export, import, print, name, album picker,
// groups and keyboard shortcuts sheets with the window's sheet dialogs; once, at
// start-up, before the first sheet opens.
void register_sheet_views();
// What the window lends the import chooser: the photo files of the chosen
// paths and, with some, the import sheet. Members already set stay.
void lend_import_services(window::MainWindowServices& services);
// Both of the above, for the setup of the window about to be made.
void prepare_main_window(window::MainWindowSetup& setup);

}  // namespace photo_app::editor::listeners
