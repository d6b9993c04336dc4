/*
 * Takes the shown photo from its file to the canvas. spawn_preview_load stores a first preview,
 * request_preview starts a background render from it or from the full-size load, finish_render
 * stores the result and sync_canvas hands it to the tile canvas. A record has at most one render
 * in flight; requests made meanwhile collapse into `render_again`, which finish_render turns into
 * one further render. Background work holds copies and a weak token, and its results change the
 * Editor only through post_to_editor.
 */
#include "photo_app/editor/photo_view.h"

#include <QPointer>

#include <algorithm>
#include <memory>

#include "canvas/texts.h"
#include "photo_app/editor/update.h"

namespace photo_app::editor {

namespace pc = ::canvas;

namespace {

// Which record a background result belongs to.
using RecordToken = std::weak_ptr<const std::atomic<std::uint64_t>>;

// The token is weak, so waiting work does not keep a dropped record's counter alive through it.
RecordToken token_of(const ShownPhoto& shown) { return shown.render_generation; }

// The shown record, when it is the one the work was started for.
ShownPhoto* record_of(Editor& editor, const RecordToken& token) {
  if (!editor.shown) return nullptr;
  const auto counter = token.lock();
  // The counter object is compared, not its value, so a record still matches after newer renders
  // have moved its counter on.
  return counter && counter == editor.shown->render_generation ? &*editor.shown : nullptr;
}

PreviewImage preview_of(imaging::LoadedPhoto&& loaded) {
  return {std::make_shared<const imaging::FloatImage>(std::move(loaded.image)), loaded.full_width,
          loaded.full_height};
}

std::uint32_t long_edge_of(const std::optional<PreviewImage>& preview) {
  // Zero means that no preview is in yet, and request_preview loads nothing larger in that case.
  if (!preview || !preview->image) return 0;
  return std::max(preview->image->width, preview->image->height);
}

std::string load_error_text(const imaging::LoadError& error) {
  switch (error.kind) {
    case imaging::LoadError::Kind::NotFound: return std::string(pc::canvas_text(pc::CanvasText::FileMissing));
    case imaging::LoadError::Kind::CameraRaw: return std::string(pc::canvas_text(pc::CanvasText::CameraRaw));
    default: return error.message();
  }
}

void start_full_load(Editor& editor, ShownPhoto& shown) {
  // Set before the work starts, so requests made during the load do not start a second one.
  shown.loading_larger = true;
  QPointer<Editor> weak(&editor);
  std::shared_ptr<const EditorHost> host = editor.shared_host();
  editor.host().run_in_background([weak, host, path = shown.path, token = token_of(shown)] {
    auto loaded = host->load_photo(path, std::nullopt);
    // The result is shared so that the posted function carries a pointer instead of a copy of the
    // pixels.
    auto result = std::make_shared<decltype(loaded)>(std::move(loaded));
    post_to_editor(weak, [token, result](Editor& editor) {
      ShownPhoto* shown = record_of(editor, token);
      if (!shown) return;
      shown->loading_larger = false;
      if (!result->ok()) return;  // rendering goes on from the first preview
      shown->larger_preview = preview_of(std::move(result->value()));
      shown->render_again = true;
      request_preview(editor);
      editor.notify();
    });
  });
}

void finish_render(Editor& editor, const RecordToken& token, std::optional<RenderedPicture> result,
                   std::uint32_t long_edge, bool uncropped) {
  ShownPhoto* shown = record_of(editor, token);
  if (!shown) return;
  // Cleared for a failed or cancelled render too, or request_preview would wait for ever on a
  // render that has ended.
  shown->rendering = false;
  if (result) {
    shown->histogram = result->histogram;
    shown->rendered = RenderedView{result->geometry,     result->image,         result->before,
                                   result->extent_width, result->extent_height, long_edge,
                                   uncropped};
    shown->render_count += 1;
    sync_canvas(editor);
  }
  // Changes that came in during the render are caught up here with one render, however many there
  // were. The shown photo is looked up again because sync_canvas has notified in between.
  if (editor.shown && editor.shown->render_again) request_preview(editor);
  editor.notify();
}

}  // namespace

bool shows_uncropped(const Editor& editor) {
  return editor.workspace == Workspace::Edit && editor.tool == EditTool::Crop;
}

void spawn_preview_load(Editor& editor) {
  if (!editor.shown) return;
  QPointer<Editor> weak(&editor);
  std::shared_ptr<const EditorHost> host = editor.shared_host();
  editor.host().run_in_background([weak, host, path = editor.shown->path, token = token_of(*editor.shown)] {
    auto loaded = host->load_photo(path, pc::kFirstPreviewEdge);
    auto result = std::make_shared<decltype(loaded)>(std::move(loaded));
    post_to_editor(weak, [token, result](Editor& editor) {
      ShownPhoto* shown = record_of(editor, token);
      if (!shown) return;
      // Opening ends on failure as well; the error text then takes the place of the picture.
      shown->opening = false;
      if (result->ok()) {
        PreviewImage preview = preview_of(std::move(result->value()));
        // A reported size of 0 becomes 1, so later size calculations never see an empty photo.
        shown->full_width = std::max<std::uint32_t>(preview.full_width, 1);
        shown->full_height = std::max<std::uint32_t>(preview.full_height, 1);
        shown->preview = std::move(preview);
        shown->render_again = true;
        request_preview(editor);
      } else {
        shown->load_error = load_error_text(result->error());
      }
      editor.notify();
    });
  });
}

std::uint32_t wanted_preview_size(const Editor& editor, bool uncropped) {
  // Callers must have checked that a photo is shown, as this reads it without a test.
  const ShownPhoto& s = *editor.shown;
  return pc::wanted_preview_size(s.settings, s.full_width, s.full_height, uncropped, pc::canvas_scale(*editor.canvas),
                                 s.view_placed);
}

bool request_preview(Editor& editor) {
  const bool uncropped = shows_uncropped(editor);
  if (!editor.shown) return false;
  ShownPhoto& s = *editor.shown;
  if (s.rendering) {
    // The running render was given older settings, so the request is only noted; false tells the
    // caller that nothing started.
    s.render_again = true;
    return false;
  }
  const std::uint32_t wanted = wanted_preview_size(editor, uncropped);
  const std::uint32_t current = long_edge_of(s.preview);
  const double frame_edge = pc::edited_long_edge(s.settings, s.full_width, s.full_height, uncropped);
  bool started = false;
  const std::optional<PreviewImage>* source = &s.preview;
  // Until the first preview is in, neither its size nor the photo's is known:
  // nothing is loaded beside it.
  if (current > 0 && pc::needs_larger_source(wanted, current, s.full_width, s.full_height)) {
    // While the full-size photo is still loading, the render goes ahead from the smaller preview,
    // and start_full_load asks again when the larger one arrives.
    if (s.larger_preview) {
      source = &s.larger_preview;
    } else if (!s.loading_larger) {
      start_full_load(editor, s);
      started = true;
    }
  }
  // Before the first preview there is nothing to render from; spawn_preview_load calls this
  // function again once it is in.
  if (!*source || !(*source)->image) return started;

  s.rendering = true;
  // This render covers what was asked for so far; a change made while it runs sets the flag anew.
  s.render_again = false;
  // The pointer holds nothing but a deleter, which a shared pointer runs even for null. When the
  // last owner lets go, the counter moves on and a running job's number is out of date.
  if (!s.render_stop)
    s.render_stop = std::shared_ptr<void>(nullptr, [counter = s.render_generation](void*) { counter->fetch_add(1); });
  RenderJob job;
  // fetch_add returns the old value: from 4 the counter goes to 5 and the job is number 5, so the
  // two agree until the next request or the record's end.
  job.generation = s.render_generation->fetch_add(1) + 1;
  job.render_generation = s.render_generation;
  job.long_edge = pc::render_long_edge(wanted, frame_edge);
  job.settings = s.settings;
  // The "before" picture is asked for only while a compare view shows it.
  if (s.show_before || s.split || s.side_by_side) job.before_settings = pc::before_settings(s.settings);
  if (s.show_mask_overlay && s.selected_mask) {
    // A selected mask that is no longer in the settings simply leaves the job without an overlay.
    for (const settings::Mask& mask : s.settings.masks)
      if (mask.id == *s.selected_mask) {
        job.overlay_mask = mask;
        break;
      }
  }
  // This copies a shared pointer, not the pixels, and keeps the source alive for the job whatever
  // the record does meanwhile.
  job.source = **source;
  job.full_width = s.full_width;
  job.full_height = s.full_height;
  job.uncropped = uncropped;
  job.show_clipping = s.show_clipping;

  QPointer<Editor> weak(&editor);
  // The shared host stays alive until the background work is done, even if the Editor goes first.
  std::shared_ptr<const EditorHost> host = editor.shared_host();
  editor.host().run_in_background([weak, host, job = std::move(job), token = token_of(s)] {
    auto result = std::make_shared<std::optional<RenderedPicture>>(host->render_view(job));
    post_to_editor(weak, [token, result, long_edge = job.long_edge, uncropped = job.uncropped](Editor& editor) {
      finish_render(editor, token, std::move(*result), long_edge, uncropped);
    });
  });
  return true;
}

void sync_canvas(Editor& editor) {
  if (!editor.shown || !editor.shown->rendered) return;
  ShownPhoto& s = *editor.shown;
  const RenderedView& r = *s.rendered;
  const pc::CompareFlags flags{s.show_before, s.split, s.side_by_side};
  const std::uint32_t c = s.background;  // 0xAARRGGBB
  // The narrowing casts take one byte each, lowest first: 0xFF204060 becomes blue 0x60, green
  // 0x40, red 0x20 and alpha 0xFF.
  const pc::Background background{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), std::uint8_t(c >> 24)};
  pc::CanvasPicture picture =
      pc::canvas_picture(r.image, r.before, {r.extent_width, r.extent_height}, flags, background);
  // Entering or leaving the crop tool changes the extent between the cropped and the whole frame,
  // so the old camera position no longer fits.
  const bool refit = !s.view_placed || r.uncropped != s.last_uncropped;
  s.last_uncropped = r.uncropped;
  const bool has_bounds = editor.canvas->has_bounds();
  // The picture replaced goes on a background thread: handing its tens of
  // megabytes back to the system takes milliseconds the frame need not wait.
  std::shared_ptr<const pc::TileSource> replaced = editor.canvas->source();
  editor.canvas->set_source(picture.bounds, r.extent_width, r.extent_height, std::move(picture.source), refit,
                            has_bounds);
  // The empty function works by being destroyed: its capture drops this reference to the old
  // picture, which frees it there if no one else holds it.
  editor.host().run_in_background([replaced = std::move(replaced)] {});
  // Without bounds the view stays unplaced, so a later sync fits the photo once the canvas has a
  // size.
  if (refit && has_bounds) s.view_placed = true;
  editor.notify();
}

void fit_photo(Editor& editor) {
  if (!editor.shown || !editor.shown->rendered) return;
  ShownPhoto& s = *editor.shown;
  std::optional<pc::Instant> start;
  // Without a start time the zoom is not animated.
  if (!editor.host().preferences().reduce_motion) start = pc::Clock::now();
  const double W = s.rendered->extent_width, H = s.rendered->extent_height;
  const double fit_zoom = pc::fit_zoom(editor.canvas->camera().viewport, W, H);
  editor.canvas->toggle_zoom(fit_zoom, W, H, start);
  // The new zoom may need a different render size, which request_preview works out from the
  // canvas.
  s.render_again = true;
  request_preview(editor);
}

void preview_tick(Editor& editor) {
  // A full-size load asks for its own render when it arrives, so the tick stays out of its way.
  if (!editor.shown || !editor.shown->rendered || editor.shown->loading_larger) return;
  // Only a longer edge counts: with 1200 on screen, a wanted 1800 asks for a render and a wanted
  // 900 keeps the sharper picture.
  if (wanted_preview_size(editor, shows_uncropped(editor)) > editor.shown->rendered->long_edge) {
    editor.shown->render_again = true;
    if (request_preview(editor)) editor.notify();
  }
}

void toggle_compare(Editor& editor, canvas::CompareView view) {
  if (!editor.shown) return;
  ShownPhoto& s = *editor.shown;
  pc::CompareFlags flags{s.show_before, s.split, s.side_by_side};
  // When the change calls for a new fit, clearing this makes the next sync_canvas place the view
  // again.
  if (pc::toggle_compare(flags, view)) s.view_placed = false;
  s.show_before = flags.show_before;
  s.split = flags.split;
  s.side_by_side = flags.side_by_side;
  s.render_again = true;
  request_preview(editor);
  // The split reaches the canvas at once from the render in hand, without waiting for the one just
  // requested.
  if (view == canvas::CompareView::Split) sync_canvas(editor);
  editor.notify();
}

}  // namespace photo_app::editor
