/*
 * Connects the map's calculations to the Editor: it loads photo positions, starts base-map renders
 * and applies pointer, zoom and pin actions. Most input handlers pass the Editor's map record to
 * the function of the same name in core and notify if that reports a change. Renders run on a
 * worker thread and touch the Editor only through a posted update; the rest works on the Editor
 * directly. prepare_map_view changes the record without notifying, so a sync can call it.
 */
#include "photo_app/editor/map/map_workspace.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "photo_app/editor/map/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/lists.h"
#include "photo_app/map/colours.h"
#include "photo_app/map/render.h"
#include "shell/placeholders.h"

namespace photo_app::editor::map {

namespace core = photo_app::map;

std::vector<core::MapPoint> query_map_points(library::Library& library) {
  auto statement = library.catalog.db().prepare(library::kMapQuery);
  if (!statement || statement->parameter_count() != 0) return {};
  std::vector<core::PositionRow> rows;
  while (true) {
    auto row = library::next_map_point(*statement);
    // An empty outer result is a failure, an empty inner one the end of the rows. The two must
    // stay apart, or a failed read would pass for a complete list.
    if (!row) return {};  // any failure discards what was read
    if (!*row) break;
    rows.push_back({(*row)->id, (*row)->lat, (*row)->lon});
  }
  // The query knows nothing of the current list, so the listed ids go along with the rows; a set
  // keeps each lookup quick.
  std::unordered_set<std::int64_t> listed;
  listed.reserve(library.entries.size());
  for (const library::PhotoEntry& entry : library.entries) listed.insert(entry.id);
  return core::build_map_points(rows, listed);
}

void prepare_map_view(Editor& editor) {
  core::MapView& view = editor.map;
  if (editor.library) {
    library::Library& library = *editor.library;
    if (core::pins_outdated(view, library.list_revision, library.entries.size()))
      core::store_pins(view, query_map_points(library), library.list_revision, library.entries.size());
  }
  // A hidden map area reports a size of nothing: a fit into it would set the
  // smallest world and keep it once the area is shown, so only a real size counts.
  const bool measured = view.bounds_known && view.bounds_size.x > 0 && view.bounds_size.y > 0;
  // Fits only while no view is set, so a place the user has moved to is not overwritten by a later
  // sync.
  if (!view.pins->empty() && !view.view_set && measured) core::fit_map(view);
}

bool request_base_map(Editor& editor, float scale, bool dark, core::Rgb backdrop) {
  auto plan = core::plan_base_map(editor.map, scale, core::base_map_colours(dark, backdrop));
  if (!plan) return false;
  // Set before the worker starts, so a sync in the meantime sees that a render is under way.
  editor.map.render_in_flight = true;
  // The worker holds a copy of the request and reads only the shared world map.
  // Nothing waits for the future: the result comes back as a posted update.
  static_cast<void>(QtConcurrent::run([weak = QPointer<Editor>(&editor), plan = *plan] {
    std::optional<BaseMapImageRef> image;
    if (auto drawn = core::render_base_map(plan.request))
      image = std::make_shared<const core::BaseMapImage>(std::move(*drawn));
    // Posted even when drawing failed, with an empty image, so the core learns how the render
    // ended.
    post_to_editor(weak, [plan, image = std::move(image)](Editor& e) { store_base_map_image(e, plan, image); });
  }));
  return true;
}

void store_base_map_image(Editor& editor, const BaseMapPlan& plan, std::optional<BaseMapImageRef> image) {
  core::store_base_map_image(editor.map, plan, std::move(image));
  editor.notify();
}

// Joins the selection and the current photo: selected 3 and 5 with current 7 gives 3, 5 and 7.
std::unordered_set<std::int64_t> selection_marks(const Editor& editor) {
  std::unordered_set<std::int64_t> marks;
  if (!editor.library) return marks;
  marks.insert(editor.library->selected.begin(), editor.library->selected.end());
  if (editor.library->current) marks.insert(*editor.library->current);
  return marks;
}

// One marked photo is enough to mark the whole cluster; an empty cluster is not selected.
bool pin_selected(const std::unordered_set<std::int64_t>& marks, std::span<const std::int64_t> ids) {
  return std::any_of(ids.begin(), ids.end(), [&](std::int64_t id) { return marks.contains(id); });
}

std::string map_pin_tooltip(const Editor& editor, std::span<const std::int64_t> ids) {
  // Any count but one gives the counted text, so 4 ids put "4" in place of {n}. A lone photo shows
  // its file name, or nothing if it is no longer listed.
  if (ids.size() != 1)
    return shell::fill_placeholders(map_text(MapText::PinsHere), {{"n", std::to_string(ids.size())}});
  if (!editor.library) return {};
  for (const library::PhotoEntry& entry : editor.library->entries)
    if (entry.id == ids[0]) return entry.file_name;
  return {};
}

namespace {

void refresh_if(Editor& editor, bool changed) {
  if (changed) editor.notify();
}

}  // namespace

void map_mouse_down(Editor& editor, PointF pointer, int click_count) {
  refresh_if(editor, core::map_mouse_down(editor.map, pointer, click_count));
}
void map_mouse_move(Editor& editor, PointF pointer, bool left_button_held) {
  refresh_if(editor, core::map_mouse_move(editor.map, pointer, left_button_held));
}
void map_mouse_up(Editor& editor) { refresh_if(editor, core::map_mouse_up(editor.map)); }
void map_scroll_zoom(Editor& editor, PointF pointer, double delta_points) {
  refresh_if(editor, core::map_scroll_zoom(editor.map, pointer, delta_points));
}
void zoom_map_in(Editor& editor) { refresh_if(editor, core::zoom_map_in(editor.map)); }
void zoom_map_out(Editor& editor) { refresh_if(editor, core::zoom_map_out(editor.map)); }

void fit_map_clicked(Editor& editor) {
  core::fit_map(editor.map);
  editor.notify();
}

// A lone photo becomes selection, current and anchor, and a double click also opens Edit. A
// cluster is zoomed into if cluster_zoom finds a view for it. Otherwise its photos are selected:
// ids 4 and 9 give that selection with 4 as current, and the anchor stays.
void click_map_pin(Editor& editor, std::span<const std::int64_t> ids, int click_count) {
  if (!editor.library || ids.empty()) return;
  library::Library& library = *editor.library;
  if (ids.size() == 1) {
    library.selected = {ids[0]};
    library.current = ids[0];
    library.anchor = ids[0];
    if (click_count >= 2) switch_workspace(editor, Workspace::Edit);
  } else if (auto zoom = core::cluster_zoom(editor.map, ids)) {
    editor.map.view_set = true;
    editor.map.centre = zoom->centre;
    editor.map.world_size = zoom->world_size;
  } else {
    library.selected.assign(ids.begin(), ids.end());
    library.current = ids[0];
  }
  // Kept last because ids can view the clicked pin's own vector, which a sync after this call
  // replaces.
  editor.notify();
}

void show_library_from_map(Editor& editor) { switch_workspace(editor, Workspace::Library); }

void record_map_bounds(Editor& editor, PointF origin, PointF size) {
  refresh_if(editor, core::record_map_bounds(editor.map, origin, size));
}

}  // namespace photo_app::editor::map
