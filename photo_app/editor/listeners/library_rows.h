#pragma once
// Listener rows of the title area, the Library workspace (grid, filmstrip,
// compare and survey cells, filters, keyword suggestions, placeholders) and
// the slideshow controls. Each row holds the Editor only weakly: it runs its
// body through the Editor's update path and does nothing once the Editor is
// gone. The bodies are the commands'; a row adds only the checks of its
// event (button, click count, laid-out bounds) and what its element carries.
//
// The Map workspace's rows ("map-area" press, move, release and wheel, the
// pins, "map-zoom-in", "map-zoom-out", "map-fit", "empty-map") are the map
// view's own handlers in photo_app/editor/map/map_workspace.h, which its
// widget attaches; the photo area's ("photo-canvas", "navigator" and the
// window-wide drag listeners) are the photo area's (photo_pointer.h).

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/listeners/events.h"
#include "photo_app/library/query.h"
#include "ui/components/tooltip.h"

namespace photo_app::editor::listeners {

using EditorRef = QPointer<Editor>;

// --- Title area ---------------------------------------------------------------------

// "help": shows or hides the learn column.
void help_clicked(const EditorRef& editor);

// --- Grid and filmstrip ----------------------------------------------------------------

// A grid tile's left and right presses: the click rules of the selection
// (a right press on a selected photo keeps the selection for its menu).
void grid_tile_pressed(const EditorRef& editor, std::int64_t photo, const Press& press);
// "film-{id}": left presses only.
void filmstrip_tile_pressed(const EditorRef& editor, std::int64_t photo, const Press& press);
// A grid tile's star n ("tile-stars-{n}"): a tile outside the selection
// becomes the selection first; the stars go to the selected photos.
void tile_star_clicked(const EditorRef& editor, std::int64_t photo, std::uint8_t stars);

// --- Compare and survey --------------------------------------------------------------------

// A left press on a large cell: its photo becomes current; in the compare
// view a double click on a laid-out cell zooms both photos about the point,
// or back out. `cell` is the frame's last laid-out bounds.
void large_cell_pressed(const EditorRef& editor, std::int64_t photo, const Press& press,
                        const std::optional<Bounds>& cell);
// Scrolling over a zoomed compare cell moves the zoom centre; a line counts
// 20 pixels.
inline constexpr double kCellPixelsPerLine = 20;
void large_cell_scrolled(const EditorRef& editor, const Scroll& scroll, const std::optional<Bounds>& cell);
// "survey-remove-{id}".
void survey_remove_clicked(const EditorRef& editor, std::int64_t photo);
// "library-view": grid, loupe, compare, survey; any other index the grid.
void library_view_chosen(const EditorRef& editor, std::size_t index);
// The compare view's tip.
ui::components::Tip compare_view_tip();
ui::components::Tip survey_remove_tip();

// --- Filters -------------------------------------------------------------------------------

enum class FilterChip : std::uint8_t { All, Picked, Three, Edited, Rejected };
// "f-all", "f-picked", "f-three", "f-edited", "f-rejected".
std::optional<FilterChip> filter_chip(std::string_view id);
// What each chip does to the filter: All clears every filter but the search
// text; the others toggle theirs (picked, 3 stars and up, edited, not used).
void apply_filter_chip(library::Filter& filter, FilterChip chip);
void filter_chip_clicked(const EditorRef& editor, FilterChip chip);

// The colour labels by key: "none" 0, "red" 1 … "purple" 5.
std::optional<std::uint8_t> label_of_key(std::string_view key);
// "f-label-{key}" (red … purple): only that colour, or every photo again.
void label_filter_clicked(const EditorRef& editor, std::uint8_t label);
// The swatch's tip: the colour's name and what a click does.
ui::components::Tip label_filter_tip(std::uint8_t label);

// --- Keywords and placeholders ------------------------------------------------------------

// "kw-suggest-{keyword}": the keyword the chip carries joins the target photos.
void keyword_suggestion_clicked(const EditorRef& editor, const std::string& keyword);
// The action of "empty-library": the import chooser.
void empty_library_clicked(const EditorRef& editor);
// The action of "empty-slideshow": back to the Library.
void empty_slideshow_clicked(const EditorRef& editor);

// --- Slideshow -------------------------------------------------------------------------------

void slide_previous_clicked(const EditorRef& editor);  // "slide-prev"
void slide_next_clicked(const EditorRef& editor);      // "slide-next"
void slide_play_clicked(const EditorRef& editor);      // "slide-play"
void slide_seconds_changed(const EditorRef& editor, double seconds);  // "slide-seconds"
void slide_text_clicked(const EditorRef& editor);      // "slide-captions": title and caption shown or not

}  // namespace photo_app::editor::listeners
