// One-frame GIF through giflib. A picture of at most 256 colours keeps them
// exactly; others go through giflib's median-cut palette. Alpha below one
// half becomes the transparent colour.

#include <gif_lib.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "photo_app/imaging/encoders.h"

namespace photo_app::imaging {
namespace {

// giflib's output hook: appends to the vector given to EGifOpen. Returning the full length reports
// success.
int write_bytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

struct Palette {
  std::vector<GifColorType> colors;
  std::vector<GifByteType> indices;  // one per pixel
  // Set before either palette function runs, since both write it into the clear pixels.
  int transparent = NO_TRANSPARENT_COLOR;
};

// Expects four bytes per pixel; alpha 127 is clear, 128 is opaque.
bool is_clear(const uint8_t* p) { return p[3] < 128; }

// The colours exactly, when there are few enough of them.
bool exact_palette(const PackedPixels& pixels, size_t room, Palette& palette) {
  const size_t count = size_t(pixels.width) * pixels.height;
  const uint8_t* p = pixels.bytes8();
  std::unordered_map<uint32_t, GifByteType> seen;
  palette.indices.resize(count);
  for (size_t i = 0; i < count; ++i, p += 4) {
    if (is_clear(p)) {
      // Clear pixels use up no colour, whatever their red, green and blue.
      palette.indices[i] = GifByteType(palette.transparent);
      continue;
    }
    const uint32_t key = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    // A new colour gets the next free index. When the palette is full the number may not fit a
    // byte, but the entry goes unused because the next test returns.
    auto [at, added] = seen.try_emplace(key, GifByteType(palette.colors.size()));
    if (added) {
      if (palette.colors.size() == room) return false;
      palette.colors.push_back({p[0], p[1], p[2]});
    }
    palette.indices[i] = at->second;
  }
  return true;
}

bool quantized_palette(const PackedPixels& pixels, int room, Palette& palette) {
  const size_t count = size_t(pixels.width) * pixels.height;
  std::vector<GifByteType> r(count), g(count), b(count);
  const uint8_t* p = pixels.bytes8();
  // giflib's quantizer takes the three colours as separate planes.
  for (size_t i = 0; i < count; ++i, p += 4) r[i] = p[0], g[i] = p[1], b[i] = p[2];
  palette.colors.assign(256, GifColorType{0, 0, 0});
  palette.indices.resize(count);
  // Goes in as the number of colours allowed and comes back as the number made.
  int size = room;
  if (GifQuantizeBuffer(pixels.width, pixels.height, &size, r.data(), g.data(), b.data(), palette.indices.data(),
                        palette.colors.data()) != GIF_OK)
    return false;
  palette.colors.resize(size_t(size));
  // Quantizing gave clear pixels an ordinary index, so it is replaced now; with at most 255
  // colours made, index 255 belongs to no visible pixel.
  if (palette.transparent != NO_TRANSPARENT_COLOR) {
    p = pixels.bytes8();
    for (size_t i = 0; i < count; ++i, p += 4)
      if (is_clear(p)) palette.indices[i] = GifByteType(palette.transparent);
  }
  return true;
}

std::string gif_error(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "the GIF encoder failed";
}

}  // namespace

ImageResult<Bytes> encode_gif(const PackedPixels& pixels) {
  // Screen and frame sizes are 16-bit fields in GIF.
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > 65535 || pixels.height > 65535)
    return base::fail(ImageError::write_failed("GIF holds 1 to 65535 pixels a side"));
  const size_t count = size_t(pixels.width) * pixels.height;
  Palette palette;
  bool clear = false;
  for (size_t i = 0; i < count && !clear; ++i) clear = is_clear(pixels.bytes8() + i * 4);
  // The last of the 256 entries is the transparent colour when one is needed.
  if (clear) palette.transparent = 255;
  const int room = clear ? 255 : 256;
  if (!exact_palette(pixels, size_t(room), palette)) {
    // exact_palette has stopped partway; its indices are overwritten by the quantizer.
    palette.colors.clear();
    if (!quantized_palette(pixels, room, palette))
      return base::fail(ImageError::write_failed("the GIF palette could not be made"));
  }
  // A GIF colour table has a power-of-two size.
  int table = 2;
  while (table < int(palette.colors.size()) || (clear && table <= palette.transparent)) table *= 2;
  // Fills up with black: 5 colours make a table of 8, but with transparency it is 256, so that
  // index 255 exists.
  palette.colors.resize(size_t(table), GifColorType{0, 0, 0});

  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_bytes, &error);
  if (!gif) return base::fail(ImageError::write_failed(gif_error(error)));
  ColorMapObject* map = GifMakeMapObject(table, palette.colors.data());
  bool ok = map != nullptr;
  // Must come before the screen descriptor, which writes the version; transparency needs GIF89a.
  EGifSetGifVersion(gif, true);
  ok = ok && EGifPutScreenDesc(gif, int(pixels.width), int(pixels.height), 8, 0, map) == GIF_OK;
  // The control extension applies to the image after it, so it precedes the image descriptor.
  if (ok && clear) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = palette.transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, int(pixels.width), int(pixels.height), false, nullptr) == GIF_OK;
  for (uint32_t y = 0; ok && y < pixels.height; ++y)
    ok = EGifPutLine(gif, palette.indices.data() + size_t(y) * pixels.width, int(pixels.width)) == GIF_OK;
  // Fetched now, because closing frees the handle.
  if (!ok) error = gif->Error;
  GifFreeMapObject(map);
  int close_error = 0;
  // Closing releases the handle, so it runs after a failure too. It also writes the file's end, so
  // its own failure counts unless an earlier one is already recorded.
  if (EGifCloseFile(gif, &close_error) != GIF_OK && ok) {
    ok = false;
    error = close_error;
  }
  if (!ok) return base::fail(ImageError::write_failed(gif_error(error)));
  return out;
}

}  // namespace photo_app::imaging
