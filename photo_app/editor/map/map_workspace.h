#pragma once
// The map workspace on the Editor: the pin list rebuilt from the catalog
// when the photo list changes, the fit of a fresh view, the base-map render
// on a worker thread, and the handlers the map's listeners call. Each handler
// changes the Editor's map record (or the library's selection) through the
// rules of photo_app/map and asks the window to draw again.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "photo_app/editor/editor.h"
#include "photo_app/map/map_view.h"
#include "photo_app/map/navigation.h"

namespace photo_app::editor::map {

using photo_app::map::BaseMapImageRef;
using photo_app::map::BaseMapPlan;
using photo_app::map::PointF;

// The positions of the listed photos, ascending id; empty when the catalog
// cannot be read (the map then shows its empty state, nothing is logged).
std::vector<photo_app::map::MapPoint> query_map_points(library::Library& library);

// What every drawing of the workspace does first: rebuilds the pins when the
// photo list changed (only while a library is open) and fits a view that is
// not set once the area is measured and there are pins.
void prepare_map_view(Editor& editor);

// Starts the render of the base map when the view needs a new one and none
// is running; its image comes back to the Editor on the main thread, and is
// dropped when the Editor is gone by then. Whether a render started.
// `backdrop` is the opaque colour the map area lies on.
bool request_base_map(Editor& editor, float scale, bool dark, photo_app::map::Rgb backdrop);
void store_base_map_image(Editor& editor, const BaseMapPlan& plan, std::optional<BaseMapImageRef> image);

// The library's current photo and selected photos (none without a library),
// gathered once for all the pins of a drawing.
std::unordered_set<std::int64_t> selection_marks(const Editor& editor);
// Whether any member of a pin is marked.
bool pin_selected(const std::unordered_set<std::int64_t>& marks, std::span<const std::int64_t> ids);
// "{n} photos here. …" for a cluster, the file name for one photo.
std::string map_pin_tooltip(const Editor& editor, std::span<const std::int64_t> ids);

// The handlers. Pointer positions are in window points.
void map_mouse_down(Editor& editor, PointF pointer, int click_count);
void map_mouse_move(Editor& editor, PointF pointer, bool left_button_held);
void map_mouse_up(Editor& editor);
void map_scroll_zoom(Editor& editor, PointF pointer, double delta_points);
void zoom_map_in(Editor& editor);
void zoom_map_out(Editor& editor);
void fit_map_clicked(Editor& editor);
// One photo: selects it (and opens it in Edit for two clicks or more);
// several: zooms in to separate them, or selects them all when they cannot
// be. `click_count` is 1 for a keyboard click.
void click_map_pin(Editor& editor, std::span<const std::int64_t> ids, int click_count);
void show_library_from_map(Editor& editor);
void record_map_bounds(Editor& editor, PointF origin, PointF size);

}  // namespace photo_app::editor::map
