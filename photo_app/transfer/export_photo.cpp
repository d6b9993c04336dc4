/*
 * Turns one catalog photo into a finished file: render, sharpen, watermark, quantize, encode, then
 * write. The file is written last, so a failure in rendering or encoding returns before the target
 * is touched. Sharpening comes before the watermark, which keeps the mark itself from being
 * sharpened.
 */
#include "photo_app/transfer/export_photo.h"

#include <algorithm>

#include "photo_app/color/color_space.h"
#include "photo_app/develop/blur.h"
#include "photo_app/develop/output.h"
#include "photo_app/imaging/encode.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/transfer/output_render.h"
#include "photo_app/transfer/watermark.h"
#include "shell/atomic_file.h"

namespace photo_app::transfer {
namespace {

imaging::ImageFormat format_of(store::FileType type) {
  switch (type) {
    case store::FileType::Jpeg: return imaging::ImageFormat::Jpeg;
    case store::FileType::Png: return imaging::ImageFormat::Png;
    case store::FileType::Tiff: return imaging::ImageFormat::Tiff;
    case store::FileType::Heic: return imaging::ImageFormat::Heif;
    case store::FileType::Webp: return imaging::ImageFormat::WebP;
  }
  // Reached only by a value outside the enumerators.
  return imaging::ImageFormat::Jpeg;
}

// The rating, label, title, caption and keywords; neither the pick flag nor
// the edit goes out with an exported file.
std::string info_packet(const library::Photo& photo) {
  imaging::SidecarInfo info;
  info.title = photo.meta.title;
  info.description = photo.meta.caption;
  info.keywords = photo.meta.keywords;
  info.rating = photo.meta.rating;
  info.label = static_cast<std::uint8_t>(photo.meta.label);
  return imaging::build_xmp(info);
}

}  // namespace

SharpenAmount sharpen_amount(store::Sharpen sharpen) {
  switch (sharpen) {
    case store::Sharpen::None: return {};
    // The pairs are blur radius first, then amount.
    case store::Sharpen::Screen: return {0.7f, 0.35f};
    case store::Sharpen::Print: return {1.2f, 0.6f};
  }
  return {};
}

void sharpen_image(imaging::FloatImage& image, store::Sharpen sharpen) {
  const SharpenAmount how = sharpen_amount(sharpen);
  // A zero amount would leave the values as they are, so three blurs are saved.
  if (how.amount == 0 || image.empty()) return;
  for (int channel = 0; channel < 3; ++channel) {
    develop::Plane plane = develop::extract_channel(image, channel);
    // The blur goes to a plane of its own; changing `plane` below therefore cannot feed sharpened
    // values back into it.
    const develop::Plane blurred = develop::gaussian_blur(plane, image.width, image.height, how.radius);
    // For Screen, a value of 0.5 over a blurred 0.4 becomes 0.5 + 0.1 × 0.35 = 0.535. For Print,
    // 0.02 over 0.2 would give -0.088 and is held at 0.
    for (std::size_t i = 0; i < plane.size(); ++i)
      plane[i] = std::max(0.0f, plane[i] + (plane[i] - blurred[i]) * how.amount);
    develop::store_channel(image, channel, plane);
  }
}

base::Status export_one_photo(const library::Photo& photo, const store::Options& options,
                                                        const std::filesystem::path& target,
                                                        text_layout::FontContext& fonts) {
  auto rendered = render_for_output(photo.path, photo.meta.settings, options.long_edge);
  if (!rendered) return base::fail(rendered.error().message());
  imaging::FloatImage& image = rendered->image;
  sharpen_image(image, options.sharpen);
  if (options.watermark) draw_watermark(image, *options.watermark, fonts);

  // This one flag picks both the output conversion and the embedded profile. They must agree, or
  // viewers would show the wrong colours.
  const bool p3 = options.space == store::ColorSpace::DisplayP3;
  const imaging::PixelImage pixels = develop::quantize_output(
      image, p3 ? develop::kOutputDisplayP3 : develop::kOutputSrgb, options.file_type == store::FileType::Tiff);
  // Lets go of the float pixels before encoding to keep peak memory down. `image` refers into
  // `rendered`, whose EXIF block is still needed below.
  image = {};
  imaging::EncodeOptions encode;
  encode.quality = options.quality;
  if (const auto& icc = (p3 ? color::display_p3() : color::srgb())->icc()) encode.icc_profile = *icc;
  if (options.keep_capture) encode.exif = std::move(rendered->exif);
  auto bytes = imaging::encode_image(pixels, format_of(options.file_type), encode);
  if (!bytes) return base::fail(bytes.error().message());
  // The packet is added to the finished JPEG bytes. If that does not work, the file goes out
  // without it rather than failing the export.
  if (options.file_type == store::FileType::Jpeg && options.write_info) {
    if (auto with_info = imaging::embed_xmp_in_jpeg(*bytes, info_packet(photo))) *bytes = std::move(*with_info);
  }
  if (auto written = shell::write_atomically(target, std::span<const std::uint8_t>(*bytes)); !written)
    return base::fail(imaging::LoadError::read({written.error().code, written.error().message}).message());
  return {};
}

}  // namespace photo_app::transfer
