#pragma once
// The one renderer of the application: applies an edit record to a loaded
// photo through one geometry pass and a fixed sequence of stages, each spread
// over the rows of the image on the process-wide pool.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "photo_app/develop/geometry.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace photo_app::develop {

// What a render starts from. The image may be a reduced load; the render never
// changes it, so callers can share one load between renders.
struct SourceImage {
  std::shared_ptr<const imaging::FloatImage> image;
  uint32_t full_width = 0;  // size of the photo at full resolution
  uint32_t full_height = 0;
};

struct RenderOptions {
  bool has_long_edge = false;
  uint32_t long_edge = 0;  // requested longer side of the output, in pixels
  bool uncropped = false;  // render the whole straightened frame
  bool bicubic = false;    // Catmull-Rom sampling in the geometry pass
};

// Asked with the caller's context between stages; true stops the render.
using CancelCheck = bool (*)(const void* context);

// A cancel check that always lets the render finish.
bool never_cancel(const void* context);

// The output size of an edit and the scale s = T / N of output pixels per
// full-size pixel.
struct OutputSize {
  uint32_t width = 1;
  uint32_t height = 1;
  uint32_t natural_long_edge = 1;  // N
  uint32_t long_edge = 1;          // T
  double scale = 1.0;
};
OutputSize compute_output_size(const Geometry& geometry, const RenderOptions& options);

// A copy of the settings brought into range.
settings::Settings sanitized_settings(const settings::Settings& settings);

// The rendered image in linear light, or nothing when is_cancelled answered
// true at a checkpoint. The source image must hold at least one pixel.
std::optional<imaging::FloatImage> render_photo(const SourceImage& source, const settings::Settings& settings,
                                                const RenderOptions& options, const void* context = nullptr,
                                                CancelCheck is_cancelled = never_cancel);

// A full-size source whose rows are converted when the render asks for them:
// fill(image, first, end) writes rows [first, end) of a width × height image
// whose other rows may be unset. Each row is asked for once; calls for
// distinct rows may run at the same time.
struct SourceRows {
  uint32_t width = 0;
  uint32_t height = 0;
  std::function<void(imaging::FloatImage& image, uint32_t first, uint32_t end)> fill;
};

// The same render from rows converted on demand: where the geometry pass can
// go band by band (no perspective, lens distortion, pre-reduction, spots or
// fringe search, and more than a copy), only the source rows of the current
// band are held; otherwise all rows are converted first.
std::optional<imaging::FloatImage> render_photo(SourceRows&& source, uint32_t full_width, uint32_t full_height,
                                                const settings::Settings& settings, const RenderOptions& options,
                                                const void* context = nullptr,
                                                CancelCheck is_cancelled = never_cancel);

// The same render from a full load the caller gives up: the render works in
// those pixels where the geometry pass would only copy them, and otherwise
// frees them as soon as that pass has read them.
std::optional<imaging::FloatImage> render_photo(imaging::FloatImage&& source, uint32_t full_width,
                                                uint32_t full_height, const settings::Settings& settings,
                                                const RenderOptions& options, const void* context = nullptr,
                                                CancelCheck is_cancelled = never_cancel);

}  // namespace photo_app::develop
