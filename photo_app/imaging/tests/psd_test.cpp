/*
 * Builds PSD and PSB documents in memory and checks what the reader makes of them, down to the
 * exact error text. A test changes a few fields of a small valid document, serialises it and
 * passes the bytes to read_psd through must_read or failure, which cover the good and the bad
 * outcome. Several tests break two things at once to pin which check comes first. The last two
 * tests skip the document and drive the resource list and the channel row reader directly.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "photo_app/imaging/decode.h"
#include "photo_app/imaging/psd.h"
#include "photo_app/imaging/psd_rows.h"
#include "photo_app/imaging/tests/fixtures.h"

namespace photo_app::imaging {
namespace {

using testing::ByteWriter;

// One image resource. The data is kept without padding; build() adds that.
struct Resource {
  uint16_t id;
  std::vector<uint8_t> data;
};

// A PSD/PSB document built byte by byte.
struct PsdBuilder {
  // 1 is PSD and 2 is PSB, which allows a larger canvas and has a wider layer section length.
  uint16_t version = 1;
  uint16_t channels = 3;
  uint32_t width = 2, height = 2;
  // Mode 3 is RGB; the tests also use 1 for greyscale and 2 for indexed colour.
  uint16_t depth = 8, mode = 3;
  std::vector<Resource> resources;
  std::vector<uint8_t> layer_section;  // the whole layer and mask section body
  uint16_t compression = 0;
  std::vector<uint8_t> image_data;  // after the compression field

  // Writes the sections in file order and checks nothing, so a test can store values that
  // contradict each other. Section lengths are computed from the data, while width, height and
  // channels are written as given, whatever image_data holds.
  std::vector<uint8_t> build() const {
    ByteWriter w;
    // Height is stored before width.
    w.str("8BPS").u16(version).zeros(6).u16(channels).u32(height).u32(width).u16(depth).u16(mode);
    w.u32(0);  // colour mode data
    ByteWriter res;
    for (const auto& r : resources) {
      // The two zero bytes after the id are an empty name: a length of 0 and the byte that pads it
      // to an even size.
      res.str("8BIM").u16(r.id).u8(0).u8(0).u32(uint32_t(r.data.size())).raw(r.data);
      // Odd data gets a padding byte that its length field does not count; without it the next
      // signature would be read one byte off.
      if (r.data.size() & 1) res.u8(0);
    }
    w.u32(uint32_t(res.size())).raw(res.bytes);
    // The layer section length takes 8 bytes in a PSB and 4 in a PSD.
    if (version == 2) w.u64(layer_section.size());
    else w.u32(uint32_t(layer_section.size()));
    w.raw(layer_section);
    // One compression field serves all channels.
    w.u16(compression).raw(image_data);
    return w.bytes;
  }
};

// Raw planar data: channel c, row y, sample x holds value(c, y, x).
std::vector<uint8_t> planar(uint32_t w, uint32_t h, uint16_t channels, uint8_t (*value)(int, int, int)) {
  std::vector<uint8_t> out;
  for (int c = 0; c < channels; ++c)
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) out.push_back(value(c, int(y), int(x)));
  return out;
}

// Within a 2 x 2 picture of up to four channels every sample differs and none is 0, so a swapped
// channel, row or column shows. Example: channel 1 at (0,0) is 11.
uint8_t pattern(int c, int y, int x) { return uint8_t(10 * c + 3 * y + x + 1); }

std::vector<uint8_t> layer_info_with_count(int16_t count) {
  // Layer info section (length + count) with `count` records of an empty layer.
  ByteWriter info;
  // The sign travels as two's complement: -1 is stored as 0xffff. A negative count says that the
  // first extra channel of the merged image is its transparency.
  info.u16(uint16_t(count));
  const int records = count < 0 ? -count : count;
  for (int i = 0; i < records; ++i) {
    info.u32(0).u32(0).u32(1).u32(1);  // rect
    // The 2 bytes are the channel's compression field, which is written after the last record, not
    // here.
    info.u16(1).u16(0).u32(2);          // one channel of 2 bytes
    info.str("8BIM").str("norm").u8(255).u8(0).u8(0).u8(0);
    ByteWriter extra;
    extra.u32(0);         // no mask
    extra.u32(0);         // no blending ranges
    extra.u8(0).zeros(3);  // empty name padded to 4
    info.u32(uint32_t(extra.size())).raw(extra.bytes);
  }
  for (int i = 0; i < records; ++i) info.u16(0);  // channel data: raw compression field
  ByteWriter section;
  // This length is what the Lr16 test cuts off, since a block carries the same content without it.
  section.u32(uint32_t(info.size())).raw(info.bytes);
  return section.bytes;
}

// A failed read is recorded without ending the test, and an empty image is returned, so callers
// assert the sample count before they index.
DecodedImage must_read(const std::vector<uint8_t>& bytes, const LoadLimits& limits = {}) {
  auto r = read_psd(bytes.data(), bytes.size(), limits);
  EXPECT_TRUE(r) << (r ? "" : r.error().message());
  return r ? std::move(r.value()) : DecodedImage{};
}

// Returns "ok" for a successful read, so success and error text can be compared the same way.
std::string failure(const std::vector<uint8_t>& bytes, const LoadLimits& limits = {}) {
  auto r = read_psd(bytes.data(), bytes.size(), limits);
  return r ? "ok" : r.error().message();
}

TEST(ImagingPsd, RawRgbAndMetadata) {
  PsdBuilder b;
  b.image_data = planar(2, 2, 3, pattern);
  std::vector<uint8_t> res_info;
  ByteWriter r;
  // 72 as 16.16 fixed point, with unit 2 for centimetres: 72 x 2.54 = 182.88 per inch, the value
  // expected below.
  r.u32(72u * 65536).u16(2).u16(1).u32(72u * 65536).u16(2).u16(1);
  // The odd-sized entries make the reader step over padding before the next resource.
  b.resources = {{1039, {1, 2, 3}}, {1059, {9}}, {1058, {7, 7}}, {1060, {'x'}}, {1028, {5}}, {1005, r.bytes}};
  auto d = must_read(b.build());
  EXPECT_EQ(d.format, ImageFormat::Psd);
  EXPECT_EQ(d.pixels.model, ColorModel::Rgb);
  EXPECT_FALSE(d.pixels.has_alpha);
  const auto& px = std::get<0>(d.pixels.samples);
  ASSERT_EQ(px.size(), 12u);
  EXPECT_EQ(px[0], 1);   // R at (0,0)
  EXPECT_EQ(px[1], 11);  // G
  EXPECT_EQ(px[2], 21);  // B
  // Samples are interleaved in the result: pixel (1,1) is number 3, so its red sits at index 9.
  EXPECT_EQ(px[3 * 3 + 0], 1 + 3 + 1);  // R at (1,1)
  EXPECT_EQ(d.icc, (Bytes{1, 2, 3}));
  EXPECT_EQ(d.exif, (Bytes{7, 7}));  // 1058 wins over 1059
  EXPECT_EQ(d.xmp, (Bytes{'x'}));
  EXPECT_EQ(d.iptc, (Bytes{5}));
  ASSERT_TRUE(d.resolution);
  EXPECT_NEAR(d.resolution->first, 182.88, 1e-9);
}

// Packs the row {v, v, a, b} as ff v 80 01 a b. The literal header holds the count minus one, so
// at most 128 bytes may follow the run.
std::vector<uint8_t> packbits_row(const std::vector<uint8_t>& row) {
  // A run for the first two equal bytes, a skipped 0x80, then literals.
  std::vector<uint8_t> out;
  size_t i = 0;
  if (row.size() >= 2 && row[0] == row[1]) {
    // A header of -1 repeats the next byte 1 - (-1) = 2 times.
    out.push_back(uint8_t(-1));  // repeat 2
    out.push_back(row[0]);
    i = 2;
    // 0x80 is a no-op in PackBits: the decoder must neither output anything nor take the next byte
    // as its value.
    out.push_back(0x80);
  }
  if (i < row.size()) {
    out.push_back(uint8_t(row.size() - i - 1));
    out.insert(out.end(), row.begin() + long(i), row.end());
  }
  return out;
}

TEST(ImagingPsd, RleRowsWithExtraBytesAndAlpha) {
  PsdBuilder b;
  b.channels = 4;
  b.width = 4;
  b.height = 2;
  b.compression = 1;
  std::vector<std::vector<uint8_t>> rows;
  for (int c = 0; c < 4; ++c)
    for (int y = 0; y < 2; ++y) {
      std::vector<uint8_t> row = {uint8_t(c * 50 + y), uint8_t(c * 50 + y), uint8_t(c + 7), uint8_t(y + 9)};
      auto packed = packbits_row(row);
      // The byte is added before the row's size goes into the table, so the table counts it and
      // the next row still starts at the right place.
      if (c == 0 && y == 0) packed.push_back(0x55);  // extra bytes after a full row are skipped
      rows.push_back(packed);
    }
  ByteWriter data;
  // The byte counts of all rows of all channels come first, then the packed rows in the same
  // order.
  for (const auto& r : rows) data.u16(uint16_t(r.size()));
  for (const auto& r : rows) data.raw(r);
  b.image_data = data.bytes;
  auto d = must_read(b.build());  // no layers: the extra channel is alpha
  EXPECT_TRUE(d.pixels.has_alpha);
  const auto& px = std::get<0>(d.pixels.samples);
  ASSERT_EQ(px.size(), 4u * 2 * 4);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[3], 150);                   // alpha of (0,0)
  EXPECT_EQ(px[(1 * 4 + 3) * 4 + 1], 10);  // G at (3,1) = y + 9
  EXPECT_EQ(px[(0 * 4 + 2) * 4 + 2], 9);   // B at (2,0) = c + 7
}

// Both documents have the same four channels; only the sign differs. With a count of 1 the fourth
// channel is a stored selection, not transparency.
TEST(ImagingPsd, AlphaFollowsTheLayerCountSign) {
  for (int16_t count : {1, -1}) {
    PsdBuilder b;
    b.channels = 4;
    b.layer_section = layer_info_with_count(count);
    b.image_data = planar(2, 2, 4, pattern);
    auto d = must_read(b.build());
    EXPECT_EQ(d.pixels.has_alpha, count < 0) << count;
  }
}

std::vector<uint8_t> zlib(const std::vector<uint8_t>& raw) {
  // compressBound gives the worst case; compress then sets n to the size really used, and the
  // buffer is cut to it.
  uLongf n = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(n);
  compress(out.data(), &n, raw.data(), uLong(raw.size()));
  out.resize(n);
  return out;
}

TEST(ImagingPsd, ZipWithPredictionSixteenBit) {
  PsdBuilder b;
  b.channels = 3;
  b.width = 2;
  b.height = 1;
  b.depth = 16;
  b.compression = 3;
  // Each channel row [0x0001, 0xFFFF] undoes to the samples 1 and 0.
  std::vector<uint8_t> raw;
  // The second sample is a difference modulo 65536: 1 + 0xffff = 0x10000, which wraps to 0. Both
  // bytes must be added as one 16-bit number for this to work.
  for (int c = 0; c < 3; ++c) raw.insert(raw.end(), {0x00, 0x01, 0xff, 0xff});
  b.image_data = zlib(raw);
  auto d = must_read(b.build());
  const auto& px = std::get<1>(d.pixels.samples);
  ASSERT_EQ(px.size(), 6u);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(px[c], 1);
    EXPECT_EQ(px[3 + c], 0);
  }
}

TEST(ImagingPsd, ZipPredictionFloatPlanesAndNaN) {
  PsdBuilder b;
  b.channels = 3;
  b.width = 2;
  b.height = 1;
  b.depth = 32;
  b.compression = 3;
  auto be = [](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return std::array<uint8_t, 4>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  };
  std::vector<uint8_t> raw;
  for (int c = 0; c < 3; ++c) {
    auto a = be(0.25f * (c + 1)), z = be(c == 2 ? NAN : 2.0f);
    // Float rows are stored as byte planes: the top byte of every sample, then the second byte of
    // every sample, and so on.
    std::vector<uint8_t> planes = {a[0], z[0], a[1], z[1], a[2], z[2], a[3], z[3]};
    // Byte delta encoding over the whole row.
    std::vector<uint8_t> delta(planes.size());
    // The first channel holds 0.25 (3e800000) and 2.0 (40000000). Its planes start 3e 40 80 00, so
    // the differences start 3e 02 40 80; the first byte is kept as it is.
    for (size_t i = 0; i < planes.size(); ++i) delta[i] = uint8_t(planes[i] - (i ? planes[i - 1] : 0));
    raw.insert(raw.end(), delta.begin(), delta.end());
  }
  b.image_data = zlib(raw);
  auto d = must_read(b.build());
  const auto& px = std::get<3>(d.pixels.samples);
  ASSERT_EQ(px.size(), 6u);
  EXPECT_FLOAT_EQ(px[0], 0.25f);
  EXPECT_FLOAT_EQ(px[2], 0.75f);
  EXPECT_FLOAT_EQ(px[3], 2.0f);
  // Index 5 is blue of the second pixel, the one place where a NaN was written.
  EXPECT_FLOAT_EQ(px[5], 0.0f);  // NaN stored as 0
}

TEST(ImagingPsd, CanvasLimitsByVersion) {
  PsdBuilder b;
  b.width = 40000;
  b.height = 1;
  b.channels = 1;
  // With one grey channel, a single row of 40000 bytes is the complete image.
  b.mode = 1;
  b.image_data.assign(40000, 7);
  EXPECT_EQ(failure(b.build()), "the image is damaged: impossible canvas size");
  b.version = 2;
  auto d = must_read(b.build());
  EXPECT_EQ(d.pixels.width, 40000u);
  // Exactly 30000 pixels is accepted in a PSD file.
  b.version = 1;
  b.width = 30000;
  b.image_data.assign(30000, 7);
  EXPECT_EQ(failure(b.build()), "ok");
  // The data is still 30000 bytes, one too few, so the canvas check has to come before the data
  // check.
  b.width = 30001;
  EXPECT_EQ(failure(b.build()), "the image is damaged: impossible canvas size");
}

TEST(ImagingPsd, FailureTexts) {
  struct Case {
    std::string text;
    std::function<void(PsdBuilder&)> change;
  };
  // Each change is applied to a valid 2 x 2 RGB document with 12 data bytes. Raw data cut to 10 is
  // therefore short, and an RLE table for 6 rows needs 12 bytes, not 4.
  const std::vector<Case> cases = {
      {"the image is damaged: unknown PSD version", [](PsdBuilder& b) { b.version = 3; }},
      {"the image is damaged: impossible canvas size", [](PsdBuilder& b) { b.width = 0; }},
      {"the image is damaged: impossible channel count", [](PsdBuilder& b) { b.channels = 57; }},
      {"this kind of image is not supported", [](PsdBuilder& b) { b.mode = 2; }},
      {"this kind of image is not supported", [](PsdBuilder& b) { b.depth = 1; }},
      {"the image is damaged: unknown channel compression", [](PsdBuilder& b) { b.compression = 4; }},
      {"the image is damaged: the merged image lacks colour channels", [](PsdBuilder& b) { b.channels = 2; }},
      {"the image is damaged: short raw channel", [](PsdBuilder& b) { b.image_data.resize(10); }},
      {"the image is damaged: short RLE table", [](PsdBuilder& b) { b.compression = 1, b.image_data.resize(4); }},
      {"the image is damaged: broken zip channel data", [](PsdBuilder& b) { b.compression = 2; }},
      {"the image is damaged: more layers than allowed",
       [](PsdBuilder& b) { b.layer_section = layer_info_with_count(10001); }},
  };
  for (const auto& c : cases) {
    PsdBuilder b;
    b.image_data = planar(2, 2, 3, pattern);
    c.change(b);
    EXPECT_EQ(failure(b.build()), c.text);
  }
  EXPECT_EQ(failure({'8', 'B'}), "the image is damaged: the file ends early");
  EXPECT_EQ(failure({'8', 'B', 'P', 'X', 0, 1}), "the image is damaged: not a PSD file");
  LoadLimits small;
  // The canvas has 4 pixels, one over this limit.
  small.max_pixels = 3;
  PsdBuilder b;
  b.image_data = planar(2, 2, 3, pattern);
  EXPECT_EQ(failure(b.build(), small), "the image is too large: more pixels than allowed");
  // Every cut of a good file fails cleanly.
  auto full = b.build();
  for (size_t n = 0; n < full.size(); ++n) EXPECT_NE(failure(std::vector<uint8_t>(full.begin(), full.begin() + long(n))), "ok");
}

TEST(ImagingPsd, OutputBufferIsCheckedBeforeTheCompression) {
  // 2 x 2 RGB: the canvas estimate is 4 bytes, the output buffer 12.
  PsdBuilder b;
  b.image_data = planar(2, 2, 3, pattern);
  b.compression = 4;
  LoadLimits limits;
  // 11 bytes cover the canvas estimate but not the output buffer. The compression is invalid too,
  // so the message shows which check ran first; at exactly 12 the memory check passes and the
  // compression is reported.
  limits.max_alloc = 11;
  EXPECT_EQ(failure(b.build(), limits), "the image is too large: decoded pixels exceed the memory limit");
  limits.max_alloc = 12;
  EXPECT_EQ(failure(b.build(), limits), "the image is damaged: unknown channel compression");
}

TEST(ImagingPsd, LargeCanvasWithoutDataFailsBeforeItsBuffer) {
  // 20000 x 20000 RGB would take 1.2 GB; the data is not there.
  PsdBuilder b;
  b.width = b.height = 20000;
  b.image_data.assign(1000, 0);
  EXPECT_EQ(failure(b.build()), "the image is damaged: short raw channel");
  b.compression = 1;
  // 3 x 20000 rows need a table of 120000 bytes, and 1000 are there.
  EXPECT_EQ(failure(b.build()), "the image is damaged: short RLE table");
  b.compression = 2;
  EXPECT_EQ(failure(b.build()), "the image is damaged: broken zip channel data");
}

TEST(ImagingPsd, Lr16BlockRecordsAreWalked) {
  PsdBuilder b;
  b.depth = 16;
  b.image_data.assign(2 * 2 * 3 * 2, 0);
  ByteWriter section;
  // With no layers here, the broken record can only be found by walking the Lr16 block.
  section.u32(0);  // empty layer info
  section.u32(0);  // global layer mask
  auto bad = layer_info_with_count(1);
  bad.erase(bad.begin(), bad.begin() + 4);  // the block holds the info without its length
  // Break the blend signature inside the block's record.
  const size_t sig = 2 + 16 + 2 + 6;
  bad[sig] = 'X';
  section.str("8BIM").str("Lr16").u32(uint32_t(bad.size())).raw(bad);
  b.layer_section = section.bytes;
  EXPECT_EQ(failure(b.build()), "the image is damaged: bad blend mode signature");
}

TEST(ImagingPsd, ResourcesStopAtUnknownSignature) {
  ByteWriter w;
  w.str("8BIM").u16(1039).u8(0).u8(0).u32(2).u8(1).u8(2);
  w.str("XXXX").u16(1060).u8(0).u8(0).u32(1).u8(3).u8(0);
  auto list = read_image_resources(PsdCursor(w.bytes.data(), w.size()), 64 << 20);
  ASSERT_TRUE(list);
  // The unknown signature ends the list without an error, and the resource read before it is kept.
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).id, 1039);
}

TEST(ImagingPsdRows, ReadingPastTheLastRowAndShortRows) {
  std::vector<uint8_t> data = {1, 2, 3, 4};
  auto rows = ChannelRows::raw(data, 0, 2, 2, 1);
  std::vector<uint8_t> buf(2);
  ASSERT_TRUE(read_channel_row(rows, buf));
  ASSERT_TRUE(read_channel_row(rows, buf));
  // The channel has two rows, so the third read is refused rather than repeating a row.
  EXPECT_EQ(read_channel_row(rows, buf).error().message, "read past the last row");
  auto small = ChannelRows::raw(data, 0, 2, 4, 1);
  // Rows are 4 bytes long here and the buffer holds 2.
  std::vector<uint8_t> tiny(2);
  EXPECT_EQ(read_channel_row(small, tiny).error().message, "row buffer too small");

  struct Case {
    std::vector<uint8_t> row;
    const char* text;
  };
  // The row must unpack to 3 bytes. Header 3 promises 4 literals but 2 follow; 0xff has no byte to
  // repeat; 0xfd repeats 4 times, one too many; {0, 1} yields one byte and then the data ends.
  const Case cases[] = {
      {{3, 1, 2}, "short RLE literal"}, {{0xff}, "short RLE run"}, {{0xfd, 9}, "RLE row too long"},
      {{0, 1}, "short RLE row"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> counts = {0, uint8_t(c.row.size())};
    auto r = ChannelRows::rle(counts, false, c.row, 0, 1, 3, 1);
    std::vector<uint8_t> out(3);
    EXPECT_EQ(read_channel_row(r, out).error().message, c.text);
  }
  // The table promises 9 bytes for the row, while the data holds 4.
  std::vector<uint8_t> counts = {0, 9};
  auto r = ChannelRows::rle(counts, false, data, 0, 1, 3, 1);
  std::vector<uint8_t> out(3);
  EXPECT_EQ(read_channel_row(r, out).error().message, "short RLE data");
}

}  // namespace
}  // namespace photo_app::imaging
