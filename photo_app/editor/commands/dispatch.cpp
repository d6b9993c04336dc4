/*
 * Translates one action value into a call on the editor or on its command host. It holds no state
 * and checks no preconditions itself, so whether an action makes sense at the moment is left to
 * the function it calls. Actions that differ only in direction, target or purpose share one
 * function and pass the difference as an argument. Those that need a system chooser or a
 * measurement go through the host and have no effect when the fallback host is in use.
 */
#include "photo_app/editor/commands/dispatch.h"

#include "photo_app/editor/commands/album_commands.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/file_commands.h"
#include "photo_app/editor/commands/photo_commands.h"
#include "photo_app/editor/commands/settings_transfer.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/history_panel.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands {

void run_photo_action(Editor& editor, ActionValue value) {
  using A = PhotoAction;
  // Looked up once for the cases below that need it; it may be the shared fallback, so the
  // reference is usable either way.
  CommandHost& host = command_host(editor);
  // There is no default case, so a value matching none of these does nothing. Each case returns
  // its call directly, which compiles only while the called function returns void; a handler that
  // gains a result needs its own statement and return.
  switch (value.action) {
    case A::WriteSidecars: return write_sidecars_action(editor);
    case A::ShowLibrary: return switch_workspace(editor, Workspace::Library);
    case A::ShowEdit: return switch_workspace(editor, Workspace::Edit);
    case A::ShowSlideshow: return switch_workspace(editor, Workspace::Slideshow);
    case A::ShowMap: return switch_workspace(editor, Workspace::Map);
    // Undo and Redo differ only in the direction passed.
    case A::Undo: return undo_redo(editor, UndoDirection::Undo);
    case A::Redo: return undo_redo(editor, UndoDirection::Redo);
    case A::SelectAll: return select_all(editor);
    case A::SelectNone: return select_none(editor);
    case A::Print: return print_action(editor);
    case A::TogglePanels: return toggle_panels(editor);
    case A::ToggleFilmstrip: return toggle_filmstrip(editor);
    case A::ToggleBefore: return toggle_before_after(editor);
    case A::ToggleSplit: return toggle_split(editor);
    case A::GridView: return grid_view_action(editor);
    case A::LoupeView: return loupe_view_action(editor);
    case A::CompareView: return set_library_view(editor, LibraryView::Compare);
    case A::SurveyView: return set_library_view(editor, LibraryView::Survey);
    case A::ToggleSideBySide: return toggle_side_by_side(editor);
    // The sign is the direction: -1 steps back and +1, under NextPhoto, steps forward.
    case A::PreviousPhoto: return step_photo(editor, -1);
    // Pick, Reject and Unflag all set the same flag, with None as the cleared state.
    case A::Pick: return flag_photos(editor, library::Flag::Pick);
    case A::Reject: return flag_photos(editor, library::Flag::Reject);
    case A::ShowStart:
      show_start_screen(editor);
      // The only action made of two calls: the start screen comes first, then the learn guide is
      // closed through the host.
      return host.close_guide(editor);
    case A::ToggleClipping: return toggle_clipping(editor);
    case A::ZoomOneToOne: return fit_photo(editor);
    case A::FitPhoto: return fit_whole_photo(editor);
    case A::NextPhoto: return step_photo(editor, +1);
    case A::Unflag: return flag_photos(editor, library::Flag::None);
    case A::AutoTone: return apply_auto_tone(editor);
    // +1 turns right; RotateLeft passes -1 to the same function.
    case A::RotateRight: return rotate_photos(editor, +1);
    case A::FlipPhoto: return flip_photos(editor);
    case A::VirtualCopy: return virtual_copy(editor);
    // Goes through the host because automatic white balance is measured on the photo's preview,
    // unlike AutoTone, which the editor applies directly.
    case A::AutoWhiteBalance: return host.set_white_balance(editor, settings::WhiteBalance::Auto);
    case A::ResetPhoto: return reset_photos(editor);
    case A::BlackWhite: return black_white(editor);
    case A::RotateLeft: return rotate_photos(editor, -1);
    case A::CopySettings: return copy_settings_action(editor);
    case A::PasteSettings: return paste_settings(editor);
    case A::SpotsTool: return toggle_tool(editor, EditTool::Spots);
    case A::MasksTool: return toggle_tool(editor, EditTool::Masks);
    case A::RedEyeTool: return toggle_tool(editor, EditTool::RedEye);
    case A::CloseTool: return close_tool_action(editor);
    case A::PastePrevious: return paste_previous(editor);
    case A::SyncSettings: return sync_settings_action(editor);
    case A::CropTool: return toggle_tool(editor, EditTool::Crop);
    case A::TakeSnapshot: return take_snapshot(editor);
    // The same sheet serves albums and smart albums; the purpose tells it which one the entered
    // name is for.
    case A::NewAlbum: return open_name_sheet(editor, NamePurpose::NewAlbum);
    case A::SaveLook: return open_look_name_sheet(editor);
    case A::PlaySlideshow: return play_slideshow(editor);
    case A::ShowShortcuts: return show_shortcuts(editor);
    // `byte` carries the rating here and the label under SetLabel; the other cases ignore it. It
    // is passed on unchanged, so no range is enforced at this point.
    case A::Rate: return set_rating(editor, value.byte);
    case A::NewSmartAlbum: return open_name_sheet(editor, NamePurpose::NewSmartAlbum);
    case A::AddToAlbum: return add_to_album_action(editor);
    case A::RemoveFromAlbum: return remove_from_album(editor);
    case A::SetLabel: return set_label_action(editor, value.byte);
    // false asks for another existing library; NewLibrary passes true to the same chooser.
    case A::OpenLibrary: return host.choose_library_folder(editor, false);
    case A::ShowInFinder: return show_in_file_manager(editor);
    case A::RemoveFromLibrary: return remove_from_library_action(editor);
    case A::SyncFolder: return sync_folder(editor);
    case A::Import: return host.choose_import_sources(editor);
    // Unlike Import, this also works with the fallback host, whose default opens the sheet through
    // file_commands.h.
    case A::Export: return host.open_export_sheet(editor);
    case A::ExportAgain: return export_again(editor);
    case A::NewLibrary: return host.choose_library_folder(editor, true);
  }
}

}  // namespace photo_app::editor::commands
