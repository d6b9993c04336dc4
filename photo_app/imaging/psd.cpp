/*
 * Turns Photoshop bytes into interleaved samples by moving one cursor forward through header,
 * colour mode data, image resources, layers and merged image. The parts that carry a length are
 * cut into cursors of their own, so parsing inside one can't stray into the next. The layer walk
 * has to come before the pixels, because its sign flag and record count decide whether an extra
 * channel is alpha. That fixes the samples per pixel, hence the final memory check and the
 * allocation. Rows then come one at a time from ChannelRows and are woven into the output, and
 * metadata is copied out last.
 */
#include "photo_app/imaging/psd.h"

#include <cmath>
#include <cstring>

#include "photo_app/imaging/psd_rows.h"
#include "photo_app/imaging/samples.h"

namespace photo_app::imaging {
namespace {

constexpr const char* kEndsEarly = "the file ends early";

ImageError damaged(const char* text) { return ImageError::damaged(text); }

// Compares exactly four bytes, so `text` must be at least four characters long.
bool is_sig(const std::array<uint8_t, 4>& s, const char* text) { return std::memcmp(s.data(), text, 4) == 0; }

// A merged image this large is first decoded without being stored, so that a
// damaged file fails before its buffer is allocated.
constexpr uint64_t kValidateFirstBytes = 64ull << 20;

}  // namespace

// The bounds check beneath all the reads. Comparing with what is left, rather than adding to pos_,
// can't overflow even for a 64-bit count taken from the file. On failure pos_ stays where it was.
ImageResult<const uint8_t*> PsdCursor::take(uint64_t count) {
  if (count > size_ - pos_) return base::fail(damaged(kEndsEarly));
  const uint8_t* p = data_ + pos_;
  pos_ += count;
  return p;
}

ImageResult<uint8_t> PsdCursor::read_u8() {
  auto p = take(1);
  if (!p) return base::fail(p.error());
  return (*p)[0];
}

ImageResult<uint16_t> PsdCursor::read_u16() {
  auto p = take(2);
  if (!p) return base::fail(p.error());
  return uint16_t((*p)[0] << 8 | (*p)[1]);
}

ImageResult<uint32_t> PsdCursor::read_u32() {
  auto p = take(4);
  if (!p) return base::fail(p.error());
  const uint8_t* b = *p;
  // Each byte is widened to unsigned first; as a plain int, a top byte of 128 or more would be
  // shifted into the sign bit.
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// Reads the lengths whose width depends on the format: 4 bytes for PSD, 8 bytes, high half first,
// for PSB. The cursor must therefore have been built with the right psb flag.
ImageResult<uint64_t> PsdCursor::read_length() {
  if (!psb_) {
    auto v = read_u32();
    if (!v) return base::fail(v.error());
    return uint64_t(*v);
  }
  auto hi = read_u32();
  if (!hi) return base::fail(hi.error());
  auto lo = read_u32();
  if (!lo) return base::fail(lo.error());
  return uint64_t(*hi) << 32 | *lo;
}

ImageResult<std::array<uint8_t, 4>> PsdCursor::read_signature() {
  auto p = take(4);
  if (!p) return base::fail(p.error());
  return std::array<uint8_t, 4>{(*p)[0], (*p)[1], (*p)[2], (*p)[3]};
}

ImageResult<PsdCursor::Rect> PsdCursor::read_rect() {
  Rect r{};
  // The file stores top, left, bottom, right, so this order matters. Values are signed, as a layer
  // may start left of or above the canvas.
  int32_t* fields[4] = {&r.top, &r.left, &r.bottom, &r.right};
  for (int32_t* f : fields) {
    auto v = read_u32();
    if (!v) return base::fail(v.error());
    *f = int32_t(*v);
  }
  return r;
}

base::Result<void, ImageError> PsdCursor::skip_bytes(uint64_t count) {
  auto p = take(count);
  if (!p) return base::fail(p.error());
  return {};
}

// The child starts at position 0 and inherits the psb flag, while this cursor is already past the
// whole section, however much of it the child reads.
ImageResult<PsdCursor> PsdCursor::take_section(uint64_t count) {
  auto p = take(count);
  if (!p) return base::fail(p.error());
  return PsdCursor(*p, size_t(count), psb_);
}

// The length byte counts towards the padding, but neither it nor the padding is in the returned
// span. With pad 4, a 5-byte name uses 6 bytes and 2 more are skipped; with pad 2, an empty name
// takes 2 bytes in total.
ImageResult<std::span<const uint8_t>> PsdCursor::read_pascal_string(uint32_t pad) {
  auto len = read_u8();
  if (!len) return base::fail(len.error());
  auto p = take(*len);
  if (!p) return base::fail(p.error());
  uint32_t used = 1 + *len;
  if (pad > 1 && used % pad != 0)
    if (auto s = skip_bytes(pad - used % pad); !s) return base::fail(s.error());
  return std::span<const uint8_t>(*p, *len);
}

// Collects resources as views into the file, in file order and with duplicates kept. An unknown
// signature ends the list quietly with what was found so far, whereas a length running past the
// section is an error.
ImageResult<std::vector<ImageResource>> read_image_resources(PsdCursor c, uint64_t block_limit) {
  std::vector<ImageResource> kept;
  // Blocks up to 1 MiB are listed even under a smaller limit; read_psd applies the real metadata
  // limit when it copies one.
  const uint64_t skip_above = std::max<uint64_t>(block_limit, 1048576);
  // The smallest resource is 12 bytes: signature 4, id 2, empty padded name 2, length 4.
  while (c.remaining() >= 12) {
    auto sig = c.read_signature();
    if (!sig) return base::fail(sig.error());
    if (!is_sig(*sig, "8BIM") && !is_sig(*sig, "AgHg") && !is_sig(*sig, "DCSR") && !is_sig(*sig, "MeSa") &&
        !is_sig(*sig, "PHUT"))
      break;
    auto id = c.read_u16();
    if (!id) return base::fail(id.error());
    auto name = c.read_pascal_string(2);
    if (!name) return base::fail(name.error());
    auto length = c.read_u32();
    if (!length) return base::fail(length.error());
    if (*length > skip_above) {
      if (auto s = c.skip_bytes(*length); !s) return base::fail(s.error());
    } else {
      auto data = c.take_section(*length);
      if (!data) return base::fail(data.error());
      kept.push_back({*id, *name, std::span<const uint8_t>(data->data(), data->size())});
    }
    // Data is padded to an even size, but the last resource may lack its pad byte.
    if ((*length & 1) && c.remaining() > 0) (void)c.skip_bytes(1);
    if (kept.size() > 10000) return base::fail(damaged("too many image resources"));
  }
  return kept;
}

// Lists the tagged blocks between the cursor and `end`, leaving the cursor after the last one.
// `psb` must agree with the cursor's own flag: the first selects the keys with wide lengths, the
// second makes read_length take 8 bytes.
ImageResult<std::vector<LayerBlock>> read_layer_blocks(PsdCursor& c, uint64_t end, bool psb, uint64_t block_limit) {
  static const char* const wide_keys[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                          "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
  std::vector<LayerBlock> blocks;
  end = std::min<uint64_t>(end, c.size());
  while (c.position() < end && end - c.position() >= 12) {
    auto sig = c.read_signature();
    if (!sig) return base::fail(sig.error());
    // Anything else means the blocks are over; the rest is passed over so that the caller resumes
    // at `end`.
    if (!is_sig(*sig, "8BIM") && !is_sig(*sig, "8B64")) {
      c.seek(end);
      break;
    }
    auto key = c.read_signature();
    if (!key) return base::fail(key.error());
    bool wide = false;
    if (psb)
      for (const char* k : wide_keys) wide |= is_sig(*key, k);
    uint64_t length = 0;
    if (wide) {
      auto v = c.read_length();
      if (!v) return base::fail(v.error());
      length = *v;
    } else {
      auto v = c.read_u32();
      if (!v) return base::fail(v.error());
      length = *v;
    }
    // A wide header takes 16 bytes though the loop only promises 12, so the position may already
    // be beyond `end`. Testing that first keeps the subtraction from wrapping.
    if (c.position() > end || length > end - c.position()) return base::fail(damaged("a layer block runs past its section"));
    if (length > block_limit) return base::fail(damaged("a layer block is larger than allowed"));
    blocks.push_back({*key, std::span<const uint8_t>(c.data() + c.position(), size_t(length))});
    // Zero padding of any length is skipped too. Signatures begin with '8', so this can't eat into
    // the next block.
    c.seek(c.position() + length);
    while (c.position() < end && c.data()[c.position()] == 0) c.seek(c.position() + 1);
    if (blocks.size() > 4096) return base::fail(damaged("too many layer blocks"));
  }
  return blocks;
}

namespace {

// Colour channels plus one for alpha, as the worst case for a layer: 3 + 1 for mode 3, 4 + 1 for
// mode 4.
size_t output_samples(uint16_t mode) {
  switch (mode) {
    case 3: return 4;
    case 4: return 5;
    case 9: return 4;
    default: return 2;
  }
}

// Applies the image limits to a layer or mask as if it were to be decoded. Empty or inverted
// rectangles hold no pixels and pass. A 4000 x 3000 layer in 16-bit RGB counts as 12,000,000 * 2 *
// 4 = 96,000,000 bytes.
base::Result<void, ImageError> check_rect(const PsdCursor::Rect& r, const PsdHeader& h, const LoadLimits& limits) {
  if (!(r.top < r.bottom && r.left < r.right)) return {};
  // Subtracting in 64 bits matters: right minus left can reach 2^32 - 1, which overflows int32_t.
  uint64_t w = uint64_t(int64_t(r.right) - r.left), ht = uint64_t(int64_t(r.bottom) - r.top);
  if (w > limits.max_width || ht > limits.max_height) return base::fail(ImageError::too_large(kSideTooLong));
  if (w * ht > limits.max_pixels) return base::fail(ImageError::too_large(kTooManyPixels));
  unsigned __int128 bytes = (unsigned __int128)(w * ht) * (h.depth / 8) * output_samples(h.mode);
  if (bytes > limits.max_alloc) return base::fail(ImageError::too_large(kOverMemoryLimit));
  if (r.left < -300000 || r.top < -300000 || int64_t(r.right) > int64_t(h.width) + 300000 ||
      int64_t(r.bottom) > int64_t(h.height) + 300000)
    return base::fail(damaged("a layer lies far outside the canvas"));
  return {};
}

// Declares `var` as the result and returns its error from the enclosing function. It expands to
// two statements, so it needs a braced block, and the value is read as *var.
#define PSD_TRY(var, expr)                          \
  auto var = (expr);                                \
  if (!var) return base::fail(var.error())

}  // namespace

// Steps through all layer records, checking their rectangles, then over the channel data that
// follows them. Only the record count and the alpha flag survive. A section of 0 or 1 bytes counts
// as no layers.
ImageResult<LayerWalk> walk_layer_info(PsdCursor c, const PsdHeader& header, const LoadLimits& limits) {
  LayerWalk walk;
  if (c.size() <= 1) return walk;
  PSD_TRY(raw_count, c.read_u16());
  int16_t count = int16_t(*raw_count);
  walk.merged_alpha = count < 0;
  // A negative count flags merged alpha and its magnitude is the number of layers. Widening before
  // negating keeps -32768 correct, giving 32768.
  walk.records = uint32_t(count < 0 ? -int32_t(count) : int32_t(count));
  if (walk.records > limits.max_layers) return base::fail(damaged("more layers than allowed"));
  std::vector<std::vector<uint64_t>> channel_lengths;
  for (uint32_t i = 0; i < walk.records; ++i) {
    PSD_TRY(rect, c.read_rect());
    PSD_TRY(channels, c.read_u16());
    if (*channels > 56) return base::fail(damaged("too many channels in a layer"));
    std::vector<uint64_t> lengths;
    for (uint16_t ch = 0; ch < *channels; ++ch) {
      PSD_TRY(id, c.read_u16());
      PSD_TRY(len, c.read_length());
      lengths.push_back(*len);
    }
    channel_lengths.push_back(std::move(lengths));
    PSD_TRY(blend_sig, c.read_signature());
    if (!is_sig(*blend_sig, "8BIM")) return base::fail(damaged("bad blend mode signature"));
    PSD_TRY(blend_key, c.read_signature());
    for (int k = 0; k < 4; ++k) {
      PSD_TRY(b, c.read_u8());
    }
    PSD_TRY(extra, c.read_u32());
    if (*extra > c.remaining()) return base::fail(damaged("a layer record runs past its section"));
    const uint64_t extra_end = c.position() + *extra;
    std::vector<PsdCursor::Rect> rects = {*rect};
    PSD_TRY(mask_len, c.read_u32());
    if (*mask_len != 0) {
      PSD_TRY(mask, c.take_section(*mask_len));
      // A mask that is present must hold at least 18 bytes, the rectangle and two single bytes, or
      // these reads fail.
      PSD_TRY(mask_rect, mask->read_rect());
      rects.push_back(*mask_rect);
      PSD_TRY(default_colour, mask->read_u8());
      PSD_TRY(flags, mask->read_u8());
      // 36 bytes is the 18 already read plus a second set of 18. With flag 0x10 a bit field comes
      // in between, and each set bit adds its size: 0x0A has bits 1 and 3, so 8 + 8 = 16 bytes are
      // skipped.
      if (*mask_len >= 36) {
        if (*flags & 0x10) {
          PSD_TRY(params, mask->read_u8());
          const uint64_t sizes[4] = {1, 8, 1, 8};
          for (int bit = 0; bit < 4; ++bit)
            if (*params >> bit & 1)
              if (auto s = mask->skip_bytes(sizes[bit]); !s) return base::fail(s.error());
        }
        if (mask->remaining() >= 18) {
          PSD_TRY(real_flags, mask->read_u8());
          PSD_TRY(real_bg, mask->read_u8());
          PSD_TRY(real_rect, mask->read_rect());
          rects.push_back(*real_rect);
        }
      }
    }
    for (const auto& r : rects)
      if (auto ok = check_rect(r, header, limits); !ok) return base::fail(ok.error());
    PSD_TRY(ranges, c.read_u32());
    if (auto s = c.skip_bytes(*ranges); !s) return base::fail(s.error());
    PSD_TRY(name, c.read_pascal_string(4));
    PSD_TRY(blocks, read_layer_blocks(c, extra_end, header.psb(), limits.max_alloc));
    // Moves to the declared end of the record, but never backwards if its fields already went
    // further.
    c.seek(std::max<uint64_t>(c.position(), extra_end));
  }
  // Channel data sits after the last record, not beside each one, which is why the lengths were
  // saved. Skipping it proves that the section really holds it.
  for (const auto& lengths : channel_lengths)
    for (uint64_t len : lengths)
      if (auto s = c.skip_bytes(len); !s) return base::fail(s.error());
  return walk;
}

ImageResult<DecodedImage> read_psd(const uint8_t* data, size_t size, const LoadLimits& limits) {
  if (size < 4) return base::fail(damaged(kEndsEarly));
  if (std::memcmp(data, "8BPS", 4) != 0) return base::fail(damaged("not a PSD file"));
  PsdCursor c(data, size);
  c.seek(4);
  PsdHeader h;
  PSD_TRY(version, c.read_u16());
  if (*version != 1 && *version != 2) return base::fail(damaged("unknown PSD version"));
  h.version = *version;
  // The version decides how wide lengths are, so the cursor is rebuilt with that flag and put back
  // behind the version field.
  c = PsdCursor(data, size, h.psb());
  c.seek(6);
  if (auto s = c.skip_bytes(6); !s) return base::fail(s.error());
  PSD_TRY(channels, c.read_u16());
  PSD_TRY(height, c.read_u32());
  PSD_TRY(width, c.read_u32());
  PSD_TRY(depth, c.read_u16());
  PSD_TRY(mode, c.read_u16());
  h.channels = *channels, h.height = *height, h.width = *width, h.depth = *depth, h.mode = *mode;

  // The side limit admits exactly 30000 (PSD) or 300000 (PSB) pixels.
  const uint32_t side_limit = h.psb() ? 300000 : 30000;
  // Zero is caught here as well: 0 - 1 wraps to 4294967295, far above either limit.
  if (h.width - 1 >= side_limit || h.height - 1 >= side_limit) return base::fail(damaged("impossible canvas size"));
  if (h.channels == 0 || h.channels > 56) return base::fail(damaged("impossible channel count"));

  size_t colour = 0;
  ColorModel model = ColorModel::Rgb;
  switch (h.mode) {
    case 1: colour = 1, model = ColorModel::Gray; break;
    case 3: colour = 3, model = ColorModel::Rgb; break;
    case 4: colour = 4, model = ColorModel::Cmyk; break;
    case 8: colour = 1, model = ColorModel::Gray; break;
    case 9: colour = 3, model = ColorModel::Lab; break;
    default: return base::fail(ImageError::unsupported());
  }
  if (h.depth != 8 && h.depth != 16 && h.depth != 32) return base::fail(ImageError::unsupported());
  const uint32_t bps = h.depth / 8;

  if (h.width > limits.max_width || h.height > limits.max_height) return base::fail(ImageError::too_large(kSideTooLong));
  const uint64_t pixels = uint64_t(h.width) * h.height;
  if (pixels > limits.max_pixels) return base::fail(ImageError::too_large(kTooManyPixels));
  // A first check with a single channel, before any section is parsed. The full size has to wait
  // until the alpha decision.
  if ((unsigned __int128)pixels * bps > limits.max_alloc) return base::fail(ImageError::too_large(kOverMemoryLimit));

  c.seek(26);
  PSD_TRY(mode_len, c.read_u32());
  PSD_TRY(mode_data, c.take_section(*mode_len));
  PSD_TRY(res_len, c.read_u32());
  PSD_TRY(res_section, c.take_section(*res_len));
  PSD_TRY(resources, read_image_resources(*res_section, limits.max_metadata));

  PSD_TRY(layer_len, c.read_length());
  PSD_TRY(layer_section, c.take_section(*layer_len));
  LayerWalk walk;
  if (layer_section->size() > 0) {
    // A reference, so that taking the layer info also advances the section to what follows it.
    PsdCursor& s = *layer_section;
    PSD_TRY(info_len, s.read_length());
    PSD_TRY(info, s.take_section(*info_len));
    PSD_TRY(first_walk, walk_layer_info(*info, h, limits));
    walk = *first_walk;
    // Documents with 16 or 32 bits per channel may leave the ordinary layer info empty and keep it
    // in an Lr16 or Lr32 block after the global mask.
    if (walk.records == 0) {
      if (s.remaining() >= 4) {
        const uint32_t mask_len = *s.read_u32();  // the four bytes are there
        s.seek(s.position() + std::min<uint64_t>(mask_len, s.remaining()));
      }
      std::vector<LayerBlock> blocks;
      // A malformed block list is tolerated here and counts as no blocks, but an error inside the
      // chosen block still fails the file.
      if (auto read = read_layer_blocks(s, s.size(), h.psb(), limits.max_alloc)) blocks = std::move(read.value());
      const char* wanted = h.depth == 32 ? "Lr32" : "Lr16";
      for (const LayerBlock& b : blocks) {
        if (!is_sig(b.key, wanted)) continue;
        PSD_TRY(block_walk, walk_layer_info(PsdCursor(b.data.data(), b.data.size(), h.psb()), h, limits));
        walk = *block_walk;
        break;
      }
    }
  }

  if (c.remaining() < 2) return base::fail(damaged("the merged image is missing"));
  PSD_TRY(compression, c.read_u16());
  const std::span<const uint8_t> image_data(c.data() + c.position(), size_t(c.remaining()));

  if (h.channels < colour) return base::fail(damaged("the merged image lacks colour channels"));
  // An extra channel is alpha if the layer count was negative or there are no layers. An RGB file
  // with 4 channels and a count of 3 therefore yields 3 samples per pixel, and the fourth channel
  // is not decoded.
  const bool alpha = h.channels > colour && (walk.merged_alpha || walk.records == 0);
  const size_t spp = colour + (alpha ? 1 : 0);
  uint64_t count = 0;
  if (__builtin_mul_overflow(pixels, uint64_t(spp), &count)) return base::fail(damaged("image dimensions overflow"));
  uint64_t out_bytes = 0;
  if (__builtin_mul_overflow(count, uint64_t(bps), &out_bytes) || out_bytes > limits.max_alloc)
    return base::fail(ImageError::too_large(kOverMemoryLimit));
  if (*compression > 3) return base::fail(damaged("unknown channel compression"));

  const uint64_t row_len = uint64_t(h.width) * bps;
  uint64_t channel_bytes = 0;
  if (__builtin_mul_overflow(uint64_t(h.height), row_len, &channel_bytes))
    return base::fail(damaged("channel too large"));

  // Rows of every used channel, handed to `store` (null: decode only).
  const bool wide_counts = h.psb();
  const uint64_t count_size = wide_counts ? 4 : 2;
  // Decodes channel by channel and passes each row, still big-endian, to `store`. The row buffer
  // is reused, so `store` must copy what it wants. It keeps no state between calls, so it can run
  // once to validate and again to fill.
  auto decode_channels = [&](auto&& store) -> base::Result<void, ImageError> {
    std::vector<uint8_t> row(row_len);
    uint64_t rle_start = 0;
    // The table covers all channels of the file, even those not decoded. 4 channels of 100 rows in
    // a PSD take 4 * 100 * 2 = 800 bytes before the first packed row.
    const uint64_t table_bytes = uint64_t(h.channels) * h.height * count_size;
    if (*compression == 1) {
      if (image_data.size() < table_bytes) return base::fail(damaged("short RLE table"));
      rle_start = table_bytes;
    }
    for (size_t ch = 0; ch < spp; ++ch) {
      const uint64_t first = uint64_t(ch) * h.height, end = first + h.height;
      std::optional<ChannelRows> rows;
      switch (*compression) {
        case 0: {
          uint64_t start = uint64_t(ch) * channel_bytes;
          if (start > image_data.size()) return base::fail(damaged("short merged image"));
          rows = ChannelRows::raw(image_data.subspan(size_t(start)), first, end, h.width, bps);
          break;
        }
        case 1: {
          if (rle_start > image_data.size()) return base::fail(damaged("short merged image"));
          std::span<const uint8_t> table = image_data.subspan(0, size_t(table_bytes));
          rows = ChannelRows::rle(table, wide_counts, image_data.subspan(size_t(rle_start)), first, end, h.width,
                                  bps);
          break;
        }
        default:
          // All channels share one zlib stream, so each gets the whole of it and inflates past the
          // channels before its own.
          rows = ChannelRows::zip(image_data, *compression == 3, first, end, h.width, bps);
          break;
      }
      for (uint32_t y = 0; y < h.height; ++y) {
        if (auto s = read_channel_row(*rows, row); !s) return base::fail(ImageError::damaged(s.error().message));
        store(ch, y, row.data());
      }
      if (*compression == 1) {
        // The next channel starts after this one's counted bytes.
        for (uint64_t r = first; r < end; ++r) {
          const uint8_t* p = image_data.data() + r * count_size;
          rle_start += wide_counts ? (uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3])
                                   : (uint64_t(p[0]) << 8 | p[1]);
        }
      }
    }
    return {};
  };

  const SampleKind kind = bps == 1 ? SampleKind::U8 : bps == 2 ? SampleKind::U16 : SampleKind::F32;
  // A 5000 x 5000 8-bit RGB image needs 75,000,000 bytes, above the 67,108,864 threshold, and is
  // decoded twice; 4000 x 4000 needs 48,000,000 and is decoded once.
  if (out_bytes > kValidateFirstBytes) {
    if (*compression == 0) {
      // Raw data is checked by its size alone.
      for (size_t ch = 0; ch < spp; ++ch) {
        uint64_t start = uint64_t(ch) * channel_bytes;
        if (start > image_data.size()) return base::fail(damaged("short merged image"));
        if (image_data.size() - start < channel_bytes) return base::fail(damaged("short raw channel"));
      }
    } else if (auto ok = decode_channels([](size_t, uint32_t, const uint8_t*) {}); !ok) {
      return base::fail(ok.error());
    }
  }
  PSD_TRY(samples, alloc_samples(kind, count, limits.max_alloc));
  Samples& out = samples.value();
  const size_t w = h.width;
  auto status = decode_channels([&](size_t ch, uint32_t y, const uint8_t* row) {
    // Index of this channel's first sample in the row; the next ones are spp apart. With w = 100,
    // spp = 3, y = 2 and ch = 1 that is 601, 604, 607. The variant alternative must match `kind`,
    // as std::get throws otherwise.
    const size_t base = size_t(y) * w * spp + ch;
    if (bps == 1) {
      uint8_t* o = std::get<0>(out).data() + base;
      for (size_t x = 0; x < w; ++x) o[x * spp] = row[x];
    } else if (bps == 2) {
      uint16_t* o = std::get<1>(out).data() + base;
      for (size_t x = 0; x < w; ++x) o[x * spp] = uint16_t(row[x * 2] << 8 | row[x * 2 + 1]);
    } else {
      float* o = std::get<3>(out).data() + base;
      for (size_t x = 0; x < w; ++x) {
        const uint8_t* p = row + x * 4;
        uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        float f = 0.0f;
        // An exponent of all ones means infinity or NaN; those become 0 so that no non-finite
        // value reaches the output.
        if ((bits & 0x7f800000u) != 0x7f800000u) std::memcpy(&f, &bits, 4);
        o[x * spp] = f;
      }
    }
  });
  if (!status) return base::fail(status.error());

  DecodedImage result;
  result.format = ImageFormat::Psd;
  result.pixels.samples = std::move(out);
  result.pixels.width = h.width;
  result.pixels.height = h.height;
  result.pixels.has_alpha = alpha;
  result.pixels.model = model;
  // The first of several resources with the same id wins. The pointer stays valid as long as
  // `resources` does.
  auto first_with = [&](uint16_t id) -> const ImageResource* {
    for (const auto& r : resources.value())
      if (r.id == id) return &r;
    return nullptr;
  };
  // Copies the bytes, so the result does not depend on the caller's buffer. A missing or oversized
  // resource leaves the slot empty.
  auto keep = [&](std::optional<Bytes>& slot, const ImageResource* r) {
    if (r && r->data.size() <= limits.max_metadata) slot = Bytes(r->data.begin(), r->data.end());
  };
  keep(result.icc, first_with(1039));
  // 1059 is consulted only when there is no 1058 at all.
  keep(result.exif, first_with(1058) ? first_with(1058) : first_with(1059));
  keep(result.xmp, first_with(1060));
  keep(result.iptc, first_with(1028));
  if (const ImageResource* r = first_with(1005); r && r->data.size() >= 12) {
    PsdCursor rc(r->data.data(), r->data.size());
    // The reads below take 4 + 2 + 2 + 4 = 12 bytes, which the size check guarantees, so they are
    // dereferenced untested.
    uint32_t hres = *rc.read_u32();
    uint16_t hunit = *rc.read_u16();
    (void)rc.read_u16();
    uint32_t vres = *rc.read_u32();
    // Resolutions are 16.16 fixed point: 4718592 / 65536 = 72. Unit 2 is per centimetre, and
    // multiplying by 2.54 makes it per inch.
    double x = hres / 65536.0, y = vres / 65536.0;
    if (hunit == 2) x *= 2.54, y *= 2.54;
    result.resolution = {x, y};
  }
  return result;
}

}  // namespace photo_app::imaging
