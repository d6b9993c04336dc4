#include "photo_app/editor/preview_tone.h"

#include <array>

#include "photo_app/develop/auto_tone.h"
#include "photo_app/imaging/working_image.h"

namespace photo_app::editor {

settings::Settings auto_tone_from_preview(const PreviewImage& preview, const settings::Settings& settings) {
  const canvas::RgbaImage& picture = *preview.image;
  static const std::array<float, 256> linear = [] {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = imaging::srgb_decode(static_cast<float>(i) / 255.0f);
    return table;
  }();
  auto image = std::make_shared<imaging::FloatImage>(picture.width, picture.height, imaging::FloatImage::kZeroed);
  const std::size_t pixels = std::size_t(picture.width) * picture.height;
  const std::uint8_t* in = picture.pixels.data();
  float* out = image->pixels.data();
  for (std::size_t i = 0; i < pixels && (i + 1) * 4 <= picture.pixels.size(); ++i) {
    out[i * 3 + 0] = linear[in[i * 4 + 2]];
    out[i * 3 + 1] = linear[in[i * 4 + 1]];
    out[i * 3 + 2] = linear[in[i * 4 + 0]];
  }
  develop::SourceImage source{std::move(image), preview.full_width, preview.full_height};
  return develop::auto_tone(source, settings);
}

}  // namespace photo_app::editor
