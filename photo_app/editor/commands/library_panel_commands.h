#pragma once
// The Library workspace's controls: stars on a grid tile, taking a photo out
// of the survey, the shared zoom of the compare and survey cells, the
// filter, label filter and sort choosers, and folding a folder of the
// sidebar. (Albums are in album_commands.h; rating, labels, flags, keywords,
// clicks on tiles and sources are the library model's own operations.)

#include <cstdint>
#include <functional>
#include <optional>

#include "photo_app/editor/editor.h"
#include "photo_app/library/query.h"
#include "shell/settings/preferences.h"

namespace photo_app::editor::commands {

// "tile-stars-{}": an unselected tile becomes the selection (current and
// anchor) first; the stars go to the target photos.
void rate_tile(Editor& editor, std::int64_t photo, std::uint8_t stars);

// "survey-remove-{}": the photo leaves the survey's selection; when it was
// current, the first photo left becomes current.
void take_out_of_view(Editor& editor, std::int64_t photo);

// A cell's size and the pointer's place in it, in pixels.
struct CellPoint {
  double width = 0, height = 0;
  double x = 0, y = 0;
};
// A click on a large cell: the photo becomes current; a double click on a
// cell that may zoom toggles the shared zoom, about the clicked point. A cell
// of no (or no finite) size cannot place the point and does not zoom.
void large_cell_click(Editor& editor, std::int64_t photo, bool zoom_allowed, int click_count,
                      std::optional<CellPoint> where);
// Scrolling over a zoomed cell moves the shared centre by a third of the
// scroll per cell size.
void large_cell_scroll(Editor& editor, double dx, double dy, double width, double height);

// A filter chip: the change of the filter, then the list again.
void change_filter(Editor& editor, const std::function<void(library::Filter&)>& change);
// A colour-label swatch: shows only that label, or all photos again when it
// is the label shown.
void label_filter(Editor& editor, std::uint8_t label);
// The sort menu: the list's order and the preference.
void choose_sort(Editor& editor, shell::settings::SortOrder sort);
// A folder row's fold button.
void toggle_folder(Editor& editor, std::int64_t folder);

}  // namespace photo_app::editor::commands
