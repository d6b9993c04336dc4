/*
 * Builds the widgets of the import, export and print sheets from the records that describe them,
 * and connects their buttons to editor commands. A builder receives the record and the editor that
 * opened it, copies what the sheet needs and returns a new widget. The buttons act later, through
 * a weak pointer and the editor's update path, so an open sheet does not depend on the editor
 * still being there. The print preview is the exception to the update path: it reads the library
 * and thumbnails directly after checking that both editor and library exist. Opening the export
 * sheet also starts here, from the photos the library currently targets.
 */
#include "shell/app/sheet_views.h"

#include <QImage>
#include <QPointer>

#include <string>
#include <utility>
#include <vector>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/import_commands.h"
#include "photo_app/editor/commands/sheets.h"
#include "photo_app/editor/dialogs/sheet_dialog.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/jobs.h"
#include "photo_app/editor/print/finish_print.h"
#include "photo_app/editor/print/print_sheet.h"
#include "photo_app/editor/sheets/export_form.h"
#include "photo_app/editor/sheets/export_sheet.h"
#include "photo_app/editor/sheets/import_sheet.h"
#include "photo_app/editor/sheets/texts.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/choosers.h"
#include "photo_app/editor/window/main_window.h"

namespace shell::app {
namespace {

namespace editor = photo_app::editor;
namespace commands = photo_app::editor::commands;
namespace sheets = photo_app::editor::sheets;
namespace print = photo_app::editor::print;
using Ids = std::vector<std::int64_t>;

// A sheet outlives nothing it was opened for: its buttons act on the Editor
// only while it is there, through its update path.
std::function<void(const editor::EditorBody&)> on(editor::Editor& opener) {
  return [handle = QPointer<editor::Editor>(&opener)](const editor::EditorBody& body) {
    editor::update_or_join(handle, body);
  };
}

// A thumbnail of the window's cache (B, G, R, A bytes) as its own picture.
QImage thumbnail_picture(const canvas::SharedImage& image) {
  // A picture of 2 by 3 needs 2 * 3 * 4 = 24 bytes; a shorter buffer gives an empty picture, since
  // QImage would read past its end. The size_t factor keeps the product from being worked out in
  // 32 bits.
  if (!image || image->width == 0 || image->height == 0 ||
      image->pixels.size() < std::size_t{image->width} * image->height * 4)
    return {};
  // Format_RGB32 lies in memory as B, G, R and an ignored byte on little-endian machines, so the
  // cache's bytes fit unchanged and alpha plays no part. A QImage made over foreign memory does
  // not own it; the copy lets the picture outlast the cache entry.
  return QImage(image->pixels.data(), static_cast<int>(image->width), static_cast<int>(image->height),
                static_cast<qsizetype>(image->width) * 4, QImage::Format_RGB32)
      .copy();
}

QWidget* import_view(const commands::Sheet& sheet, editor::Editor& opener) {
  const auto& record = std::get<commands::ImportSheet>(sheet);
  sheets::ImportSheetState state{record.paths, record.copy_folder, record.photos, record.raw_skipped,
                                 record.import_copy};
  sheets::ImportSheetHandlers handlers;
  handlers.start = [update = on(opener)](std::vector<std::filesystem::path> paths,
                                         std::optional<std::filesystem::path> folder, bool copy) {
    // The folder counts only when copying is on: a folder still filled in while copying is off is
    // replaced by none.
    update([&](editor::Editor& e) { commands::start_import(e, paths, copy ? folder : std::nullopt); });
  };
  return new sheets::ImportSheet(std::move(state), std::move(handlers));
}

QWidget* export_view(const commands::Sheet& sheet, editor::Editor& opener) {
  const auto& record = std::get<commands::ExportSheet>(sheet);
  sheets::ExportSheetHandlers handlers;
  handlers.start_export = [update = on(opener)](Ids ids, photo_app::store::Options options) {
    update([&](editor::Editor& e) { commands::command_host(e).start_export_job(e, ids, options); });
  };
  handlers.store_presets = [update = on(opener)](std::vector<photo_app::store::Preset> presets) {
    update([&](editor::Editor& e) { commands::save_export_presets(e, std::move(presets)); });
  };
  // The editor is read directly here because it is present while the sheet is being built; only
  // the handlers that run later need the weak handle.
  return new sheets::ExportSheet(
      sheets::open_export_state(record.ids, record.options, opener.last_export_folder, opener.store.export_presets),
      std::move(handlers));
}

QWidget* print_view(const commands::Sheet& sheet, editor::Editor& opener) {
  const auto& record = std::get<commands::PrintSheet>(sheet);
  print::PrintSheetHandlers handlers;
  handlers.print = [update = on(opener)](Ids ids, photo_app::store::Layout layout) {
    // The same job serves printing and PDF: false with no file here, true with the chosen file
    // below.
    update([&](editor::Editor& e) { editor::start_print_job(e, std::move(ids), layout, false, std::nullopt); });
  };
  handlers.save_pdf = [update = on(opener)](Ids ids, photo_app::store::Layout layout) {
    update([&](editor::Editor& e) {
      editor::window::MainWindow* window = editor::window::main_window();
      if (!window) return;
      // The chooser's callback works on the editor it is handed, not on the one of this update,
      // whose reference may be out of date when the user has chosen. The ids and the layout are
      // copied into it for the same reason.
      editor::window::choose_pdf_destination(
          *window, print::pdf_start_folder(e.last_pdf_file), print::suggested_pdf_name(),
          [ids, layout](editor::Editor& chosen, const std::filesystem::path& pdf) {
            editor::start_print_job(chosen, ids, layout, true, pdf);
          });
    });
  };
  // The window's thumbnails as they are now (none while one loads) and the
  // file names.
  handlers.preview_photos = [handle = QPointer<editor::Editor>(&opener)](const Ids& ids) {
    // The outer loop follows the ids, so the preview keeps their order and not the library's. An
    // id without an entry is skipped, while an entry whose thumbnail is not ready still gives its
    // file name with an empty picture.
    std::vector<print::PreviewPhoto> photos;
    if (!handle || !handle->library) return photos;
    for (std::int64_t id : ids)
      for (const auto& entry : handle->library->entries)
        if (entry.id == id)
          photos.push_back({thumbnail_picture(editor::thumbnail_image(*handle, id, entry.thumb)),
                            std::filesystem::path(entry.path).filename().string()});
    return photos;
  };
  return new print::PrintSheet(print::open_print_state(record.ids, record.layout), std::move(handlers));
}

}  // namespace

// The type named in a registration must be the one its builder takes out with std::get, which
// throws on any other kind of sheet.
void register_sheet_views() {
  editor::dialogs::register_sheet_view<commands::ImportSheet>(&import_view);
  editor::dialogs::register_sheet_view<commands::ExportSheet>(&export_view);
  editor::dialogs::register_sheet_view<commands::PrintSheet>(&print_view);
}

void open_export_sheet(editor::Editor& editor) {
  if (!editor.library) return;
  // The ids are taken once, here, and moved into the request, so a later change of selection does
  // not alter what this sheet was opened for. No library ends the call silently, whereas an empty
  // target list tells the user why nothing opened.
  Ids ids = editor::target_ids(*editor.library);
  if (ids.empty()) {
    editor.host().show_status({std::string(sheets::sheet_text(sheets::SheetText::NoPhotoSelected)), false, {}, {}});
    editor.notify();
    return;
  }
  commands::command_host(editor).open_sheet(
      commands::SheetRequest{commands::ExportSheet{std::move(ids), editor.store.export_options},
                             commands::kExportSheetWidth});
}

}  // namespace shell::app
