#pragma once
// The small rules the Library views follow, as plain functions: which photo
// the compare view sets beside the current one, how the survey cuts its
// photos into rows, where the shared zoom puts an enlarged picture, which
// empty state the grid shows, and the slideshow's position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "photo_app/library/library.h"

namespace photo_app::editor::library_view {

// The second photo of the compare view: the first selected photo that is not
// the current one, else the photo after the current one in the list; none
// when neither exists (or there is no current photo).
std::optional<std::int64_t> compare_partner(const library::Library& library);

// The survey's photos in selection order, cut into rows of ceil(√n) photos
// (in 32-bit floating point); the last row may be shorter.
std::vector<std::vector<std::int64_t>> survey_rows(const std::vector<std::int64_t>& selected);
// Large previews in the survey only while it shows fewer than 5 photos.
inline bool survey_uses_large_previews(std::size_t photos) { return photos < 5; }

// One axis of a zoomed compare cell: the picture box is three times the
// frame, placed so the zoom centre sits mid-frame while the box still covers it.
struct ZoomAxis {
  float offset = 0, size = 0;
  friend bool operator==(const ZoomAxis&, const ZoomAxis&) = default;
};
ZoomAxis zoom_axis(float frame, float centre);

// The grid's empty state: nothing chosen at all ("Your photos go here"), or
// a source, search or filter that lists nothing ("No photos here").
bool nothing_chosen(const library::Library* library);

// The slideshow's 1-based position of the current photo; 1 when it is not listed.
std::size_t slide_position(const library::Library& library);

}  // namespace photo_app::editor::library_view
