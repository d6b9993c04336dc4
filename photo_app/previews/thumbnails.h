#pragma once
// Thumbnails: a photo's edit rendered at 512 pixels as a JPEG, stored in the
// package's previews folder under the photo's id and settings token, and
// recorded only while the photo's settings are still those it shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "photo_app/develop/render.h"
#include "photo_app/imaging/image.h"
#include "photo_app/imaging/load.h"
#include "photo_app/library/catalog.h"
#include "photo_app/settings/settings.h"

namespace photo_app::previews {

// A loaded photo as the start of renders; the image moves into the result.
develop::SourceImage source_image(imaging::LoadedPhoto&& photo);

// The settings applied at a long edge of 512 pixels (crop applied, preview
// quality), 8-bit sRGB, JPEG at quality 82 without profile, EXIF or XMP; none
// when the render or the encoding fails.
std::optional<imaging::Bytes> render_thumbnail(const develop::SourceImage& photo, const settings::Settings& settings);

// Writes previews/NN/<id>-<token>.jpg atomically (the two folders made as
// needed; either one a symbolic link is refused) and records the token with
// set_thumb guarded by `guard_text`. True when the photo row now names this
// thumbnail; otherwise the file written is removed again. Reports no error.
bool store_thumbnail(library::Catalog& catalog, const std::filesystem::path& package, std::int64_t id,
                     std::string_view token, const imaging::Bytes& jpeg, std::string_view guard_text);

}  // namespace photo_app::previews
