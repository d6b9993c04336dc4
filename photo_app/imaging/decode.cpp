/*
 * Recognises picture formats from the leading bytes or a file extension and sends the data to the
 * matching decoder. A decoder such as decode_bmp hands its samples to finish_codec_image, which
 * drops oversized metadata and checks the sample count and picture size. decode_image then turns
 * the pixels upright by their EXIF orientation and resets that tag. HEIF and PSD results are
 * returned without this last step. The functions share no mutable state; the limits travel with
 * the call.
 */
#include "photo_app/imaging/decode.h"

#include <cstring>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/heif.h"
#include "photo_app/imaging/psd.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// The length is passed in because signatures such as "II\x2a\x00" contain zero bytes, which would
// end a C string early.
bool starts(const uint8_t* d, size_t n, const char* sig, size_t len) {
  return n >= len && std::memcmp(d, sig, len) == 0;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

// Reads four bytes without a bounds check; the caller must have them.
bool is_heif_brand(const uint8_t* b) {
  static const char* const brands[] = {"mif1", "msf1", "heic", "hevc", "heim", "heis", "heix", "hevx"};
  for (const char* brand : brands)
    if (std::memcmp(b, brand, 4) == 0) return true;
  return false;
}

bool is_iso_heif(const uint8_t* data, size_t n) {
  if (n < 12) return false;
  // The size of the first box bounds the search, cut to the bytes at hand. A size below 13 leaves
  // just the major brand at offset 8.
  uint64_t end = std::min<uint64_t>(be32(data), n);
  if (end < 13) end = 12;
  end = std::min<uint64_t>(end, n);
  if (is_heif_brand(data + 8)) return true;
  // Offset 12 is skipped, as it holds the minor version; the compatible brands follow in steps of
  // four. A 24-byte box is searched at 16 and 20.
  for (uint64_t off = 16; off + 4 <= end; off += 4)
    if (is_heif_brand(data + off)) return true;
  return false;
}

// Tga is never returned from here, nor is a bitmap recognised without its "BM"; for such files the
// format has to come from elsewhere, for example format_from_extension.
std::optional<ImageFormat> sniff_format(const uint8_t* d, size_t n) {
  if (starts(d, n, "\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
  if (starts(d, n, "\xff\xd8\xff", 3)) return ImageFormat::Jpeg;
  if (starts(d, n, "II\x2a\x00", 4) || starts(d, n, "MM\x00\x2a", 4) || starts(d, n, "II\x2b\x00", 4) ||
      starts(d, n, "MM\x00\x2b", 4))
    return ImageFormat::Tiff;
  if (n >= 12 && starts(d, n, "RIFF", 4) && std::memcmp(d + 8, "WEBP", 4) == 0) return ImageFormat::WebP;
  if (starts(d, n, "GIF87a", 6) || starts(d, n, "GIF89a", 6)) return ImageFormat::Gif;
  if (n >= 15 && starts(d, n, "BM", 2)) return ImageFormat::Bmp;
  if (starts(d, n, "\x76\x2f\x31\x01", 4)) return ImageFormat::OpenExr;
  if (starts(d, n, "#?RADIANCE", 10) || starts(d, n, "#?RGBE", 6)) return ImageFormat::Hdr;
  if (starts(d, n, "8BPS", 4)) return ImageFormat::Psd;
  if (n >= 8 && std::memcmp(d + 4, "ftyp", 4) == 0 && is_iso_heif(d, n)) return ImageFormat::Heif;
  return std::nullopt;
}

// Expects the extension without its dot. ASCII case is ignored, and an unknown or empty one gives
// nullopt.
std::optional<ImageFormat> format_from_extension(std::string_view extension) {
  std::string e(extension);
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  struct Entry { const char* ext; ImageFormat format; };
  static const Entry table[] = {
      {"png", ImageFormat::Png},  {"jpg", ImageFormat::Jpeg},    {"jpe", ImageFormat::Jpeg},
      {"jpeg", ImageFormat::Jpeg}, {"jfif", ImageFormat::Jpeg},  {"tif", ImageFormat::Tiff},
      {"tiff", ImageFormat::Tiff}, {"webp", ImageFormat::WebP},  {"gif", ImageFormat::Gif},
      {"bmp", ImageFormat::Bmp},  {"dib", ImageFormat::Bmp},     {"tga", ImageFormat::Tga},
      {"icb", ImageFormat::Tga},  {"vda", ImageFormat::Tga},     {"exr", ImageFormat::OpenExr},
      {"hdr", ImageFormat::Hdr},  {"pic", ImageFormat::Hdr},     {"hif", ImageFormat::Heif},
      {"heic", ImageFormat::Heif}, {"heif", ImageFormat::Heif},  {"avci", ImageFormat::Heif},
      {"psd", ImageFormat::Psd},  {"psb", ImageFormat::Psd},
  };
  for (const auto& entry : table)
    if (e == entry.ext) return entry.format;
  return std::nullopt;
}

namespace {

// Copies each source pixel to its turned place. `o` must be 2 to 8, as other values match no case
// and would send every pixel to the first place. For o = 6 with w = 3 and h = 2, pixel (0, 0) goes
// to (1, 0) in a picture 2 wide: a quarter turn clockwise.
template <class T>
std::vector<T> orient_samples(const std::vector<T>& src, uint32_t w, uint32_t h, size_t ch, int o) {
  std::vector<T> dst(src.size());
  const bool swap = o >= 5;
  const size_t dw = swap ? h : w;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      size_t dx = 0, dy = 0;
      switch (o) {
        case 2: dx = w - 1 - x, dy = y; break;
        case 3: dx = w - 1 - x, dy = h - 1 - y; break;
        case 4: dx = x, dy = h - 1 - y; break;
        case 5: dx = y, dy = x; break;
        case 6: dx = h - 1 - y, dy = x; break;
        case 7: dx = h - 1 - y, dy = w - 1 - x; break;
        case 8: dx = y, dy = w - 1 - x; break;
      }
      const T* s = src.data() + (size_t(y) * w + x) * ch;
      T* d = dst.data() + (dy * dw + dx) * ch;
      for (size_t c = 0; c < ch; ++c) d[c] = s[c];
    }
  }
  return dst;
}

}  // namespace

PixelImage orient(const PixelImage& image, int orientation) {
  // Orientation 1 and values outside the EXIF range give an unchanged copy.
  if (orientation < 2 || orientation > 8) return image;
  PixelImage out;
  out.has_alpha = image.has_alpha;
  out.model = image.model;
  const bool swap = orientation >= 5;
  out.width = swap ? image.height : image.width;
  out.height = swap ? image.width : image.height;
  const size_t ch = image.channels();
  out.samples = std::visit(
      [&](const auto& v) -> Samples { return orient_samples(v, image.width, image.height, ch, orientation); },
      image.samples);
  return out;
}

DecodedImage apply_exif_orientation(DecodedImage image) {
  if (!image.exif) return image;
  auto info = read_exif(*image.exif);
  if (!info || !info->orientation) return image;
  int o = *info->orientation;
  if (o < 1 || o > 8) return image;
  if (o != 1) {
    // Pixels and tag must change together: a turned picture with its old tag would be turned again
    // by the next reader.
    image.pixels = orient(image.pixels, o);
    image.exif = reset_exif_orientation(*image.exif);
  }
  return image;
}

void keep_metadata(std::optional<Bytes>& slot, const uint8_t* data, size_t size, const LoadLimits& limits) {
  // A refused block leaves the slot as it was; losing metadata does not fail the picture.
  if (data == nullptr || size == 0 || size > limits.max_metadata) return;
  slot = Bytes(data, data + size);
}

ImageResult<DecodedImage> finish_codec_image(DecodedImage image, const LoadLimits& limits) {
  for (auto* slot : {&image.icc, &image.exif, &image.xmp, &image.iptc})
    if (*slot && (*slot)->size() > limits.max_metadata) slot->reset();
  const PixelImage& p = image.pixels;
  // Too few samples would let later pixel loops read past the buffer. Surplus samples pass here,
  // though encode_image insists on an exact count.
  if (sample_count(p.samples) < size_t(p.width) * p.height * p.channels())
    return base::fail(ImageError::damaged("the decoder gave fewer samples than the picture holds"));
  // Four bytes per pixel are counted whatever the real channel count, so gray and RGB pictures
  // meet the same limit as RGBA.
  if (auto ok = check_size(p.width, p.height, 4, limits); !ok) return base::fail(ok.error());
  return image;
}

ImageResult<DecodedImage> finish_codec_image(DecodedImage out, Samples samples, uint32_t width, uint32_t height,
                                             bool has_alpha, ColorModel model, const LoadLimits& limits) {
  out.pixels.samples = std::move(samples);
  out.pixels.width = width;
  out.pixels.height = height;
  out.pixels.has_alpha = has_alpha;
  out.pixels.model = model;
  return finish_codec_image(std::move(out), limits);
}

ImageResult<DecodedImage> decode_image(const uint8_t* data, size_t size, ImageFormat format,
                                       const LoadLimits& limits) {
  ImageResult<DecodedImage> (*decoder)(const uint8_t*, size_t, const LoadLimits&) = nullptr;
  switch (format) {
    case ImageFormat::Heif: return decode_heif(data, size, limits);
    case ImageFormat::Psd: return read_psd(data, size, limits);
    case ImageFormat::Png: decoder = decode_png; break;
    // A function pointer carries no default arguments, so decode_jpeg with its two extra
    // parameters needs this wrapper. It decodes at full size without a row sink.
    case ImageFormat::Jpeg: decoder = [](const uint8_t* d, size_t n, const LoadLimits& l) { return decode_jpeg(d, n, l); }; break;
    case ImageFormat::Tiff: decoder = decode_tiff; break;
    case ImageFormat::WebP: decoder = decode_webp; break;
    case ImageFormat::Gif: decoder = decode_gif; break;
    case ImageFormat::Bmp: decoder = decode_bmp; break;
    case ImageFormat::Tga: decoder = decode_tga; break;
    case ImageFormat::OpenExr: decoder = decode_exr; break;
    case ImageFormat::Hdr: decoder = decode_hdr; break;
  }
  if (!decoder) return base::fail(ImageError::unsupported());
  auto decoded = decoder(data, size, limits);
  if (!decoded) return decoded;
  return apply_exif_orientation(std::move(decoded.value()));
}

}  // namespace photo_app::imaging
