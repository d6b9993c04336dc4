/*
 * Writes a picture as the bytes of a file format. encode_image checks the colour model and sample
 * count, then gives most codecs 8- or 16-bit samples through packed(), which borrows the picture's
 * own buffer when it already fits and otherwise has pack_samples build a converted copy in
 * parallel rows. Gray pictures are first widened to RGB for WebP, GIF, BMP, TGA and OpenEXR. HEIF
 * goes to write_heic before those checks, and OpenEXR gets the picture unpacked. Borrowed samples
 * and metadata pointers must stay valid until the codec returns.
 */
#include "photo_app/imaging/encode.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "photo_app/imaging/encoders.h"
#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/heif.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

constexpr const char* kNeedsRgbOrGray = "convert the image to RGB or grayscale first";

PackedLayout layout_for(bool gray, bool alpha, bool sixteen_bit) {
  constexpr PackedLayout table[2][2][2] = {
      {{PackedLayout::Rgb8, PackedLayout::Rgb16}, {PackedLayout::Rgba8, PackedLayout::Rgba16}},
      {{PackedLayout::Gray8, PackedLayout::Gray16}, {PackedLayout::GrayAlpha8, PackedLayout::GrayAlpha16}}};
  return table[gray][alpha][sixteen_bit];
}

// Rows in parallel pieces of about a million samples.
template <class Body>
void for_rows(uint32_t height, size_t row_samples, Body&& body) {
  // Rows of 12000 samples give pieces of 87 rows. The inner max avoids a division by zero, the
  // outer one a grain of zero for very long rows. `body` may run on several threads at once, so
  // separate row ranges must write to separate memory.
  const size_t grain = std::max<size_t>(1, (size_t(1) << 20) / std::max<size_t>(row_samples, 1));
  tbb::parallel_for(tbb::blocked_range<uint32_t>(0, height, grain),
                    [&](const tbb::blocked_range<uint32_t>& rows) { body(rows.begin(), rows.end()); });
}

// Converts through floats, with `top` 255 or 65535 standing for 1.0. `image` and `out` are whole
// pictures and `first` to `end` chooses the rows, so parallel calls do not overlap.
template <class Out>
void pack_rows(const PixelImage& image, Out* out, bool keep_alpha, bool flatten, uint32_t first, uint32_t end) {
  constexpr float top = std::numeric_limits<Out>::max();
  const size_t c = image.color_channels();
  const size_t n = image.channels();
  const size_t out_n = c + (keep_alpha ? 1 : 0);
  float values[5];
  for (uint32_t y = first; y < end; ++y) {
    size_t in = size_t(y) * image.width * n;
    Out* o = out + size_t(y) * image.width * out_n;
    for (uint32_t x = 0; x < image.width; ++x, in += n, o += out_n) {
      samples_to_f32(image.samples, in, values, n);
      const float a = image.has_alpha ? values[c] : 1.0f;
      for (size_t k = 0; k < c; ++k) {
        float v = values[k];
        // Blends over white, which is 1.0: a value of 0.2 at alpha 0.25 gives 0.05 + 0.75 = 0.8.
        if (flatten) v = v * a + (1.0f - a);
        // Adding 0.5 before the cast rounds to nearest, and the clamp keeps values outside 0..1
        // from overflowing the integer: in 8 bits 0.5 gives 128 and 1.7 gives 255.
        o[k] = Out(std::clamp(v * top + 0.5f, 0.0f, top));
      }
      if (keep_alpha) o[c] = Out(std::clamp(a * top + 0.5f, 0.0f, top));
    }
  }
}

// What a codec gets: the picture's own samples when they are laid out as
// asked (no copy of a large picture), else a packed copy.
PackedPixels packed(const PixelImage& image, bool sixteen_bit, bool keep_alpha, bool flatten_on_white) {
  const SampleKind wanted = sixteen_bit ? SampleKind::U16 : SampleKind::U8;
  if (image.has_alpha != keep_alpha || sample_kind(image.samples) != wanted)
    return pack_samples(image, sixteen_bit, keep_alpha, flatten_on_white);
  PackedPixels view;
  // The view does not own these samples: `image` must stay alive and unchanged until the codec
  // returns.
  view.borrowed = &image.samples;
  view.layout = layout_for(image.model == ColorModel::Gray, keep_alpha, sixteen_bit);
  view.width = image.width;
  view.height = image.height;
  return view;
}

// Runs `encode` on the image, or on an RGB copy when it is gray.
template <class Encode>
ImageResult<Bytes> on_rgb(const PixelImage& image, Encode&& encode) {
  if (image.model != ColorModel::Gray) return encode(image);
  // The temporary copy lives until `encode` returns, so a view borrowed from it in there stays
  // valid.
  return encode(expand_gray_to_rgb(image));
}

}  // namespace

PackedPixels pack_samples(const PixelImage& image, bool sixteen_bit, bool keep_alpha, bool flatten_on_white) {
  PackedPixels out;
  out.width = image.width;
  out.height = image.height;
  out.layout = layout_for(image.model == ColorModel::Gray, keep_alpha, sixteen_bit);
  const size_t out_n = out.channels();
  const size_t count = size_t(image.width) * image.height * out_n;
  // When alpha is neither kept nor flattened, it is simply dropped and the colours stay as stored.
  const bool flatten = flatten_on_white && !keep_alpha && image.has_alpha;
  const SampleKind kind = sample_kind(image.samples);
  // Samples that are already what the codec wants are copied as they are.
  const bool same_layout = image.has_alpha == keep_alpha && (kind == (sixteen_bit ? SampleKind::U16 : SampleKind::U8));
  const size_t row_samples = size_t(image.width) * out_n;
  auto pack = [&](auto* o) {
    using Out = std::remove_pointer_t<decltype(o)>;
    if (same_layout) {
      // std::get throws for the wrong alternative; `same_layout` has already matched the sample
      // kind to `Out`.
      const Out* in = std::get<std::vector<Out>>(image.samples).data();
      for_rows(image.height, row_samples, [&](uint32_t a, uint32_t b) {
        std::memcpy(o + a * row_samples, in + a * row_samples, (b - a) * row_samples * sizeof(Out));
      });
    } else {
      for_rows(image.height, row_samples, [&](uint32_t a, uint32_t b) { pack_rows(image, o, keep_alpha, flatten, a, b); });
    }
  };
  if (sixteen_bit) {
    std::vector<uint16_t> samples(count);
    pack(samples.data());
    out.samples = std::move(samples);
  } else {
    std::vector<uint8_t> samples(count);
    pack(samples.data());
    out.samples = std::move(samples);
  }
  return out;
}

PixelImage expand_gray_to_rgb(const PixelImage& image) {
  if (image.model != ColorModel::Gray) return image;
  PixelImage rgb;
  rgb.width = image.width;
  rgb.height = image.height;
  rgb.has_alpha = image.has_alpha;
  rgb.model = ColorModel::Rgb;
  const size_t pixels = size_t(image.width) * image.height;
  const size_t n = image.channels();
  rgb.samples = alloc_samples(sample_kind(image.samples), pixels * rgb.channels(), std::numeric_limits<uint64_t>::max())
                    .value();
  std::visit(
      [&](auto& out) {
        const auto& in = std::get<std::remove_reference_t<decltype(out)>>(image.samples);
        for (size_t p = 0, i = 0, o = 0; p < pixels; ++p, i += n) {
          // Gray 90 with alpha 255 becomes 90, 90, 90, 255; the alpha is the sample right after
          // the gray one.
          out[o++] = in[i], out[o++] = in[i], out[o++] = in[i];
          if (image.has_alpha) out[o++] = in[i + 1];
        }
      },
      rgb.samples);
  return rgb;
}

ImageResult<Bytes> encode_image(const PixelImage& image, ImageFormat format, const EncodeOptions& options) {
  if (format == ImageFormat::Hdr || format == ImageFormat::Psd) return base::fail(ImageError::unsupported());
  if (format == ImageFormat::Heif) return write_heic(image, options);
  if (image.model != ColorModel::Gray && image.model != ColorModel::Rgb)
    return base::fail(ImageError::write_failed(kNeedsRgbOrGray));
  // The packing loops work out positions from width and height alone, so a shorter buffer would be
  // read past its end.
  if (sample_count(image.samples) != size_t(image.width) * image.height * image.channels())
    return base::fail(ImageError::write_failed("the samples do not fill the image"));

  std::optional<Bytes> exif;
  // The pixels are written as they stand, so the block must say orientation 1 or viewers would
  // turn them.
  if (options.exif && !options.exif->empty()) exif = reset_exif_orientation(*options.exif);
  // Holds bare pointers into `options` and the local `exif`, both of which outlive the calls
  // below.
  const EncodeMetadata metadata{options.icc_profile ? &*options.icc_profile : nullptr, exif ? &*exif : nullptr};
  // Any sample kind other than U8 is written with 16 bits in PNG and TIFF; the other packed
  // formats get 8.
  const bool deep = sample_kind(image.samples) != SampleKind::U8;
  switch (format) {
    case ImageFormat::Png: return encode_png(packed(image, deep, image.has_alpha, false), metadata);
    case ImageFormat::Jpeg: {
      const uint8_t quality = std::clamp<uint8_t>(options.quality, 1, 100);
      // JPEG has no alpha channel, so transparent areas are blended over white.
      return encode_jpeg(packed(image, false, false, true), metadata, quality);
    }
    case ImageFormat::Tiff: return encode_tiff(packed(image, deep, image.has_alpha, false), {metadata.icc, nullptr});
    case ImageFormat::WebP:
      return on_rgb(image, [&](const PixelImage& rgb) {
        return encode_webp(packed(rgb, false, rgb.has_alpha, false), metadata);
      });
    case ImageFormat::Gif:
      // Alpha is asked for even when the picture has none; an opaque picture is then packed with
      // alpha 255.
      return on_rgb(image, [](const PixelImage& rgb) { return encode_gif(packed(rgb, false, true, false)); });
    case ImageFormat::Bmp:
      return on_rgb(image, [](const PixelImage& rgb) { return encode_bmp(packed(rgb, false, rgb.has_alpha, false)); });
    case ImageFormat::Tga:
      return on_rgb(image, [](const PixelImage& rgb) { return encode_tga(packed(rgb, false, rgb.has_alpha, false)); });
    case ImageFormat::OpenExr: return on_rgb(image, [](const PixelImage& rgb) { return encode_exr(rgb); });
    default: return base::fail(ImageError::unsupported());
  }
}

}  // namespace photo_app::imaging
