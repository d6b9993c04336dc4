#pragma once
// The render every output starts from: the untouched photo file decoded at
// full size and rendered with its edit (crop applied, final quality, never
// cancelled), at a long edge when one is asked for.

#include <cstdint>
#include <optional>

#include "photo_app/imaging/float_image.h"
#include "photo_app/imaging/load.h"
#include "photo_app/settings/settings.h"

namespace photo_app::transfer {

struct OutputRender {
  imaging::FloatImage image;  // linear light
  std::optional<imaging::Bytes> exif;
};

// The reader's and decoder's failures as they are; a failed render is the
// colours error.
imaging::LoadResult<OutputRender> render_for_output(const std::string& path, const settings::Settings& settings,
                                                    std::optional<std::uint32_t> long_edge);

}  // namespace photo_app::transfer
