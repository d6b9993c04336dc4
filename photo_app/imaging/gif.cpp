// GIF through giflib: the first frame, drawn onto the logical screen with its
// transparent colour.

#include <gif_lib.h>

#include <cstring>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// The read position within the file's bytes; on_read keeps pos at or below size, so size - pos
// cannot wrap.
struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Hands over what is left when giflib asks for more, and the short count tells it that the data
// has ended.
int on_read(GifFileType* gif, GifByteType* out, int n) {
  auto* m = static_cast<Memory*>(gif->UserData);
  size_t count = std::min<size_t>(size_t(std::max(n, 0)), m->size - m->pos);
  std::memcpy(out, m->data + m->pos, count);
  m->pos += count;
  return int(count);
}

// Runs on every return from decode_gif once the file is open; its error is dropped, as the result
// is already settled.
struct Closer {
  void operator()(GifFileType* g) const {
    int err = 0;
    DGifCloseFile(g, &err);
  }
};

ImageError gif_error(int code) {
  const char* text = GifErrorString(code);
  return ImageError::damaged(text ? text : "the GIF data could not be read");
}

}  // namespace

ImageResult<DecodedImage> decode_gif(const uint8_t* data, size_t size, const LoadLimits& limits) {
  Memory mem{data, size, 0};
  int err = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&mem, on_read, &err));
  if (!gif) return base::fail(gif_error(err));
  GifFileType* g = gif.get();
  uint64_t sw = uint64_t(std::max(0, int(g->SWidth))), sh = uint64_t(std::max(0, int(g->SHeight)));

  // No pixel index equals -1, so nothing is transparent until an extension names a colour.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(g, &record) == GIF_ERROR) return base::fail(gif_error(g->Error));
    if (record == TERMINATE_RECORD_TYPE) return base::fail(ImageError::damaged("the GIF file has no picture"));
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) return base::fail(gif_error(g->Error));
      // Byte 0 is the block's length, bit 0 of byte 1 says whether a transparent colour is set,
      // and byte 4 is its index.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      // The remaining sub-blocks must be read before giflib can find the next record.
      while (ext) {
        if (DGifGetExtensionNext(g, &ext) == GIF_ERROR) return base::fail(gif_error(g->Error));
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(g) == GIF_ERROR) return base::fail(gif_error(g->Error));
    const GifImageDesc& d = g->Image;
    // Without a usable screen size the frame's far edges supply it: left 10 and width 90 give 100.
    if (sw == 0 || sh == 0) sw = uint64_t(d.Left) + d.Width, sh = uint64_t(d.Top) + d.Height;
    if (auto ok = check_size(sw, sh, 4, limits); !ok) return base::fail(ok.error());
    if (d.Width <= 0 || d.Height <= 0 || uint64_t(d.Width) > limits.max_width || uint64_t(d.Height) > limits.max_height)
      return base::fail(ImageError::damaged(kNoPixels));
    // A frame's own colour table goes before the shared one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    if (!map) return base::fail(ImageError::damaged("the GIF file has no colour table"));
    auto alloc = alloc_samples(SampleKind::U8, sw * sh * 4, limits.max_alloc);
    if (!alloc) return base::fail(alloc.error());
    auto& px = std::get<0>(alloc.value());
    std::vector<GifPixelType> line(size_t(d.Width));
    auto put_row = [&](int64_t y) {
      if (y < 0 || uint64_t(y) >= sh) return;
      for (int x = 0; x < d.Width; ++x) {
        int64_t cx = int64_t(d.Left) + x;
        if (cx < 0 || uint64_t(cx) >= sw) continue;
        int index = line[size_t(x)];
        // Leaves the pixel as allocated, also for an index the colour table doesn't hold.
        if (index == transparent || index >= map->ColorCount) continue;
        uint8_t* p = px.data() + (uint64_t(y) * sw + uint64_t(cx)) * 4;
        p[0] = map->Colors[index].Red, p[1] = map->Colors[index].Green, p[2] = map->Colors[index].Blue, p[3] = 255;
      }
    };
    if (d.Interlace) {
      // Interlaced rows arrive in four passes: at height 10 they are 0, 8, then 4, then 2, 6, then
      // 1, 3, 5, 7, 9.
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < d.Height; y += step[pass]) {
          // Each line is read even if put_row then clips it, since giflib decodes lines in order.
          if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR) return base::fail(gif_error(g->Error));
          put_row(int64_t(d.Top) + y);
        }
    } else {
      for (int y = 0; y < d.Height; ++y) {
        if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR) return base::fail(gif_error(g->Error));
        put_row(int64_t(d.Top) + y);
      }
    }
    DecodedImage out;
    out.format = ImageFormat::Gif;
    return finish_codec_image(std::move(out), std::move(alloc.value()), uint32_t(sw), uint32_t(sh), true,
                              ColorModel::Rgb, limits);
  }
}

}  // namespace photo_app::imaging
