#pragma once
// The export of one photo into a file the export job has reserved: the
// untouched photo file rendered with its edit at the asked size, sharpened
// for its use, watermarked, converted to the output space and bit depth,
// encoded with the space's profile, the camera's EXIF block on request and,
// for JPEG, an XMP packet of its rating, label, texts and keywords; written
// atomically over the reserved file. The catalog, sidecar and original file
// are never changed.

#include <filesystem>

#include "base/result.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/load.h"
#include "photo_app/library/photo.h"
#include "photo_app/store/export_options.h"
#include "text_layout/font_context.h"

namespace photo_app::transfer {

// Blur radius and amount of the output sharpening; none for Sharpen::None.
struct SharpenAmount {
  float radius = 0;
  float amount = 0;
};
SharpenAmount sharpen_amount(store::Sharpen sharpen);

// Each channel on its own: v + (v − blurred) × amount, never below 0.
void sharpen_image(imaging::FloatImage& image, store::Sharpen sharpen);

// The options must be sanitised. A failure's text is the loader's, the
// encoder's ("the image could not be written: …") or the writer's; after one
// the target is still the job's empty file.
base::Status export_one_photo(const library::Photo& photo, const store::Options& options,
                                                        const std::filesystem::path& target,
                                                        text_layout::FontContext& fonts);

}  // namespace photo_app::transfer
