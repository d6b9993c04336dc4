/*
 * Changes what the window shows by writing to the shared `Editor` and, while a photo is shown, to
 * its `ShownPhoto` record. A function that needs a certain workspace switches to it before writing
 * its own view or tool field, so its choice is written last. A change to the rendered picture sets
 * `render_again` on the shown record and then calls `request_preview`; `notify` follows once the
 * state is complete.
 */
#include "photo_app/editor/commands/view_commands.h"

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands {

void set_library_view(Editor& editor, LibraryView view) {
  if (editor.workspace != Workspace::Library) switch_workspace(editor, Workspace::Library);
  editor.library_view = view;
  switch (view) {
    case LibraryView::Grid:
      editor.shown.reset();
      break;
    case LibraryView::Loupe:
      show_current_photo(editor);
      break;
    case LibraryView::Compare:
    case LibraryView::Survey:
      editor.host().record_skill("compare");
      break;
  }
  editor.host().focus_content();
  editor.notify();
}

void set_tool(Editor& editor, EditTool tool) {
  if (editor.workspace != Workspace::Edit) switch_workspace(editor, Workspace::Edit);
  const EditTool old = editor.tool;
  editor.tool = tool;
  if (editor.shown) {
    ShownPhoto& shown = *editor.shown;
    // True only when exactly one of the two tools is Crop: Crop to Masks or None to Crop draws
    // again, while Crop to Crop does not.
    if ((old == EditTool::Crop) != (tool == EditTool::Crop)) shown.render_again = true;
    if (tool == EditTool::Masks) {
      // A mask already chosen stays chosen. A photo without masks leaves the choice empty, since
      // `front()` needs at least one.
      if (!shown.selected_mask && !shown.settings.masks.empty()) shown.selected_mask = shown.settings.masks.front().id;
    } else if (shown.show_mask_overlay) {
      shown.show_mask_overlay = false;
      shown.render_again = true;
    }
  }
  request_preview(editor);
  editor.host().focus_content();
  editor.notify();
}

void toggle_tool(Editor& editor, EditTool tool) {
  // The workspace counts too, because `tool` can hold a value outside Edit. With Crop set while
  // the Library shows, this is false, so the toggle opens Crop in Edit instead of closing it.
  const bool open = editor.tool == tool && editor.workspace == Workspace::Edit;
  set_tool(editor, open ? EditTool::None : tool);
}

namespace {

// The end of `close_tool` once the workspace is Edit: `left` is the tool
// that was open.
void leave_tool(Editor& editor, EditTool left) {
  editor.tool = EditTool::None;
  if (editor.shown) {
    if (left == EditTool::Crop) editor.shown->render_again = true;
    if (editor.shown->show_mask_overlay) {
      editor.shown->show_mask_overlay = false;
      editor.shown->render_again = true;
    }
  }
  request_preview(editor);
  editor.host().focus_content();
  editor.notify();
}

}  // namespace

void close_tool(Editor& editor) {
  // Read before the switch, so `leave_tool` judges by the tool open on entry, whatever the switch
  // does to `editor.tool`.
  const EditTool left = editor.tool;
  if (editor.workspace != Workspace::Edit) switch_workspace(editor, Workspace::Edit);
  leave_tool(editor, left);
}

void close_tool_action(Editor& editor) {
  if (editor.workspace == Workspace::Slideshow) {
    switch_workspace(editor, Workspace::Library);
    return;
  }
  if (editor.tool == EditTool::None) {
    command_host(editor).close_guide(editor);
    return;
  }
  close_tool(editor);
}

void toggle_before_after(Editor& editor) {
  toggle_compare(editor, canvas::CompareView::Before);
  editor.host().record_skill("compare");
  sync_canvas(editor);
}

void toggle_split(Editor& editor) {
  toggle_compare(editor, canvas::CompareView::Split);
  if (!editor.shown) {
    request_preview(editor);
    sync_canvas(editor);
  }
}

void toggle_side_by_side(Editor& editor) {
  toggle_compare(editor, canvas::CompareView::SideBySide);
  editor.host().record_skill("compare");
  sync_canvas(editor);
}

void toggle_clipping(Editor& editor) {
  if (editor.shown) {
    // The flag lives on the shown record, so with no photo shown there is nothing to flip.
    editor.shown->show_clipping = !editor.shown->show_clipping;
    editor.shown->render_again = true;
  }
  request_preview(editor);
  editor.notify();
}

void fit_whole_photo(Editor& editor) {
  // The size to fit comes from the rendered picture, so nothing happens until a first render
  // exists.
  if (!editor.shown || !editor.shown->rendered) return;
  // Left empty under reduced motion, which makes the fit immediate; otherwise it holds the moment
  // the movement starts.
  std::optional<canvas::Instant> start;
  if (!editor.host().preferences().reduce_motion) start = canvas::Clock::now();
  editor.canvas->fit_size(editor.shown->rendered->extent_width, editor.shown->rendered->extent_height, start);
  editor.notify();
}

void toggle_panels(Editor& editor) {
  editor.panels_shown = !editor.panels_shown;
  editor.notify();
}

void toggle_filmstrip(Editor& editor) {
  command_host(editor).change_preferences([](shell::settings::Preferences& p) { p.filmstrip = !p.filmstrip; });
  editor.notify();
}

void play_slideshow(Editor& editor) {
  if (editor.library) switch_workspace(editor, Workspace::Slideshow);
  editor.slideshow_playing = true;
  // Restarts the time of the current slide, so playing again counts from now and not from an
  // earlier run.
  editor.slide_started_at = editor.now();
  editor.notify();
}

void show_shortcuts(Editor& editor) {
  command_host(editor).open_sheet(SheetRequest{ShortcutsSheet{}, kShortcutsSheetWidth});
}

}  // namespace photo_app::editor::commands
