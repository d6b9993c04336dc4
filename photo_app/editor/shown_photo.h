#pragma once
// The one photo shown in the loupe, compare or Edit workspace: its working
// settings (what the canvas draws and the panels change), the decoded source
// pictures, the last render handed to the canvas, the compare flags, the
// pointer gesture under way and the options of the canvas tools. Main thread
// only; background work holds copies and the photo id, never the record.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "canvas/gestures.h"
#include "canvas/types.h"
#include "photo_app/develop/geometry.h"
#include "photo_app/develop/output.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/library/photo.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor {

using settings::Settings;

// 8-bit pictures in the byte order B, G, R, A, shared read-only with the
// tile canvas and its jobs.
using canvas::SharedImage;

// A source picture as decoded from the file (the linear working image the
// renders start from, possibly reduced), with the full size of the photo.
struct PreviewImage {
  std::shared_ptr<const imaging::FloatImage> image;
  std::uint32_t full_width = 0;
  std::uint32_t full_height = 0;
};

// The last render handed to the canvas.
struct RenderedView {
  develop::Geometry geometry;
  SharedImage image;
  SharedImage before;       // present when a compare view was asked for
  double extent_width = 1;  // the edited frame in photo units
  double extent_height = 1;
  std::uint32_t long_edge = 0;
  bool uncropped = false;  // rendered with the crop tool active: the whole straightened frame
};

// What a background render of the shown photo is handed.
struct RenderJob {
  Settings settings;
  std::optional<Settings> before_settings;
  std::optional<settings::Mask> overlay_mask;
  PreviewImage source;
  std::uint32_t full_width = 0;
  std::uint32_t full_height = 0;
  std::uint32_t long_edge = 0;
  bool uncropped = false;
  bool show_clipping = false;
  // The record's render counter and the number this request gave it: the
  // render stops once the counter moves on (a newer request, or the record
  // dropped).
  std::shared_ptr<std::atomic<std::uint64_t>> render_generation;
  std::uint64_t generation = 0;
};

// What a finished render of a RenderJob gives.
struct RenderedPicture {
  develop::Geometry geometry;  // of the edit at full size
  SharedImage image;           // B, G, R, A
  SharedImage before;          // with before settings only
  std::shared_ptr<const develop::Histogram> histogram;  // of the image before clipping colours and tint
  double extent_width = 1;     // the edited frame in photo units
  double extent_height = 1;
};

// The pointer gesture under way on the photo (pan, crop grip, spot, mask
// handle or brush stroke).
using PointerDrag = canvas::PointerDrag;

struct ShownPhoto {
  std::int64_t photo_id = 0;
  std::string path;
  Settings settings;  // working settings
  std::uint32_t full_width = 1;
  std::uint32_t full_height = 1;
  std::optional<PreviewImage> preview;         // the first decode, at most 2560 pixels long
  std::optional<PreviewImage> larger_preview;  // the full-size decode, when the view needs it
  std::optional<RenderedView> rendered;
  std::shared_ptr<const develop::Histogram> histogram;
  std::uint64_t render_count = 1;  // the canvas's content generation
  std::shared_ptr<std::atomic<std::uint64_t>> render_generation = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Set by the photo view's first render request: when the record goes, it
  // moves `render_generation` on, so that a render still running for it stops.
  std::shared_ptr<void> render_stop;
  std::optional<std::string> load_error;
  bool opening = true;
  bool loading_larger = false;
  bool rendering = false;
  bool render_again = true;
  bool show_before = false;
  bool split = false;
  bool side_by_side = false;
  bool show_clipping = false;
  bool show_mask_overlay = false;
  bool view_placed = false;
  bool last_uncropped = false;
  bool detecting = false;
  // The serial the Editor gave the analysis running for this photo: its
  // answer names it, so an answer of an earlier showing is told apart.
  std::uint64_t detection_serial = 0;
  // The canvas colour around the photo: 0xAARRGGBB, so the bytes in memory
  // are B, G, R, A.
  std::uint32_t background = 0xff000000;
  std::optional<std::size_t> selected_spot;
  std::optional<std::uint32_t> selected_mask;
  std::optional<float> crop_aspect;  // width over height of the crop box; none: free
  std::optional<PointerDrag> drag;
  std::optional<Settings> settings_before;  // at the press that started the gesture
  float brush_size = 0.06f;
  float brush_feather = 60.0f;
  bool brush_erase = false;
  float spot_size = 0.025f;
  settings::SpotMode spot_mode = settings::SpotMode::Heal;
  std::uint64_t hsl_band = 0;
  std::uint8_t curve_channel = 0;
  std::uint8_t grading_range = 0;
  // The Looks tab's small pictures of this photo under each built-in look,
  // by look id, and the (photo id, version) they were made for.
  std::map<std::string, SharedImage> look_previews;
  std::optional<std::pair<std::int64_t, std::uint64_t>> look_previews_key;
  bool look_previews_loading = false;
  // The batch of previews this record started last (0: none), so that only
  // its own batch ends the loading mark.
  std::uint64_t look_previews_batch = 0;
};

// A colour as hue, saturation and lightness, each 0..1 (hue a fraction of a
// turn): how the palettes give the canvas colour.
struct Hsl {
  float h = 0, s = 0, l = 0;
};

// The canvas colour as 0xAARRGGBB with alpha 255.
std::uint32_t canvas_colour(Hsl colour);

// A record for the photo row: its id, path and a copy of its settings, its
// size (each side at least 1), the tool values at their starts and the
// canvas colour from the current palette's canvas colour.
ShownPhoto new_shown_photo(const library::Photo& row, Hsl canvas_background);

}  // namespace photo_app::editor
