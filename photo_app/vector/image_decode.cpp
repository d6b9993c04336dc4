/*
 * Turns encoded image bytes into a Pixmap in three stages: sniff the format, decode to samples,
 * then fill an RGBA buffer with straight alpha. Eight-bit RGB or grey samples without an ICC
 * profile are copied; others pass through a linear float working image. Both branches leave colour
 * unmultiplied, so premultiplication runs once, after them.
 */
#include "photo_app/vector/image_decode.h"

#include <algorithm>
#include <cmath>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/samples.h"
#include "photo_app/imaging/working_image.h"

namespace photo_app::vector {
namespace {

namespace img = photo_app::imaging;

// Encodes linear light with the sRGB curve, which has a straight segment near black. For example
// 0.5 becomes about 0.735 and then byte 188.
uint8_t srgb_byte(float linear) {
  double v = std::clamp(double(linear), 0.0, 1.0);
  v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(v * 255));
}

uint8_t unit_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(double(v), 0.0, 1.0) * 255)); }

// Adding 127 before the division rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) /
// 255 = 100. Opaque pixels would come out unchanged, so they are skipped.
void premultiply(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) rgba[i + k] = static_cast<uint8_t>((rgba[i + k] * a + 127) / 255);
  }
}

}  // namespace

base::Result<PixmapRef> decode_image_bytes(const Bytes& bytes) {
  std::optional<img::ImageFormat> format = img::sniff_format(bytes);
  if (!format) return base::fail("the image is of no known format");
  img::LoadLimits limits;
  limits.max_width = kMaxImageSide;
  limits.max_height = kMaxImageSide;
  limits.max_pixels = kMaxImagePixels;
  limits.max_alloc = kMaxImageBytes;
  img::ImageResult<img::DecodedImage> decoded = img::decode_image(bytes.data(), bytes.size(), *format, limits);
  if (!decoded) return base::fail(decoded.error().message());
  const img::PixelImage& px = decoded->pixels;
  uint64_t w = px.width, h = px.height;
  // Pixmap stores its sides in 16 bits, so a larger side would be cut by the casts below. It also
  // keeps w * h far from 64-bit overflow.
  if (w == 0 || h == 0 || w > 65535 || h > 65535) return base::fail("the image has an unusable size");
  if (w * h > kMaxImagePixels) return base::fail("the image has more pixels than allowed");

  auto out = std::make_shared<Pixmap>();
  out->width = static_cast<uint16_t>(w);
  out->height = static_cast<uint16_t>(h);
  out->rgba.resize(w * h * 4);
  size_t channels = px.channels(), colours = px.color_channels();
  bool direct = img::sample_kind(px.samples) == img::SampleKind::U8 && !decoded->icc &&
                (px.model == img::ColorModel::Rgb || px.model == img::ColorModel::Gray);
  if (direct) {
    // Stored sRGB bytes need no colour conversion.
    const auto& s = std::get<std::vector<uint8_t>>(px.samples);
    for (size_t i = 0; i < w * h; ++i) {
      const uint8_t* src = &s[i * channels];
      uint8_t* dst = &out->rgba[i * 4];
      for (int k = 0; k < 3; ++k) dst[k] = src[colours == 1 ? 0 : k];
      dst[3] = px.has_alpha ? src[colours] : 255;
    }
  } else {
    img::LoadResult<img::FloatImage> working = img::convert_to_working_image(px, decoded->icc, std::nullopt);
    // The loop indexes the working pixels by the source's w and h, so a different size must stop
    // here.
    if (!working || working->width != w || working->height != h) return base::fail("the image's colours cannot be read");
    for (size_t i = 0; i < w * h; ++i) {
      uint8_t* dst = &out->rgba[i * 4];
      for (int k = 0; k < 3; ++k) dst[k] = srgb_byte(working->pixels[i * 3 + k]);
      // Alpha is read from the original samples, after the colour channels, and is scaled linearly
      // without the sRGB curve.
      dst[3] = px.has_alpha ? unit_byte(img::read_sample(px.samples, i * channels + colours)) : 255;
    }
  }
  premultiply(out->rgba);
  return PixmapRef(std::move(out));
}

}  // namespace photo_app::vector
