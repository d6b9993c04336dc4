/*
 * Runs a pointer gesture on the shown photo from press to release. The press may change the
 * working settings and stores the drag, moves carry that drag on, and the release compares the
 * settings with the copy kept from before the press to decide whether to save a step. Until then
 * the changes live only in the shown photo's settings, with preview renders following them.
 */
#include "photo_app/editor/photo_pointer.h"

#include "canvas/gestures.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/photo_view.h"

namespace photo_app::editor {

namespace pc = ::canvas;

canvas::PhotoFrame shown_frame(const ShownPhoto& s) {
  pc::PhotoFrame frame;
  frame.full_width = s.full_width;
  frame.full_height = s.full_height;
  if (s.rendered) {
    // This points into the stored render, so a frame must not be kept once `rendered` is replaced.
    frame.geometry = &s.rendered->geometry;
    frame.width = s.rendered->extent_width;
    frame.height = s.rendered->extent_height;
    frame.uncropped = s.rendered->uncropped;
  }
  return frame;
}

void pointer_down(Editor& editor, const canvas::PointerEvent& event) {
  editor.host().focus_content();
  if (!editor.shown) return;
  // Returning here leaves no drag behind, so moves after the double press do nothing.
  if (event.click_count >= 2 && editor.tool == EditTool::None) {
    fit_photo(editor);
    editor.notify();
    return;
  }
  ShownPhoto& s = *editor.shown;
  const pc::TileCanvas& canvas = *editor.canvas;
  pc::PressInput in;
  // Outside the Edit workspace a tool that is still selected must not grip anything.
  in.tool = editor.workspace == Workspace::Edit ? pc::Tool(editor.tool) : pc::Tool::None;
  in.pointer = event.position;
  in.point = canvas.view_to_photo(canvas.canvas_position(event.position));
  in.zoom = canvas.view().zoom;
  in.frame = shown_frame(s);
  in.preview = s.preview && s.preview->image ? s.preview->image.get() : nullptr;
  in.selected_mask = s.selected_mask;
  in.options = {s.spot_size, s.spot_mode, s.brush_size, s.brush_feather, s.brush_erase};
  in.shift = event.modifiers.shift;

  // press_on_photo edits the settings in place, so the copy has to be taken before it; it is kept
  // only when the result asks for it.
  settings::Settings before = s.settings;
  const pc::PressResult result = pc::press_on_photo(in, s.settings);
  // A press that selects no spot leaves the former selection alone.
  if (result.selected_spot) s.selected_spot = result.selected_spot;
  if (result.keeps_before) s.settings_before = std::move(before);
  s.drag = result.drag;
  if (result.changed) {
    // If a render is already running, request_preview starts nothing and finish_render picks this
    // change up.
    s.render_again = true;
    request_preview(editor);
  }
  editor.notify();
}

void continue_drag(Editor& editor, const canvas::PointerEvent& event) {
  if (!editor.shown || !editor.shown->drag || !event.left_held) return;
  ShownPhoto& s = *editor.shown;
  pc::TileCanvas& canvas = *editor.canvas;
  const pc::DragInput in{event.position, canvas.view_to_photo(canvas.canvas_position(event.position)),
                         shown_frame(s), s.crop_aspect};
  const pc::DragResult result = pc::continue_drag(*s.drag, in, s.settings);
  if (result.pan) canvas.pan_by(result.pan->x, result.pan->y);
  // A pan moves the canvas but leaves the settings alone, so it needs no new render from here.
  if (!result.changed) return;
  s.render_again = true;
  request_preview(editor);
  editor.notify();
}

void end_drag(Editor& editor) {
  if (!editor.shown) return;
  ShownPhoto& s = *editor.shown;
  // Both are cleared even when nothing is saved, so a second release finds no gesture to store
  // again.
  std::optional<PointerDrag> drag = std::exchange(s.drag, std::nullopt);
  std::optional<settings::Settings> before = std::exchange(s.settings_before, std::nullopt);
  // A drag brought back to where it began leaves equal settings and adds no history step.
  if (drag && before && !settings::settings_eq(*before, s.settings)) {
    EditRequest request = EditRequest::for_shown(std::string(pc::drag_history_label(*drag)), std::nullopt,
                                                 [working = s.settings](std::int64_t, library::PhotoMeta& meta) {
                                                   meta.settings = working;
                                                 });
    if (std::holds_alternative<pc::CropDrag>(*drag)) request.skill = "crop";
    if (std::holds_alternative<pc::SpotMoveDrag>(*drag)) request.skill = "spots";
    apply_edit(editor, std::move(request));
  }
  editor.notify();
}

}  // namespace photo_app::editor
