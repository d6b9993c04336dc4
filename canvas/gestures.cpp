/*
 * Turns pointer presses and moves on the photo into edits of the settings. A press picks the
 * tool's handler, which grips something existing, adds a spot or brush stroke, or falls back to
 * panning; the drag it returns holds what later moves need. continue_drag then applies each move
 * to the settings according to the kind of drag. Drags refer to spots by index and to masks by id,
 * and these are looked up again on every move.
 */
#include "canvas/gestures.h"

#include <algorithm>
#include <cmath>

#include "canvas/overlays.h"
#include "canvas/texts.h"
#include "photo_app/develop/spot_source.h"

namespace canvas {

namespace ps = photo_app::settings;
namespace pm = photo_app::masks;

namespace {

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

ps::Mask* find_mask(ps::Settings& settings, uint32_t id) {
  for (ps::Mask& mask : settings.masks)
    if (mask.id == id) return &mask;
  return nullptr;
}

// A clamp whose bounds crossed (a start box narrower than the minimum side)
// keeps the value as it was.
float clamp_side(float v, float lo, float hi, float kept) { return lo > hi ? kept : std::clamp(v, lo, hi); }

std::optional<CropDrag> grip_crop_box(const PressInput& in, const ps::Crop& crop, double t) {
  const double W = in.frame.width, H = in.frame.height;
  const Point p = in.point;
  // The crop is stored as fractions of the frame. Taking the minimum and maximum puts the sides in
  // order even if the stored ones are crossed.
  const double x0 = std::min(crop.left * W, crop.right * W), y0 = std::min(crop.top * H, crop.bottom * H);
  const double x1 = std::max(crop.left * W, crop.right * W), y1 = std::max(crop.top * H, crop.bottom * H);
  CropDrag drag{CropGrip::Move, 0, crop_box_of(crop), p};
  const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (uint8_t i = 0; i < 4; ++i) {
    // Corners are tested first and reach 1.4 times as far, so near a corner they win over the two
    // edges that meet there.
    if (distance(corners[i], p) <= 1.4 * t) {
      drag.grip = CropGrip::Corner, drag.handle = i;
      return drag;
    }
  }
  const bool across = x0 < p.x && p.x < x1, along = y0 < p.y && p.y < y1;
  // Edges are numbered top, right, bottom, left and corners clockwise from the top left.
  // drag_crop_box relies on this numbering.
  const bool edges[4] = {across && std::fabs(p.y - y0) <= t, along && std::fabs(p.x - x1) <= t,
                         across && std::fabs(p.y - y1) <= t, along && std::fabs(p.x - x0) <= t};
  for (uint8_t i = 0; i < 4; ++i) {
    if (edges[i]) {
      drag.grip = CropGrip::Edge, drag.handle = i;
      return drag;
    }
  }
  if (x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1) return drag;
  return std::nullopt;
}

// A source point for a new spot or stroke, when the pressed point has one.
std::optional<Point> pressed_source(const PressInput& in) {
  const Point s = in.frame.to_source(in.point);
  if (!finite(s)) return std::nullopt;
  // Rounds to float because the settings store floats, so the range check that follows sees the
  // value that will be kept.
  return Point{double(float(s.x)), double(float(s.y))};
}

bool within_picture(Point s) {
  // For values that come from floats these limits mean exactly 0 to 1. The next float above 1 is 1
  // + 2^-23, beyond the upper limit, and the negative float nearest zero is -2^-149, beyond the
  // lower one.
  const double below = std::ldexp(1.0, -150), above = 1.0 + std::ldexp(1.0, -24);
  return s.x >= -below && s.y >= -below && s.x <= above && s.y <= above;
}

PressResult press_spots(const PressInput& in, ps::Settings& settings, bool red_eye_tool) {
  PressResult pan{PanDrag{in.pointer}};
  if (!in.frame.rendered()) return pan;
  const double L = std::max(in.frame.full_width, in.frame.full_height);
  const double k = in.frame.units_per_source_pixel();
  // Small spots can still be gripped within 6 pixels on screen: at zoom 0.5 that is 12 frame
  // units. The floor under the zoom prevents a division by zero.
  const double min_radius = 6.0 / std::max(in.zoom, 0.000001);
  // Runs backwards, so where spots overlap the one added last is gripped. Within a spot the source
  // is tested before the centre.
  for (std::size_t i = settings.spots.size(); i-- > 0;) {
    const ps::Spot& spot = settings.spots[i];
    const double r = std::max(double(spot.radius) * L * k, min_radius);
    if (spot.mode != ps::SpotMode::RedEye) {
      const Point source = in.frame.from_source(spot.source_x, spot.source_y);
      if (finite(source) && distance(source, in.point) <= r)
        return {SpotMoveDrag{i, true}, true, i, false};
    }
    const Point centre = in.frame.from_source(spot.x, spot.y);
    if (finite(centre) && distance(centre, in.point) <= r) return {SpotMoveDrag{i, false}, true, i, false};
  }
  const std::optional<Point> s = pressed_source(in);
  if (!s || !within_picture(*s) || settings.spots.size() >= kMaxSpotsPerPhoto) return pan;
  ps::Spot spot;
  spot.x = float(s->x), spot.y = float(s->y);
  spot.radius = in.options.spot_size;
  spot.mode = red_eye_tool ? ps::SpotMode::RedEye : in.options.spot_mode;
  spot.feather = 50.0f, spot.opacity = 100.0f;
  // The source starts on the spot itself and stays there for red eye, or when there is no preview
  // to search.
  spot.source_x = spot.x, spot.source_y = spot.y;
  if (spot.mode != ps::SpotMode::RedEye && in.preview && !in.preview->empty()) {
    const auto found = photo_app::develop::find_spot_source(*in.preview, spot.x, spot.y, in.options.spot_size);
    spot.source_x = found.source_x, spot.source_y = found.source_y;
  }
  settings.spots.push_back(spot);
  const std::size_t index = settings.spots.size() - 1;
  // The new spot is gripped by its centre at once, so the same press can go on to drag it.
  return {SpotMoveDrag{index, false}, true, index, true};
}

PressResult press_masks(const PressInput& in, ps::Settings& settings) {
  PressResult pan{PanDrag{in.pointer}};
  if (!in.selected_mask) return pan;
  ps::Mask* mask = find_mask(settings, *in.selected_mask);
  if (!mask) return pan;
  // Ten pixels on screen, converted to frame units by the zoom.
  const double t = 10.0 / std::max(in.zoom, 0.000001);
  if (in.frame.rendered()) {
    const std::vector<Point> handles = mask_handles(*mask, in.frame);
    // The handle's position in this list is what continue_drag later uses to choose the part of
    // the mask to change.
    for (std::size_t i = 0; i < handles.size(); ++i)
      if (distance(handles[i], in.point) <= t) return {MaskHandleDrag{uint8_t(i), mask->id}, true, {}, false};
  }
  auto* brush = mask->area.get<pm::Area::Brush>();
  if (!in.frame.rendered() || !brush) return pan;
  const std::optional<Point> s = pressed_source(in);
  if (!s || brush->strokes.size() >= kMaxStrokesPerMask) return pan;
  pm::Stroke stroke;
  // The stroke begins with the pressed point, so a click without a move still leaves one dab.
  // Later points go to the mask's last stroke, so this one must stay last during the drag.
  stroke.points = {{float(s->x), float(s->y)}};
  stroke.size = in.options.brush_size;
  stroke.feather = in.options.brush_feather;
  stroke.flow = 100.0f;
  stroke.erase = in.options.brush_erase || in.shift;
  brush->strokes.push_back(std::move(stroke));
  return {BrushDrag{mask->id}, true, {}, true};
}

}  // namespace

CropBox crop_box_of(const ps::Crop& crop) { return {crop.left, crop.top, crop.right, crop.bottom}; }

std::string_view drag_history_label(const PointerDrag& drag) {
  // The cases are positions in the PointerDrag variant, so reordering its alternatives would
  // change the labels.
  switch (drag.index()) {
    case 1: return canvas_text(CanvasText::CropStep);
    case 2: return canvas_text(CanvasText::SpotStep);
    case 3: return canvas_text(CanvasText::MaskStep);
    case 4: return canvas_text(CanvasText::BrushStep);
    default: return canvas_text(CanvasText::EditStep);
  }
}

PressResult press_on_photo(const PressInput& in, ps::Settings& settings) {
  PressResult pan{PanDrag{in.pointer}};
  switch (in.tool) {
    case Tool::None: return pan;
    case Tool::Crop: {
      // The crop box is measured against the whole frame, so it can be gripped only while the
      // frame shows the photo uncropped.
      if (!in.frame.rendered() || !in.frame.uncropped) return pan;
      const double t = 10.0 / std::max(in.zoom, 0.000001);
      if (auto drag = grip_crop_box(in, settings.crop, t)) return {*drag, true, {}, false};
      return pan;
    }
    case Tool::Spots: return press_spots(in, settings, false);
    case Tool::RedEye: return press_spots(in, settings, true);
    case Tool::Masks: return press_masks(in, settings);
  }
  return pan;
}

// Works from the box at the start of the drag and the total movement since then, so rounding does
// not build up and a pointer that returns brings the box back. The current box serves only as the
// answer when a result has to be refused.
CropBox drag_crop_box(const CropDrag& drag, float dx, float dy, std::optional<double> aspect, CropBox current) {
  const CropBox& s = drag.start_box;
  CropBox b = s;
  const uint8_t h = drag.handle;
  if (drag.grip == CropGrip::Move) {
    const float sw = s.x1 - s.x0, sh = s.y1 - s.y0;
    // Limits the position, not the size. A box from 0.2 to 0.6 moved by 0.7 stops at 0.6 and still
    // spans 0.4, ending at 1.0.
    b.x0 = clamp_side(s.x0 + dx, 0.0f, 1.0f - sw, s.x0);
    b.y0 = clamp_side(s.y0 + dy, 0.0f, 1.0f - sh, s.y0);
    b.x1 = b.x0 + sw;
    b.y1 = b.y0 + sh;
    return b;
  }
  const bool corner = drag.grip == CropGrip::Corner;
  const bool right_edge = !corner && h == 1, top_edge = !corner && h == 0, bottom_edge = !corner && h == 2;
  const bool left = corner ? (h == 0 || h == 3) : !(right_edge || top_edge || bottom_edge);
  const bool right = corner ? (h == 1 || h == 2) : right_edge;
  const bool top = corner ? (h == 0 || h == 1) : top_edge;
  const bool bottom = corner ? (h == 2 || h == 3) : bottom_edge;
  // A dragged side stops at the picture's edge or at the minimum distance from the opposite side,
  // which does not move.
  if (left) b.x0 = clamp_side(s.x0 + dx, 0.0f, s.x1 - kMinCropSide, s.x0);
  if (right) b.x1 = clamp_side(s.x1 + dx, s.x0 + kMinCropSide, 1.0f, s.x1);
  if (top) b.y0 = clamp_side(s.y0 + dy, 0.0f, s.y1 - kMinCropSide, s.y0);
  if (bottom) b.y1 = clamp_side(s.y1 + dy, s.y0 + kMinCropSide, 1.0f, s.y1);
  if (!aspect) return b;
  // The aspect here is a ratio of fractions: a width of 0.6 at 1.5 gives a height of 0.4. If the
  // height is capped at 1, the width is recomputed to fit.
  const float height = float(std::min(double(b.x1 - b.x0) / *aspect, 1.0));
  const float width = float(double(height) * *aspect);
  // A corner drag holds the opposite corner still. Corner 2 and the edge grips take the last
  // branch, which keeps the left and top sides.
  if (corner && h == 0) b.x0 = b.x1 - width, b.y0 = b.y1 - height;
  else if (corner && h == 1) b.x1 = b.x0 + width, b.y0 = b.y1 - height;
  else if (corner && h == 3) b.x0 = b.x1 - width, b.y1 = b.y0 + height;
  else b.x1 = b.x0 + width, b.y1 = b.y0 + height;
  // A box of fixed aspect cannot be clamped side by side without losing its shape, so one that
  // leaves the picture is refused and the crop stays as it was.
  if (b.x0 < 0.0f || b.y0 < 0.0f || b.x1 > 1.0f || b.y1 > 1.0f) return current;
  return b;
}

DragResult continue_drag(PointerDrag& drag, const DragInput& in, ps::Settings& settings) {
  if (auto* pan = std::get_if<PanDrag>(&drag)) {
    const Point delta{double(in.pointer.x) - double(pan->last.x), double(in.pointer.y) - double(pan->last.y)};
    // Panning reports the step since the last move, unlike the crop drag, which measures from its
    // start point.
    pan->last = in.pointer;
    return {delta, false};
  }
  if (auto* crop = std::get_if<CropDrag>(&drag)) {
    if (in.frame.rendered()) {
      const float dx = float((in.point.x - crop->start_point.x) / in.frame.width);
      const float dy = float((in.point.y - crop->start_point.y) / in.frame.height);
      std::optional<double> aspect;
      if (in.crop_aspect && crop->grip != CropGrip::Move)
        aspect = double(*in.crop_aspect) / (in.frame.width / in.frame.height);
      const CropBox box = drag_crop_box(*crop, dx, dy, aspect, crop_box_of(settings.crop));
      settings.crop.left = box.x0, settings.crop.top = box.y0;
      settings.crop.right = box.x1, settings.crop.bottom = box.y1;
    }
    return {std::nullopt, true};
  }
  if (!in.frame.rendered()) return {};
  const Point source = in.frame.to_source(in.point);
  // A point with no place in the source changes nothing, but the drag goes on and the next move
  // may succeed.
  if (!finite(source)) return {};
  const float nx = float(source.x), ny = float(source.y);

  if (auto* move = std::get_if<SpotMoveDrag>(&drag)) {
    // The list may have become shorter since the press, so the index is checked on every move.
    if (move->index < settings.spots.size()) {
      ps::Spot& spot = settings.spots[move->index];
      const float cx = std::clamp(nx, 0.0f, 1.0f), cy = std::clamp(ny, 0.0f, 1.0f);
      if (move->on_source) {
        spot.source_x = cx, spot.source_y = cy;
      } else {
        // The source moves by as much as the centre really moved after clamping, which keeps the
        // offset between them until the source meets an edge itself.
        const float moved_x = cx - spot.x, moved_y = cy - spot.y;
        spot.x = cx, spot.y = cy;
        if (spot.mode != ps::SpotMode::RedEye) {
          spot.source_x = std::clamp(spot.source_x + moved_x, 0.0f, 1.0f);
          spot.source_y = std::clamp(spot.source_y + moved_y, 0.0f, 1.0f);
        }
      }
    }
  } else if (auto* handle = std::get_if<MaskHandleDrag>(&drag)) {
    if (ps::Mask* mask = find_mask(settings, handle->mask_id)) {
      if (auto* linear = mask->area.get<pm::Area::Linear>()) {
        if (handle->handle == 0) linear->x0 = nx, linear->y0 = ny;
        else linear->x1 = nx, linear->y1 = ny;
      } else if (auto* radial = mask->area.get<pm::Area::Radial>()) {
        // Radii are stored as shares of the longer side. In a 4000 × 2000 frame, a vertical
        // distance of 0.2 becomes 0.2 × 2000 / 4000 = 0.1.
        const float w = float(in.frame.full_width), h = float(in.frame.full_height), L = std::max(w, h);
        if (handle->handle == 0) radial->cx = nx, radial->cy = ny;
        else if (handle->handle == 1) radial->rx = std::max(std::fabs(nx - radial->cx) * w / L, kMinRadius);
        else radial->ry = std::max(std::fabs(ny - radial->cy) * h / L, kMinRadius);
      }
    }
  } else if (auto* brush_drag = std::get_if<BrushDrag>(&drag)) {
    if (ps::Mask* mask = find_mask(settings, brush_drag->mask_id)) {
      auto* brush = mask->area.get<pm::Area::Brush>();
      // Once the stroke has reached its limit, further points are dropped and the drag carries on.
      if (brush && !brush->strokes.empty() && brush->strokes.back().points.size() < kMaxPointsPerStroke)
        brush->strokes.back().points.push_back({nx, ny});
    }
  }
  return {std::nullopt, true};
}

}  // namespace canvas
