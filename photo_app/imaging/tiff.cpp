// TIFF and BigTIFF through libtiff, read from memory. 8, 16 and 32-bit float
// samples are kept as stored; other layouts go through libtiff's RGBA reader.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "photo_app/imaging/codecs.h"
#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

// Decodes a TIFF held in memory. libtiff reads it through the mem_ callbacks, which share one
// Memory holding the bytes, the read position and the first error text; it must outlive the TIFF
// handle. decode_tiff reads the tags, then takes one of two roads: native layouts are copied
// sample by sample and corrected for inverted colour and premultiplied alpha, while others go
// through libtiff's RGBA reader. Apart from libtiff, capture_exif walks the same bytes and builds
// a small EXIF block with copy_entries and write_exif_block.
struct Memory {
  const uint8_t* data;
  size_t size;
  uint64_t pos = 0;
  std::string error;
};

// Gives fewer bytes than asked for near the end and 0 at or past it, so a truncated file shows up
// in libtiff as a short read.
tmsize_t mem_read(thandle_t h, void* buf, tmsize_t n) {
  auto* m = static_cast<Memory*>(h);
  if (n <= 0 || m->pos >= m->size) return 0;
  size_t count = std::min<uint64_t>(uint64_t(n), m->size - m->pos);
  std::memcpy(buf, m->data + m->pos, count);
  m->pos += count;
  return tmsize_t(count);
}
tmsize_t mem_write(thandle_t, void*, tmsize_t) { return -1; }
// A position past the end is accepted here, and mem_read then returns 0. The arithmetic is
// unsigned, so a negative offset wraps and still moves the position back.
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<Memory*>(h);
  uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  m->pos = base + off;
  return m->pos;
}
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<Memory*>(h)->size; }
// The bytes are already in memory, so libtiff reads them as a mapped file.
// Unmapped, its RGBA reader refuses separate-plane tiles: it asks each
// plane's tile for the bytes of all planes.
int mem_map(thandle_t h, void** base, toff_t* size) {
  // The cast is needed for the callback's signature only; the file is opened for reading.
  auto* m = static_cast<Memory*>(h);
  *base = const_cast<uint8_t*>(m->data);
  *size = m->size;
  return 1;
}
// Nothing to release: the mapping is the caller's own buffer.
void mem_unmap(thandle_t, void*, toff_t) {}

// Keeps the first message only, since later ones are often just consequences of it. The buffer
// limits it to 511 characters. Returning 1 tells libtiff that the error is dealt with, so its
// global handler is not called.
int on_error(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  auto* m = static_cast<Memory*>(user);
  if (m->error.empty()) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    m->error = buf;
  }
  return 1;
}
// Warnings are swallowed in the same way and do not reach the result.
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// A TIFF file carries its capture facts in its own directories. They travel
// on as a small EXIF block of their own (the file may be far larger than a
// metadata block, and its image data must not come along): the IFD0 facts,
// the EXIF directory without the maker note, and the GPS directory.
struct OutEntry {
  // count is the number of values, not of bytes; the byte length is the size of value.
  uint16_t tag, type;
  uint32_t count;
  Bytes value;  // in the block's byte order
};

// Bytes per value, indexed by TIFF field type: type 3 takes 2 bytes and type 5 takes 8. Type 0
// does not exist and has size 0, which makes copy_entries skip it.
constexpr uint8_t kTypeSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// In bytes. A longer value is left out of the block altogether, not cut.
constexpr uint32_t kLargestValue = 4096;

// Lays the block out in one pass: header, IFD0 and its long values, then the EXIF and GPS
// directories with theirs. The values are written as they come, so they must already be in the
// given byte order.
Bytes write_exif_block(ByteOrder order, std::vector<OutEntry> ifd0, std::vector<OutEntry> exif,
                       std::vector<OutEntry> gps) {
  const bool little = order == ByteOrder::Little;
  Bytes out;
  auto put16 = [&](Bytes& b, uint32_t v) {
    if (little) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    else b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
  };
  auto put32 = [&](Bytes& b, uint32_t v) {
    if (little) put16(b, v & 0xffff), put16(b, v >> 16);
    else put16(b, v >> 16), put16(b, v & 0xffff);
  };
  // A placeholder of one 32-bit zero. The directory it points to is written after IFD0, so its
  // offset is not known yet, but the entry must be there beforehand for IFD0 to have its final
  // size.
  auto pointer = [&](uint16_t tag) { return OutEntry{tag, 4, 1, Bytes(4, 0)}; };
  if (!exif.empty()) ifd0.push_back(pointer(34665));
  if (!gps.empty()) ifd0.push_back(pointer(34853));
  out.insert(out.end(), {uint8_t(little ? 'I' : 'M'), uint8_t(little ? 'I' : 'M')});
  put16(out, 42);
  // IFD0 follows straight after the 8 header bytes; patch_pointer counts on this.
  put32(out, 8);
  // Each directory, then its long values; returns where the directory began.
  auto write_dir = [&](std::vector<OutEntry>& dir) {
    // TIFF wants the tags in ascending order. The caller's vector itself is sorted, which is how
    // patch_pointer can later match an index to a place in the output.
    std::sort(dir.begin(), dir.end(), [](const OutEntry& a, const OutEntry& b) { return a.tag < b.tag; });
    const size_t at = out.size();
    // Two bytes of count, 12 per entry and 4 for the next-directory offset: two entries at offset
    // 8 put the first long value at 38.
    size_t data_at = at + 2 + dir.size() * 12 + 4;
    put16(out, uint32_t(dir.size()));
    Bytes data;
    for (const OutEntry& e : dir) {
      put16(out, e.tag), put16(out, e.type), put32(out, e.count);
      // Up to four bytes sit in the entry itself, filled up with zeros at the end; anything longer
      // is replaced by its offset.
      if (e.value.size() <= 4) {
        Bytes v = e.value;
        v.resize(4, 0);
        out.insert(out.end(), v.begin(), v.end());
      } else {
        put32(out, uint32_t(data_at + data.size()));
        data.insert(data.end(), e.value.begin(), e.value.end());
        // Offsets must be even, so an odd length gets one filler byte; it is not included in the
        // entry's count.
        if (data.size() & 1) data.push_back(0);
      }
    }
    // No directory is chained after this one; EXIF and GPS are reached through their pointer
    // entries.
    put32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return at;
  };
  write_dir(ifd0);
  auto patch_pointer = [&](uint16_t tag, size_t target) {
    // IFD0 starts at 8; its entries are sorted, so find the tag there.
    const size_t count = ifd0.size();
    for (size_t i = 0; i < count; ++i) {
      if (ifd0[i].tag != tag) continue;
      Bytes v;
      put32(v, uint32_t(target));
      // The value field is 8 bytes into the 12-byte entry: for index 1 that is 8 + 2 + 12 + 8 =
      // 30.
      std::copy(v.begin(), v.end(), out.begin() + long(8 + 2 + i * 12 + 8));
    }
  };
  // The argument is evaluated first, so the directory is appended to out and only then is its
  // offset written back into IFD0.
  if (!exif.empty()) patch_pointer(34665, write_dir(exif));
  if (!gps.empty()) patch_pointer(34853, write_dir(gps));
  return out;
}

// Values are copied byte for byte, so the block has to be written in the same order as the source
// file.
std::vector<OutEntry> copy_entries(const uint8_t* t, size_t n, ByteOrder order, uint64_t offset,
                                   bool (*wanted)(uint16_t tag)) {
  std::vector<OutEntry> out;
  for (const IfdEntry& e : read_ifd(t, n, order, offset)) {
    if (!wanted(e.tag)) continue;
    // A type above 12 has no known size and counts as 0, so its entry is dropped. The product is
    // 64-bit because a count can be as large as 32 bits allow.
    const uint64_t size = uint64_t(e.type <= 12 ? kTypeSize[e.type] : 0) * e.count;
    if (size == 0 || size > kLargestValue) continue;
    out.push_back({e.tag, e.type, e.count, Bytes(t + e.value_offset, t + e.value_offset + size)});
  }
  return out;
}

// A list of what to keep, not of what to drop: tags that describe the image layout or point to
// pixel data would be wrong in a block without pixels.
bool ifd0_fact(uint16_t tag) {
  return tag == 271 || tag == 272 || tag == 274 || tag == 305 || tag == 306 || tag == 315 || tag == 33432;
}
// Among the tags left out, 34665 and 34853 hold offsets into the source file, which would lead
// nowhere in the new block.
bool exif_fact(uint16_t tag) { return tag != 37500 && tag != 40965 && tag != 34665 && tag != 34853; }
bool gps_fact(uint16_t) { return true; }

// The block of a classic TIFF file, read straight from its directories.
std::optional<Bytes> capture_exif(const uint8_t* t, size_t n) {
  auto header = parse_tiff_header(t, n);
  if (!header) return std::nullopt;
  const ByteOrder order = header->order;
  std::vector<OutEntry> ifd0 = copy_entries(t, n, order, header->ifd0, ifd0_fact), exif, gps;
  for (const IfdEntry& e : read_ifd(t, n, order, header->ifd0)) {
    auto target = exif_number(t, n, order, e);
    // A pointer back to IFD0 is ignored, as it would copy the main directory a second time under
    // another name.
    if (!target || *target == header->ifd0) continue;
    if (e.tag == 34665) exif = copy_entries(t, n, order, *target, exif_fact);
    if (e.tag == 34853) gps = copy_entries(t, n, order, *target, gps_fact);
  }
  // An empty result lets decode_tiff fall back to passing on the orientation alone.
  if (ifd0.empty() && exif.empty() && gps.empty()) return std::nullopt;
  return write_exif_block(order, std::move(ifd0), std::move(exif), std::move(gps));
}

template <class T>
void invert(std::vector<T>& v, T full) {
  for (T& x : v) x = T(full - x);
}

}  // namespace

ImageResult<DecodedImage> decode_tiff(const uint8_t* data, size_t size, const LoadLimits& limits) {
  // Declared before the handle and so destroyed after it; closing the file can still call back
  // into it.
  Memory mem{data, size};
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, on_error, &mem);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, on_warning, &mem);
  // Caps any single allocation that libtiff makes for itself. libtiff's size type is signed, so
  // the limit is cut to its largest value first.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(std::min<uint64_t>(limits.max_alloc, INT64_MAX)));
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("memory", "r", &mem, mem_read, mem_write, mem_seek,
                                                          mem_close, mem_size, mem_map, mem_unmap, opts));
  // The options are only needed while opening and can be freed even if that failed.
  TIFFOpenOptionsFree(opts);
  // libtiff's own first message is preferred; the fallback serves when it reported nothing.
  auto damaged = [&](const char* fallback) {
    return ImageError::damaged(mem.error.empty() ? fallback : mem.error);
  };
  if (!tif) return base::fail(damaged("not a readable TIFF file"));
  TIFF* t = tif.get();

  uint32_t w = 0, h = 0;
  // These values stand where a lookup leaves its variable alone, as the plain TIFFGetField calls
  // do for a missing tag.
  uint16_t bps = 1, spp = 1, format = SAMPLEFORMAT_UINT, photometric = PHOTOMETRIC_MINISBLACK,
           planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
  // Without a photometric tag the number of samples decides: three or more are read as RGB, fewer
  // as grey.
  if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  uint16_t extra_count = 0;
  uint16_t* extra_types = nullptr;
  TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extra_count, &extra_types);
  uint16_t inkset = INKSET_CMYK;
  TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inkset);

  DecodedImage out;
  out.format = ImageFormat::Tiff;

  // The native road: layouts we can hand on sample for sample.
  ColorModel model = ColorModel::Rgb;
  // The number of colour samples in a pixel. It stays 0 for kinds that have no native road, such
  // as palettes.
  size_t colour = 0;
  if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) colour = 1, model = ColorModel::Gray;
  else if (photometric == PHOTOMETRIC_RGB) colour = 3;
  else if (photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK && spp >= 4) colour = 4, model = ColorModel::Cmyk;
  else if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
    // Makes the JPEG codec convert to RGB while decoding. It has to be set before tile or line
    // sizes are asked for, because they depend on it.
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    colour = 3;
  }
  SampleKind kind = SampleKind::U8;
  bool native = colour > 0 && spp >= colour;
  // Picks the sample type for the native road. Signed integers, unsupported float widths and
  // integers above 16 bits are refused outright; smaller odd layouts such as 4 bits are left to
  // the RGBA reader.
  if (format == SAMPLEFORMAT_IEEEFP && bps == 32) kind = SampleKind::F32;
  else if (format == SAMPLEFORMAT_IEEEFP && bps == 16) kind = SampleKind::F16;
  else if (format == SAMPLEFORMAT_UINT && bps == 16) kind = SampleKind::U16;
  else if (format == SAMPLEFORMAT_UINT && bps == 8) kind = SampleKind::U8;
  else if (format == SAMPLEFORMAT_IEEEFP || format == SAMPLEFORMAT_INT || bps > 16) return base::fail(ImageError::unsupported());
  else native = false;  // 1, 2, 4-bit and other integer layouts
  if (photometric == PHOTOMETRIC_YCBCR && compression != COMPRESSION_JPEG) native = false;
  // The tile loop below reads plane 0 only, so tiles stored plane by plane cannot take the native
  // road.
  if (native && planar == PLANARCONFIG_SEPARATE && TIFFIsTiled(t)) native = false;

  // Only a first extra sample declared as alpha is alpha; others (a saved
  // selection, or no declaration at all) are skipped.
  const bool alpha_sample = extra_count > 0 && extra_types &&
                            (extra_types[0] == EXTRASAMPLE_ASSOCALPHA || extra_types[0] == EXTRASAMPLE_UNASSALPHA);
  const bool alpha = native ? spp > colour && alpha_sample : true;
  // Skipped extra samples do not count: 16-bit RGB with an undeclared fourth sample gives 3
  // channels of 2 bytes.
  const size_t channels = native ? colour + (alpha ? 1 : 0) : 4;
  const size_t bytes = native ? bytes_per_sample(kind) : 1;
  // Runs before the pixel buffers are allocated, so a header with huge dimensions is turned away
  // first.
  if (auto ok = check_size(w, h, channels * bytes, limits); !ok) return base::fail(ok.error());

  uint32_t icc_len = 0;
  void* icc = nullptr;
  if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &icc_len, &icc)) keep_metadata(out.icc, static_cast<uint8_t*>(icc), icc_len, limits);
  uint32_t xmp_len = 0;
  void* xmp = nullptr;
  if (TIFFGetField(t, TIFFTAG_XMLPACKET, &xmp_len, &xmp)) keep_metadata(out.xmp, static_cast<uint8_t*>(xmp), xmp_len, limits);
  uint32_t iptc_len = 0;
  void* iptc = nullptr;
  // libtiff counts this tag in 32-bit words, hence the factor of 4.
  if (TIFFGetField(t, TIFFTAG_RICHTIFFIPTC, &iptc_len, &iptc))
    keep_metadata(out.iptc, static_cast<uint8_t*>(iptc), size_t(iptc_len) * 4, limits);
  if (auto exif = capture_exif(data, size)) {
    keep_metadata(out.exif, exif->data(), exif->size(), limits);
  } else if (orientation >= 2 && orientation <= 8) {
    // BigTIFF: its directories are not EXIF's; the orientation alone travels.
    out.exif = write_exif_block(ByteOrder::Little, {{274, 3, 1, {uint8_t(orientation), 0}}}, {}, {});
  }

  const uint64_t count = uint64_t(w) * h * channels;
  out.pixels.width = w;
  out.pixels.height = h;
  out.pixels.has_alpha = alpha;
  out.pixels.model = native ? model : ColorModel::Rgb;

  if (!native) {
    char emsg[1024] = "";
    TIFFRGBAImage img{};
    // Layouts that the RGBA reader declines as well end here as unsupported.
    if (!TIFFRGBAImageOK(t, emsg) || !TIFFRGBAImageBegin(&img, t, 0, emsg)) return base::fail(ImageError::unsupported());
    // Rows in file order: the EXIF orientation turns them afterwards.
    img.req_orientation = img.orientation;
    auto alloc = alloc_samples(SampleKind::U8, count, limits.max_alloc);
    if (!alloc) {
      // The reader's state has to be released by hand on each way out after a successful begin.
      TIFFRGBAImageEnd(&img);
      return base::fail(alloc.error());
    }
    // One packed 32-bit value per pixel, taken apart below with libtiff's own macros.
    std::vector<uint32_t> raster(size_t(w) * h);
    int ok = TIFFRGBAImageGet(&img, raster.data(), w, h);
    TIFFRGBAImageEnd(&img);
    if (!ok) return base::fail(damaged("the TIFF pixels could not be read"));
    auto& px = std::get<0>(alloc.value());
    for (size_t i = 0; i < raster.size(); ++i) {
      uint32_t p = raster[i];
      px[i * 4] = uint8_t(TIFFGetR(p)), px[i * 4 + 1] = uint8_t(TIFFGetG(p)), px[i * 4 + 2] = uint8_t(TIFFGetB(p));
      // Without a declared alpha sample the picture is made opaque, whatever the reader put there.
      px[i * 4 + 3] = alpha_sample ? uint8_t(TIFFGetA(p)) : 255;
    }
    // The reader premultiplies unassociated alpha and passes associated alpha
    // as stored, so its colours are premultiplied either way. An undeclared
    // extra sample it takes as associated alpha leaves the colours as stored.
    if (alpha_sample) unpremultiply_u8(px.data(), raster.size());
    out.pixels.samples = std::move(alloc.value());
    return finish_codec_image(std::move(out), limits);
  }

  auto alloc = alloc_samples(kind, count, limits.max_alloc);
  if (!alloc) return base::fail(alloc.error());
  Samples& samples = alloc.value();
  // Tiles and rows are copied as raw bytes, so one pointer serves all sample types.
  uint8_t* dst = std::visit([](auto& v) { return reinterpret_cast<uint8_t*>(v.data()); }, samples);
  const size_t pixel_bytes = channels * bytes;
  // One pixel as the file stores it, which can be longer than ours: five 16-bit samples with alpha
  // as the fourth take 10 bytes there and 8 in the output.
  const size_t file_pixel_bytes = size_t(planar == PLANARCONFIG_SEPARATE ? 1 : spp) * bytes;

  if (TIFFIsTiled(t)) {
    uint32_t tw = 0, th = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
    tmsize_t tile_size = TIFFTileSize(t);
    // Guards the copy below, which takes tw by th whole pixels for granted in the tile buffer.
    if (tw == 0 || th == 0 || tile_size <= 0 || uint64_t(tile_size) < uint64_t(tw) * th * file_pixel_bytes)
      return base::fail(damaged("bad TIFF tiles"));
    std::vector<uint8_t> tile(static_cast<size_t>(tile_size));
    for (uint32_t ty = 0; ty < h; ty += th) {
      for (uint32_t tx = 0; tx < w; tx += tw) {
        if (TIFFReadTile(t, tile.data(), tx, ty, 0, 0) < 0) return base::fail(damaged("the TIFF tiles could not be read"));
        // Tiles at the right and bottom edges are stored at full size and cut here: with a width
        // of 100 and tiles of 64, the second one gives 36 columns.
        for (uint32_t y = ty; y < std::min(h, ty + th); ++y) {
          for (uint32_t x = tx; x < std::min(w, tx + tw); ++x) {
            const uint8_t* s = tile.data() + (size_t(y - ty) * tw + (x - tx)) * file_pixel_bytes;
            std::memcpy(dst + (size_t(y) * w + x) * pixel_bytes, s, pixel_bytes);
          }
        }
      }
    }
  } else {
    tmsize_t line = TIFFScanlineSize(t);
    if (line <= 0) return base::fail(damaged("bad TIFF strips"));
    std::vector<uint8_t> row(static_cast<size_t>(line));
    // Only the planes we keep are read; extra ones after colour and alpha are left alone.
    const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? uint16_t(channels) : 1;
    // A line of separate planes holds one sample per pixel, so it has its own minimum length.
    // Without these checks the copies below could run past the row buffer.
    if (planar == PLANARCONFIG_SEPARATE && uint64_t(line) < uint64_t(w) * bytes) return base::fail(damaged("bad TIFF strips"));
    if (planar != PLANARCONFIG_SEPARATE && uint64_t(line) < uint64_t(w) * file_pixel_bytes)
      return base::fail(damaged("bad TIFF strips"));
    // Planes are the outer loop so that rows are read in ascending order; going back inside a
    // compressed strip would mean decoding it again.
    for (uint16_t plane = 0; plane < planes; ++plane) {
      for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(t, row.data(), y, plane) < 0) return base::fail(damaged("the TIFF strips could not be read"));
        uint8_t* d = dst + size_t(y) * w * pixel_bytes;
        if (planar == PLANARCONFIG_SEPARATE) {
          // Weaves the planes together: for 16-bit RGB, plane 2 goes to byte 4 of each 6-byte
          // pixel.
          for (uint32_t x = 0; x < w; ++x) std::memcpy(d + x * pixel_bytes + plane * bytes, row.data() + x * bytes, bytes);
        } else if (file_pixel_bytes == pixel_bytes) {
          std::memcpy(d, row.data(), size_t(w) * pixel_bytes);
        } else {
          // Colour comes first in a pixel and alpha, if kept, directly after it, so copying the
          // front of each pixel drops just the unwanted samples.
          for (uint32_t x = 0; x < w; ++x) std::memcpy(d + x * pixel_bytes, row.data() + x * file_pixel_bytes, pixel_bytes);
        }
      }
    }
  }

  // White is 0 in MINISWHITE; in TIFF CMYK 0 is no ink, where ours says 1.
  if (photometric == PHOTOMETRIC_MINISWHITE || model == ColorModel::Cmyk) {
    const size_t n = size_t(w) * h;
    // Only the colour samples are turned round; alpha keeps its meaning.
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < colour; ++c) {
        size_t k = i * channels + c;
        switch (kind) {
          case SampleKind::U8: std::get<0>(samples)[k] = uint8_t(255 - std::get<0>(samples)[k]); break;
          case SampleKind::U16: std::get<1>(samples)[k] = uint16_t(65535 - std::get<1>(samples)[k]); break;
          // Both float types run from 0 to 1 here, so the full value is 1.
          default: write_sample(samples, k, 1.0f - read_sample(samples, k)); break;
        }
      }
  }
  // Associated alpha: colour samples are premultiplied.
  if (alpha && extra_count > 0 && extra_types && extra_types[0] == EXTRASAMPLE_ASSOCALPHA) {
    const size_t n = size_t(w) * h;
    for (size_t i = 0; i < n; ++i) {
      float a = read_sample(samples, i * channels + colour);
      // Zero alpha cannot be divided by, and full alpha would change nothing.
      if (a <= 0.0f || a >= 1.0f) continue;
      // Dividing by alpha brings back the plain colour: 0.25 under an alpha of 0.5 becomes 0.5.
      // The minimum holds down colours that were stored larger than their alpha.
      for (size_t c = 0; c < colour; ++c)
        write_sample(samples, i * channels + c, std::min(1.0f, read_sample(samples, i * channels + c) / a));
    }
  }
  out.pixels.samples = std::move(samples);
  return finish_codec_image(std::move(out), limits);
}

}  // namespace photo_app::imaging
