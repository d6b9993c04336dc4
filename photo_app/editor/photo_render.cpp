/*
 * Translates a render job into a request to the previews library and its answer into the picture
 * the shown photo keeps. Pixels are moved into shared, constant images, so they can be handed on
 * without copying.
 */
#include "photo_app/editor/photo_render.h"

#include "photo_app/previews/renders.h"

namespace photo_app::editor {
namespace {

SharedImage shared_picture(previews::Picture&& picture) {
  return std::make_shared<const canvas::RgbaImage>(
      canvas::RgbaImage{std::move(picture.bgra), picture.width, picture.height});
}

}  // namespace

std::optional<RenderedPicture> render_view(const RenderJob& job) {
  previews::CanvasPreviewRequest request;
  request.settings = job.settings;
  request.source = {job.source.image, job.full_width, job.full_height};
  request.full_width = job.full_width;
  request.full_height = job.full_height;
  request.long_edge = job.long_edge;
  request.uncropped = job.uncropped;
  request.show_clipping = job.show_clipping;
  if (job.overlay_mask) request.mask = previews::MaskToShow{job.overlay_mask->area, job.overlay_mask->invert};
  request.before = job.before_settings;
  // The live counter travels with the value this job was given: a job numbered 5 is out of date
  // once the counter reads 6.
  request.generation = job.render_generation;
  request.generation_value = job.generation;

  previews::CanvasPreview preview = previews::canvas_preview(request);
  // A cancelled and an empty render look the same to finish_render, which then keeps the picture
  // on screen.
  if (preview.cancelled || preview.picture.empty()) return std::nullopt;
  RenderedPicture out;
  out.geometry = preview.geometry;
  out.image = shared_picture(std::move(preview.picture));
  if (preview.before && !preview.before->empty()) out.before = shared_picture(std::move(*preview.before));
  out.histogram = std::make_shared<const develop::Histogram>(preview.histogram);
  out.extent_width = preview.display_width;
  out.extent_height = preview.display_height;
  return out;
}

}  // namespace photo_app::editor
