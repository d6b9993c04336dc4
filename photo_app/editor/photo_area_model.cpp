/*
 * Builds the photo area's model from the Editor's state and passes pointer events on to the
 * gesture functions. Without a shown photo the model holds just a message; otherwise it gets
 * overlays, a cursor and, once a render exists without a load error, the photo's size and
 * thumbnail. Building it also queues follow-up work, which is deferred so that the Editor does not
 * change while its state is being read.
 */
#include "photo_app/editor/photo_area_model.h"

#include "canvas/overlays.h"
#include "canvas/texts.h"
#include "photo_app/editor/photo_pointer.h"
#include "photo_app/editor/photo_view.h"
#include "photo_app/editor/update.h"

namespace photo_app::editor {

namespace pc = ::canvas;

canvas::PhotoAreaModel photo_area_model(Editor& editor, const ThumbnailLookup& thumbnail) {
  pc::PhotoAreaModel model;
  // The deferred functions may run after the Editor is gone; this pointer is null by then.
  const QPointer<Editor> weak(&editor);
  if (!editor.shown) {
    model.message = std::string(pc::canvas_text(pc::CanvasText::NoPhotoSelected));
    return model;
  }
  const ShownPhoto& s = *editor.shown;
  // Deferred work of this render: it changes the shown photo, so the area
  // renders again, until a render runs and the view is placed. A request
  // that starts nothing notifies nothing, or the window would draw for ever.
  if (s.render_again && !s.rendering)
    defer_editor_update(weak, [](Editor& e) {
      if (request_preview(e)) e.notify();
    });
  // sync_canvas sets view_placed once the canvas has bounds, which ends this request.
  if (!s.view_placed && s.rendered && editor.canvas->has_bounds())
    defer_editor_update(weak, [](Editor& e) { sync_canvas(e); });

  if (s.load_error) model.message = *s.load_error;
  else if (!s.rendered) model.message = std::string(pc::canvas_text(pc::CanvasText::OpeningPhoto));

  const bool edit = editor.workspace == Workspace::Edit;
  pc::OverlayInput in;
  in.shown = true;
  // The frame points into the stored render and in.settings into the shown photo, so the input
  // must be used before either changes.
  in.frame = shown_frame(s);
  in.split = s.split;
  in.edit_workspace = edit;
  in.tool = pc::Tool(editor.tool);
  in.settings = &s.settings;
  in.selected_spot = s.selected_spot;
  in.selected_mask = s.selected_mask;
  model.overlays = pc::build_overlays(in);

  const bool panning = s.drag && std::holds_alternative<pc::PanDrag>(*s.drag);
  // A tool left active counts for the cursor only in the Edit workspace.
  model.cursor = pc::area_cursor(true, panning, edit && editor.tool != EditTool::None);
  if (s.rendered && !s.load_error) {
    model.photo = pc::Size{s.rendered->extent_width, s.rendered->extent_height};
    if (thumbnail) model.thumbnail = thumbnail(editor, s.photo_id);
  }
  return model;
}

EditorPhotoArea::EditorPhotoArea(Editor& editor, ThumbnailLookup thumbnail)
    : editor_(&editor), thumbnail_(std::move(thumbnail)) {}

canvas::PhotoAreaModel EditorPhotoArea::photo_area_model() {
  // The delegate can outlive the Editor and then answers with an empty model.
  if (!editor_) return {};
  return editor::photo_area_model(*editor_, thumbnail_);
}

void EditorPhotoArea::pointer_down(const canvas::PointerEvent& event) {
  // The event is captured by reference, which relies on update_editor running the function before
  // it returns.
  update_editor(editor_, [&event](Editor& e) { editor::pointer_down(e, event); });
}

void EditorPhotoArea::pointer_move(const canvas::PointerEvent& event) {
  update_editor(editor_, [&event](Editor& e) { editor::continue_drag(e, event); });
}

void EditorPhotoArea::pointer_up(const canvas::PointerEvent&) {
  update_editor(editor_, [](Editor& e) { end_drag(e); });
}

}  // namespace photo_app::editor
