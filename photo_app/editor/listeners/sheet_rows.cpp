/*
 * Connects the main window's sheets to the commands that act on their answers.
 * register_sheet_views pairs each sheet record type with a function that builds the widget from
 * the record and gives it handlers holding the Editor weakly. A handler calls one of the
 * confirmation functions, which enter the Editor through update_editor and start a job or run a
 * command. The name, groups and album picker confirmations close their sheet themselves before
 * that step. prepare_main_window registers the views and fills in the import services, and has to
 * run before the window is made.
 */
#include "photo_app/editor/listeners/sheet_rows.h"

#include <QPointer>
#include <QWidget>

#include <cstdlib>

#include "photo_app/editor/commands/album_commands.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/import_commands.h"
#include "photo_app/editor/commands/settings_transfer.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/listeners/shortcuts_sheet.h"
#include "photo_app/editor/listeners/texts.h"
#include "photo_app/editor/print/finish_print.h"
#include "photo_app/editor/print/print_sheet.h"
#include "photo_app/editor/print_preview.h"
#include "photo_app/editor/sheets/album_sheets.h"
#include "photo_app/editor/sheets/export_sheet.h"
#include "photo_app/editor/sheets/import_sheet.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/main_window.h"
#include "photo_app/library/text.h"
#include "photo_app/transfer/collect.h"
#include "shell/placeholders.h"
#include "ui/components/sheet_footer.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;
namespace fs = std::filesystem;

// --- Closing -------------------------------------------------------------------------------

void close_sheet_clicked(QWidget& from) { ui::components::close_topmost_dialog_layer(from); }

// --- Export sheet -----------------------------------------------------------------------------

void export_confirmed(const EditorRef& editor, const std::vector<std::int64_t>& ids, const store::Options& options) {
  // The body captures the parameters by reference, so it must run within this call; a body kept
  // for later would need copies.
  update_editor(editor, [&](Editor& e) { cmd::command_host(e).start_export_job(e, ids, options); });
}

void export_presets_saved(const EditorRef& editor, std::vector<store::Preset> presets) {
  update_editor(editor, [&presets](Editor& e) { cmd::save_export_presets(e, std::move(presets)); });
}

void export_presets_full(const EditorRef& editor) {
  update_editor(editor, [](Editor& e) {
    // The limit is put into the translated text at its "n" placeholder, so the message follows
    // kMaxPresets without a change to the texts.
    const std::string text = shell::fill_placeholders(listener_text(ListenerText::PresetsFull),
                                                      {{"n", std::to_string(store::kMaxPresets)}});
    e.host().show_status(StatusNote{text, false, {}, {}});
    e.notify();
  });
}

// --- Import sheet -----------------------------------------------------------------------------

void import_confirmed(const EditorRef& editor, const std::vector<fs::path>& paths,
                      const std::optional<fs::path>& folder, bool copy) {
  // In the mode without copying the folder is dropped, even if the sheet still has one filled in,
  // so start_import sees no folder.
  update_editor(editor, [&](Editor& e) { cmd::start_import(e, paths, copy ? folder : std::nullopt); });
}

// --- Print sheet ------------------------------------------------------------------------------

void print_confirmed(const EditorRef& editor, const std::vector<std::int64_t>& ids, const store::Layout& layout) {
  // The empty last argument means no output file; pdf_confirmed starts the same job with a file
  // there.
  update_editor(editor, [&](Editor& e) { cmd::command_host(e).start_print_job(e, ids, layout, std::nullopt); });
}

// Works in two steps: it opens a file chooser now and starts the print job only when the chooser
// answers. `choose` replaces the standard chooser when it is set.
void pdf_confirmed(const EditorRef& editor, QWidget& window, const std::vector<std::int64_t>& ids,
                   const store::Layout& layout, const PdfChooser& choose) {
  // Stays empty when the Editor is gone or has saved no PDF yet; pdf_start_folder then picks the
  // folder without it.
  std::optional<fs::path> last_pdf;
  if (editor) last_pdf = editor->last_pdf_file;
  const fs::path start = print::pdf_start_folder(last_pdf);
  // The answer may come after this function has returned, so the Editor reference, ids and layout
  // are captured by value.
  auto answered = [editor, ids, layout](std::optional<fs::path> file) {
    // No file means that nothing was chosen, so no job starts.
    if (!file) return;
    update_editor(editor, [&](Editor& e) { cmd::command_host(e).start_print_job(e, ids, layout, file); });
  };
  if (choose)
    choose(window, start, std::move(answered));
  else
    print::choose_pdf_file(window, start, std::move(answered));
}

// --- Name, groups and album picker sheets -----------------------------------------------------

bool name_confirmed(QWidget& from, const EditorRef& editor, cmd::NamePurpose purpose,
                    std::optional<std::int64_t> album, std::string_view typed, bool with_selected) {
  // An own copy, made before the sheet closes, so the name does not depend on the sheet's text any
  // more. "  Summer " becomes "Summer"; three spaces become an empty name, which returns false
  // below with the sheet still open.
  const std::string name(library::trim_white_space(typed));
  if (name.empty()) return false;
  close_sheet_clicked(from);
  update_editor(editor, [&](Editor& e) { cmd::name_sheet_ok(e, purpose, album, name, with_selected); });
  return true;
}

bool groups_confirmed(QWidget& from, const EditorRef& editor, cmd::GroupsPurpose purpose,
                      std::vector<settings::SettingsGroup> groups, std::optional<std::string_view> typed) {
  // A sheet without a name input gives no text, which is treated as an empty name.
  const std::string name = typed ? std::string(library::trim_white_space(*typed)) : std::string();
  // Only saving a look needs a name; for the other purpose an empty name goes through to
  // groups_sheet_ok.
  if (purpose == cmd::GroupsPurpose::SaveLook && name.empty()) return false;
  close_sheet_clicked(from);
  update_editor(editor, [&](Editor& e) { cmd::groups_sheet_ok(e, purpose, std::move(groups), name); });
  return true;
}

void album_picked(QWidget& from, const EditorRef& editor, std::int64_t album, const std::string& name) {
  close_sheet_clicked(from);
  update_editor(editor, [&](Editor& e) {
    // The library may be gone by the time an album is picked; the sheet has closed by then and
    // nothing is added.
    if (e.library) cmd::add_to_album(e, album, name);
  });
}

// --- The sheets' views ----------------------------------------------------------------------------

namespace {

// The window the Editor belongs to, for the choosers of a sheet's buttons.
QWidget* window_of(const EditorRef& editor) {
  // The current main window counts only if it shows this very Editor. Otherwise the result is
  // null, and the PDF handler below does nothing rather than open a chooser over another Editor's
  // window.
  window::MainWindow* main = window::main_window();
  return main && editor && &main->editor() == editor.data() ? main : nullptr;
}

QWidget* export_view(const cmd::Sheet& sheet, Editor& editor) {
  // std::get throws if the sheet holds another record type, so each view must be registered for
  // the type it reads here.
  const auto& record = std::get<cmd::ExportSheet>(sheet);
  EditorRef weak(&editor);
  sheets::ExportSheetHandlers handlers;
  handlers.start_export = [weak](std::vector<std::int64_t> ids, store::Options options) {
    export_confirmed(weak, ids, options);
  };
  handlers.store_presets = [weak](std::vector<store::Preset> presets) {
    export_presets_saved(weak, std::move(presets));
  };
  handlers.presets_full = [weak] { export_presets_full(weak); };
  // The ids and options come from the record, the last folder and the presets from the Editor as
  // they are at opening. Changed presets go back through store_presets.
  return new sheets::ExportSheet(
      sheets::open_export_state(record.ids, record.options, editor.last_export_folder, editor.store.export_presets),
      std::move(handlers));
}

QWidget* import_view(const cmd::Sheet& sheet, Editor& editor) {
  const auto& record = std::get<cmd::ImportSheet>(sheet);
  EditorRef weak(&editor);
  sheets::ImportSheetHandlers handlers;
  handlers.start = [weak](std::vector<fs::path> paths, std::optional<fs::path> folder, bool copy) {
    import_confirmed(weak, paths, folder, copy);
  };
  // The sheet gets copies of the record's fields and works on those; its choices come back only as
  // the arguments of `start`.
  return new sheets::ImportSheet(
      sheets::ImportSheetState{record.paths, record.copy_folder, record.photos, record.raw_skipped, record.import_copy},
      std::move(handlers));
}

QWidget* print_view(const cmd::Sheet& sheet, Editor& editor) {
  const auto& record = std::get<cmd::PrintSheet>(sheet);
  EditorRef weak(&editor);
  print::PrintSheetHandlers handlers;
  handlers.print = [weak](std::vector<std::int64_t> ids, store::Layout layout) { print_confirmed(weak, ids, layout); };
  handlers.save_pdf = [weak](std::vector<std::int64_t> ids, store::Layout layout) {
    if (QWidget* window = window_of(weak)) pdf_confirmed(weak, *window, ids, layout);
  };
  // The sheet asks while it is being built, inside the command that opens
  // it: the preview reads the Editor as any view does, without an update.
  handlers.preview_photos = [weak](const std::vector<std::int64_t>& ids) {
    // Builds the preview list in the order of print_preview_items; with the Editor gone the list
    // is empty.
    std::vector<print::PreviewPhoto> photos;
    if (!weak) return photos;
    for (PrintPreviewItem& item : print_preview_items(*weak, ids)) {
      // Stays a null image when there is no thumbnail or one side is zero. The photo is still
      // added with its caption, so the preview has one entry for each item.
      QImage picture;
      // A QImage made from a pointer only borrows the pixels, which belong to the thumbnail, so
      // copy() gives the preview its own. A row takes four bytes a pixel: 300 pixels wide means
      // 1200 bytes.
      if (item.thumbnail && item.thumbnail->width > 0 && item.thumbnail->height > 0)
        picture = QImage(item.thumbnail->pixels.data(), static_cast<int>(item.thumbnail->width),
                         static_cast<int>(item.thumbnail->height), static_cast<int>(item.thumbnail->width) * 4,
                         QImage::Format_RGB32)
                      .copy();
      photos.push_back({std::move(picture), std::move(item.caption)});
    }
    return photos;
  };
  return new print::PrintSheet(print::open_print_state(record.ids, record.layout), std::move(handlers));
}

// groups_view casts one enum to the other by number, so their values must agree. A mismatch in
// these two stops the build instead of confirming the wrong purpose.
static_assert(static_cast<int>(sheets::GroupsSheetPurpose::SaveLook) == static_cast<int>(cmd::GroupsPurpose::SaveLook) &&
              static_cast<int>(sheets::GroupsSheetPurpose::Match) == static_cast<int>(cmd::GroupsPurpose::Match));
// The same rule for the cast in name_view, checked on Rename and NewSmartAlbum; a value added or
// moved in one enum needs the same change in the other.
static_assert(static_cast<int>(sheets::NameSheetPurpose::Rename) == static_cast<int>(cmd::NamePurpose::Rename) &&
              static_cast<int>(sheets::NameSheetPurpose::NewSmartAlbum) ==
                  static_cast<int>(cmd::NamePurpose::NewSmartAlbum));

QWidget* name_view(const cmd::Sheet& sheet, Editor& editor) {
  const auto& record = std::get<cmd::NameSheet>(sheet);
  EditorRef weak(&editor);
  // Copied out of the record because the handler runs after this function has returned and must
  // not refer to `record`.
  const cmd::NamePurpose purpose = record.purpose;
  const std::optional<std::int64_t> album = record.album;
  // The handler drops the result: on false the sheet is simply still open, and the user can type
  // again.
  return new sheets::NameSheet(
      sheets::NameSheetState{static_cast<sheets::NameSheetPurpose>(purpose), record.name, record.placeholder,
                             record.with_selected},
      [weak, purpose, album](sheets::NameSheet& from, std::string_view typed, bool with_selected) {
        (void)name_confirmed(from, weak, purpose, album, typed, with_selected);
      });
}

QWidget* groups_view(const cmd::Sheet& sheet, Editor& editor) {
  const auto& record = std::get<cmd::GroupsSheet>(sheet);
  EditorRef weak(&editor);
  const cmd::GroupsPurpose purpose = record.purpose;
  return new sheets::GroupsSheet(
      sheets::GroupsSheetState{static_cast<sheets::GroupsSheetPurpose>(purpose), record.groups, record.name_heading},
      [weak, purpose](sheets::GroupsSheet& from, std::vector<settings::SettingsGroup> groups,
                      std::optional<std::string> typed) {
        // The view points into `typed`, which lives until this handler ends and so outlasts the
        // call. It stays empty when the sheet has no name input.
        std::optional<std::string_view> name;
        if (typed) name = *typed;
        (void)groups_confirmed(from, weak, purpose, std::move(groups), name);
      });
}

QWidget* album_picker_view(const cmd::Sheet& sheet, Editor& editor) {
  const auto& record = std::get<cmd::AlbumPickerSheet>(sheet);
  std::vector<sheets::AlbumChoice> albums;
  albums.reserve(record.albums.size());
  // Only id and name are carried over into the sheet's own type; both come back in the handler
  // when an album is picked.
  for (const auto& choice : record.albums) albums.push_back({choice.id, choice.name});
  EditorRef weak(&editor);
  return new sheets::AlbumPicker(std::move(albums), [weak](sheets::AlbumPicker& from, const sheets::AlbumChoice& album) {
    album_picked(from, weak, album.id, album.name);
  });
}

}  // namespace

// The record type in angle brackets selects the view, so a new kind of sheet needs its own line
// here as well as a view function.
void register_sheet_views() {
  dialogs::register_sheet_view<cmd::NameSheet>(name_view);
  dialogs::register_sheet_view<cmd::AlbumPickerSheet>(album_picker_view);
  dialogs::register_sheet_view<cmd::GroupsSheet>(groups_view);
  dialogs::register_sheet_view<cmd::ExportSheet>(export_view);
  dialogs::register_sheet_view<cmd::ImportSheet>(import_view);
  dialogs::register_sheet_view<cmd::PrintSheet>(print_view);
  // The shortcuts sheet needs nothing from its record or the Editor, so both arguments are
  // ignored.
  dialogs::register_sheet_view<cmd::ShortcutsSheet>(
      [](const cmd::Sheet&, Editor&) -> QWidget* { return new ShortcutsSheet(); });
}

void lend_import_services(window::MainWindowServices& services) {
  // A service that is already set wins, so a caller can put in its own before this runs.
  if (!services.collect_import_files)
    services.collect_import_files = [](const std::vector<fs::path>& paths) {
      // The transfer result is repacked into the window's own type: the file list is moved and the
      // count of skipped raw files is converted to size_t.
      transfer::ImportFiles found = transfer::collect_import_files(paths);
      return window::ImportFiles{std::move(found.files), static_cast<std::size_t>(found.raw_skipped)};
    };
  if (!services.open_import_sheet)
    services.open_import_sheet = [](Editor& editor, window::MainWindow&, window::ImportChoice choice) {
      cmd::import_sources_chosen(editor, cmd::ImportSelection{std::move(choice.chosen), choice.found.files.size(),
                                                              choice.found.raw_skipped, false});
    };
}

// Changes `setup` in place, so it must be called before the window is created from it.
void prepare_main_window(window::MainWindowSetup& setup) {
  register_sheet_views();
  lend_import_services(setup.services);
}

}  // namespace photo_app::editor::listeners
