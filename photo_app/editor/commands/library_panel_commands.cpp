/*
 * Applies the Library controls to the open library's selection, filter and sort order, and to the
 * editor's own zoom and folding state. Changes to the filter or sort are written into the library
 * first and the list is then reloaded from them. The large cells share one zoom flag and one
 * centre, kept as fractions of a cell, so clicking or scrolling in one cell moves them all.
 * Handlers notify the editor after a change so that the window follows.
 */
#include "photo_app/editor/commands/library_panel_commands.h"

#include <algorithm>
#include <cmath>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

void rate_tile(Editor& editor, std::int64_t photo, std::uint8_t stars) {
  if (editor.library) {
    lib::Library& library = *editor.library;
    // A tile already selected keeps the whole selection. With 3 and 5 selected, stars on 5 leave
    // both selected, while stars on 9 make 9 the only one.
    if (std::find(library.selected.begin(), library.selected.end(), photo) == library.selected.end()) {
      library.selected = {photo};
      library.current = photo;
      library.anchor = photo;
    }
  }
  set_rating(editor, stars);
}

void take_out_of_view(Editor& editor, std::int64_t photo) {
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  std::erase(library.selected, photo);
  // The photo has already left the selection, so the front cannot be the one just removed. With 4
  // and 7 selected and 4 current, taking out 4 makes 7 current; taking out the last one leaves no
  // current photo.
  if (library.current == photo)
    library.current = library.selected.empty() ? std::nullopt : std::optional<std::int64_t>(library.selected.front());
  editor.notify();
}

void large_cell_click(Editor& editor, std::int64_t photo, bool zoom_allowed, int click_count,
                      std::optional<CellPoint> where) {
  if (editor.library) editor.library->current = photo;
  // The count must be exactly 2, so a click reported with count 3 does not toggle the zoom back.
  if (zoom_allowed && click_count == 2 && where) {
    // Zooming out uses no point, so it works even when the cell's size is unusable.
    if (editor.cell_zoomed) {
      editor.cell_zoomed = false;
    } else if (where->width > 0 && where->height > 0 && std::isfinite(where->width) &&
               std::isfinite(where->height) && std::isfinite(where->x) && std::isfinite(where->y)) {
      // A cell that has no size yet places no point: no NaN reaches the centre.
      editor.cell_zoomed = true;
      // A click at x 150 in a cell 600 wide gives 0.25. Clamping keeps a point outside the cell on
      // its edge.
      editor.cell_zoom_focus = {static_cast<float>(std::clamp(where->x / where->width, 0.0, 1.0)),
                                static_cast<float>(std::clamp(where->y / where->height, 0.0, 1.0))};
    }
  }
  editor.notify();
}

void large_cell_scroll(Editor& editor, double dx, double dy, double width, double height) {
  if (!editor.cell_zoomed) return;
  // Written as a negated whole so that NaN, which fails every comparison, is turned away as well;
  // the clamp below would let it through into the centre.
  if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height) && std::isfinite(dx) &&
        std::isfinite(dy)))
    return;
  auto& focus = editor.cell_zoom_focus;
  // The centre moves against the scroll: with dx 60 and width 200 the step is 60 / 600 = 0.1, so
  // 0.5 becomes 0.4.
  focus[0] = static_cast<float>(std::clamp(focus[0] - dx / (width * 3), 0.0, 1.0));
  focus[1] = static_cast<float>(std::clamp(focus[1] - dy / (height * 3), 0.0, 1.0));
  editor.notify();
}

void change_filter(Editor& editor, const std::function<void(lib::Filter&)>& change) {
  if (editor.library) {
    change(editor.library->filter);
    reload_library(*editor.library);
  }
  editor.notify();
}

void label_filter(Editor& editor, std::uint8_t label) {
  change_filter(editor, [label](lib::Filter& filter) {
    filter.label = filter.label == label ? std::nullopt : std::optional<std::uint8_t>(label);
  });
}

void choose_sort(Editor& editor, shell::settings::SortOrder sort) {
  if (editor.library) {
    // The cast goes through the number, so both enums must give the same value to the same order.
    // A new or moved entry in one needs the same change in the other.
    editor.library->sort = static_cast<lib::SortOrder>(static_cast<std::uint8_t>(sort));
    reload_library(*editor.library);
  }
  command_host(editor).change_preferences([sort](shell::settings::Preferences& p) { p.sort = sort; });
  editor.notify();
}

void toggle_folder(Editor& editor, std::int64_t folder) {
  // The erase tells whether the id was there, so one lookup serves both directions: a second call
  // for the same folder undoes the first.
  if (!editor.folder_toggles.erase(folder)) editor.folder_toggles.insert(folder);
  editor.notify();
}

}  // namespace photo_app::editor::commands
