#pragma once
// Pictures and numbers for the views, each computed as one background task
// and handed back to the main thread: the canvas preview with its histogram,
// clipping colours, mask overlay and "before" picture; the large picture of
// the Library's one-photo views; the previews of the built-in looks; and
// automatic tone for a batch of photos.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "photo_app/develop/geometry.h"
#include "photo_app/develop/output.h"
#include "photo_app/develop/render.h"
#include "photo_app/masks/area.h"
#include "photo_app/settings/settings.h"

namespace photo_app::previews {

// 8-bit sRGB in BGRA byte order, alpha 255, rows from the top: what the UI
// framework takes (QImage::Format_ARGB32 on this machine).
struct Picture {
  imaging::PixelBytes bgra;
  uint32_t width = 0;
  uint32_t height = 0;

  bool empty() const { return width == 0 || height == 0; }
};

// The rendered image as a picture.
Picture picture_of(const imaging::FloatImage& image);

struct MaskToShow {
  masks::Area area;
  bool invert = false;
};

struct CanvasPreviewRequest {
  settings::Settings settings;
  develop::SourceImage source;  // shared, read only
  uint32_t full_width = 0;      // the photo at full size
  uint32_t full_height = 0;
  uint32_t long_edge = 0;       // the size the canvas wants
  bool uncropped = false;       // the crop tool shows the whole photo
  bool show_clipping = false;
  std::optional<MaskToShow> mask;
  std::optional<settings::Settings> before;
  // The canvas's preview generation: a newer request moves it on, and this
  // render stops at its next stage.
  std::shared_ptr<const std::atomic<uint64_t>> generation;
  uint64_t generation_value = 0;
};

struct CanvasPreview {
  bool cancelled = false;  // overtaken by a newer request; nothing else is set
  Picture picture;
  develop::Histogram histogram;  // of the picture before clipping colours and overlay
  develop::Geometry geometry;    // of the edit at full size
  std::optional<Picture> before;
  uint32_t display_width = 1;    // what the view shows, in full-size pixels
  uint32_t display_height = 1;
};

CanvasPreview canvas_preview(const CanvasPreviewRequest& request);

// Clipped pixels painted: any channel at 255 red (255, 40, 40), else all at
// 0 blue (40, 90, 255).
void paint_clipping(Picture& picture);
// Where the mask's weight is above 0.01, the pixel moves towards red by
// 0.55 × weight.
void paint_mask(Picture& picture, const develop::Geometry& geometry, const MaskToShow& mask, uint32_t full_width,
                uint32_t full_height);
// The crop's size with its longer side rounded, the other side in proportion.
std::pair<uint32_t, uint32_t> display_size(const develop::Geometry& geometry);

// The photo loaded at up to 2560 pixels and rendered at 2048, crop applied;
// none when it cannot be loaded.
std::optional<Picture> large_view_picture(const std::string& path, const settings::Settings& settings);

// Each built-in look laid over the settings at full strength, rendered at 160
// pixels, in the looks' order.
std::vector<std::pair<std::string, Picture>> look_previews(const develop::SourceImage& source,
                                                           const settings::Settings& settings);

struct AutoToneItem {
  std::string path;
  int64_t id = 0;
  settings::Settings settings;
};

// Automatic tone from a 1024-pixel load of each photo, in input order;
// photos that cannot be loaded are left out.
std::vector<std::pair<int64_t, settings::Settings>> auto_tone_batch(const std::vector<AutoToneItem>& items);
// The same by id, for the AI tools (a later item of one id wins).
std::map<int64_t, settings::Settings> auto_tone_map(const std::vector<AutoToneItem>& items);

}  // namespace photo_app::previews
