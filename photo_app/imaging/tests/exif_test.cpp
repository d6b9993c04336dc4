/*
 * Checks reading of EXIF blocks and resetting of their orientation, on blocks assembled byte by
 * byte. ExifBlock keeps entries for up to three directories, and build() computes their offsets
 * before writing, since IFD0 points forward to the others. Numbers are encoded when an entry is
 * made, so the byte order must be chosen before u16v, u32v or rationals is called. The tests hand
 * the bytes to read_exif whole, prefixed, looped or cut short, and check which fields survive.
 */
#include <gtest/gtest.h>

#include "photo_app/imaging/exif.h"
#include "photo_app/imaging/tests/fixtures.h"

namespace photo_app::imaging {
namespace {

using testing::ByteWriter;

// The count is in values, not bytes: three rationals have count 3 and take 24 bytes.
struct Tag {
  uint16_t tag, type;
  uint32_t count;
  std::vector<uint8_t> value;  // already in the block's byte order
};

// A TIFF-structured block: IFD0 at 8, then the EXIF and GPS directories.
struct ExifBlock {
  bool little = true;
  std::vector<Tag> main, exif, gps;
  // Makes the EXIF pointer lead back to IFD0, so that a reader following it would go round
  // forever.
  bool exif_points_back = false;

  std::vector<uint8_t> build() const {
    ByteWriter w;
    w.little = little;
    w.str(little ? "II" : "MM").u16(42).u32(8);
    std::vector<Tag> ifd0 = main;
    const bool has_exif = !exif.empty() || exif_points_back, has_gps = !gps.empty();
    // The pointer entries join the list before any size is taken, because they lengthen IFD0 by 12
    // bytes each. Their values are filled in by write_dir.
    if (has_exif) ifd0.push_back({34665, 4, 1, {}});
    if (has_gps) ifd0.push_back({34853, 4, 1, {}});
    auto dir_size = [](const std::vector<Tag>& t) { return 2 + t.size() * 12 + 4; };
    auto data_size = [](const std::vector<Tag>& t) {
      size_t n = 0;
      // Values of up to 4 bytes sit in the entry and need no room here. Longer ones are rounded up
      // to even: a 19-byte date takes 20. This must agree with the padding in write_dir, or the
      // later offsets would be wrong.
      for (const auto& e : t) n += e.value.size() > 4 ? (e.value.size() + 1) & ~size_t(1) : 0;
      return n;
    };
    const size_t ifd0_at = 8, exif_at = ifd0_at + dir_size(ifd0) + data_size(ifd0);
    const size_t gps_at = exif_at + (exif.empty() ? 0 : dir_size(exif) + data_size(exif));
    auto write_dir = [&](std::vector<Tag> tags, size_t at) {
      for (auto& t : tags) {
        if (t.tag == 34665) {
          ByteWriter v;
          v.little = little;
          v.u32(uint32_t(exif_points_back ? ifd0_at : exif_at));
          t.value = v.bytes;
        } else if (t.tag == 34853) {
          ByteWriter v;
          v.little = little;
          v.u32(uint32_t(gps_at));
          t.value = v.bytes;
        }
      }
      w.u16(uint16_t(tags.size()));
      size_t data_at = at + dir_size(tags);
      std::vector<uint8_t> data;
      for (const auto& t : tags) {
        w.u16(t.tag).u16(t.type).u32(t.count);
        if (t.value.size() <= 4) {
          auto v = t.value;
          v.resize(4, 0);
          w.raw(v);
        } else {
          // Offsets count from the start of the block, not from the directory.
          w.u32(uint32_t(data_at + data.size()));
          data.insert(data.end(), t.value.begin(), t.value.end());
          if (data.size() & 1) data.push_back(0);
        }
      }
      w.u32(0);
      w.raw(data);
    };
    // The writer only appends, so the directories must be written in the order in which their
    // offsets were computed.
    write_dir(ifd0, ifd0_at);
    if (!exif.empty()) write_dir(exif, exif_at);
    if (has_gps) write_dir(gps, gps_at);
    return w.bytes;
  }

  std::vector<uint8_t> u16v(uint16_t v) const { ByteWriter w; w.little = little; w.u16(v); return w.bytes; }
  std::vector<uint8_t> u32v(uint32_t v) const { ByteWriter w; w.little = little; w.u32(v); return w.bytes; }
  std::vector<uint8_t> rationals(std::initializer_list<std::pair<uint32_t, uint32_t>> rs) const {
    ByteWriter w;
    w.little = little;
    for (auto [n, d] : rs) w.u32(n).u32(d);
    return w.bytes;
  }
  // Adds no closing NUL, and the count is the plain length. A literal such as "Body 1\0" converts
  // to a string that stops at the NUL, so that entry is stored unterminated.
  static Tag text(uint16_t tag, const std::string& s) {
    std::vector<uint8_t> v(s.begin(), s.end());
    return {tag, 2, uint32_t(v.size()), v};
  }
};

ExifBlock camera_block(bool little) {
  ExifBlock b;
  b.little = little;
  // Leading spaces, an inner NUL and text after it: the reader is expected to trim the first and
  // stop at the second, leaving "Orvek".
  std::string make = "  Orvek";
  make.push_back('\0');
  make += "junk";
  // The orientation must stay at index 2, where the reset test changes it.
  b.main = {ExifBlock::text(271, make), ExifBlock::text(272, "Body 1\0"), {274, 3, 1, b.u16v(6)},
            ExifBlock::text(306, "2020:01:02 03:04:05")};
  b.exif = {{33434, 5, 1, b.rationals({{1, 250}})},
            {33437, 5, 1, b.rationals({{28, 10}})},
            {34855, 3, 1, b.u16v(800)},
            ExifBlock::text(36867, "2019:05:06 07:08:09"),
            {37386, 5, 1, b.rationals({{50, 1}})},
            ExifBlock::text(42036, "Lens 50mm")};
  b.gps = {{1, 2, 2, {'S', 0}}, {2, 5, 3, b.rationals({{40, 1}, {26, 1}, {46, 1}})}, {3, 2, 2, {'W', 0}},
           {4, 5, 3, b.rationals({{79, 1}, {58, 1}, {56, 1}})}};
  return b;
}

TEST(ImagingExif, BothByteOrdersGiveTheSameRecord) {
  for (bool little : {true, false}) {
    auto bytes = camera_block(little).build();
    for (bool prefix : {false, true}) {
      std::vector<uint8_t> block = bytes;
      // Offsets still count from the byte order mark, so the reader has to allow for these 6
      // bytes.
      if (prefix) block.insert(block.begin(), {'E', 'x', 'i', 'f', 0, 0});
      auto info = read_exif(block);
      ASSERT_TRUE(info) << info.error().message;
      EXPECT_EQ(info->make, "Orvek");
      EXPECT_EQ(info->model, "Body 1");
      EXPECT_EQ(info->orientation, 6);
      // The date from the EXIF directory wins over the 2020 DateTime in IFD0.
      EXPECT_EQ(info->date_time, "2019:05:06 07:08:09");
      EXPECT_EQ(info->lens, "Lens 50mm");
      EXPECT_EQ(info->iso, 800u);
      EXPECT_NEAR(info->f_number.value_or(0), 2.8, 1e-12);
      EXPECT_NEAR(info->focal_length.value_or(0), 50.0, 1e-12);
      EXPECT_EQ(info->exposure_time, (std::pair<uint32_t, uint32_t>(1, 250)));
      ASSERT_TRUE(info->gps);
      // 40 + 26/60 + 46/3600 = 40.446111, negative because the reference is S.
      EXPECT_NEAR(info->gps->first, -40.446111, 1e-6);
      EXPECT_NEAR(info->gps->second, -(79 + 58 / 60.0 + 56 / 3600.0), 1e-9);
    }
  }
}

TEST(ImagingExif, OddValues) {
  ExifBlock b;
  b.main = {ExifBlock::text(306, "2001:01:01 00:00:00"), {274, 4, 1, b.u32v(6)}};
  b.exif = {{33437, 5, 1, b.rationals({{0, 0}})}, {33434, 5, 1, b.rationals({{1, 0}})}};
  b.gps = {{2, 5, 1, b.rationals({{91, 1}})}, {4, 5, 1, b.rationals({{10, 1}})}};
  auto info = read_exif(b.build());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->date_time, "2001:01:01 00:00:00");  // DateTime alone
  EXPECT_EQ(info->orientation, 6);                    // stored as LONG
  EXPECT_FALSE(info->f_number);
  // The exposure stays a raw fraction, so a zero denominator is kept, while the 0/0 f-number above
  // is dropped.
  EXPECT_EQ(info->exposure_time, (std::pair<uint32_t, uint32_t>(1, 0)));
  EXPECT_FALSE(info->gps);  // latitude 91

  ExifBlock north;
  north.gps = {{2, 5, 1, north.rationals({{10, 1}})}, {4, 5, 1, north.rationals({{20, 1}})}};
  auto n = read_exif(north.build());
  ASSERT_TRUE(n && n->gps);
  EXPECT_DOUBLE_EQ(n->gps->first, 10.0);  // no reference: north
  EXPECT_DOUBLE_EQ(n->gps->second, 20.0);
}

TEST(ImagingExif, LoopsAndDamage) {
  ExifBlock loop;
  loop.main = {ExifBlock::text(271, "Maker")};
  loop.exif_points_back = true;
  auto info = read_exif(loop.build());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->make, "Maker");

  const std::vector<uint8_t> not_exif = {'X', 'X', 42, 0, 8, 0, 0, 0};
  EXPECT_EQ(read_exif(not_exif).error().message, "not an EXIF block");
  // The byte order mark is right, but 5 bytes cannot hold the 8-byte header, hence a different
  // message.
  const std::vector<uint8_t> short_block = {'I', 'I', 42, 0, 8};
  EXPECT_EQ(read_exif(short_block).error().message, "short EXIF block");
  EXPECT_EQ(read_exif(std::vector<uint8_t>{'I', 'I'}).error().message, "not an EXIF block");

  // Every cut of a good block reads without crashing.
  auto full = camera_block(false).build();
  // Cuts start at 8 because a shorter header is an error; from there on, missing directories or
  // values still give a record.
  for (size_t n = 8; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
    EXPECT_TRUE(read_exif(cut));
  }
}

TEST(ImagingExif, ResetOrientation) {
  auto big = camera_block(false);
  big.main[2].value = big.u16v(8);
  auto bytes = big.build();
  auto reset = reset_exif_orientation(bytes);
  ASSERT_EQ(reset.size(), bytes.size());
  EXPECT_EQ(read_exif(reset)->orientation, 1);
  // Only the two value bytes changed, and they read 00 01.
  size_t changed = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != reset[i]) {
      ++changed;
      EXPECT_EQ(reset[i], 1);
    }
  // Big-endian 00 08 becomes 00 01, and the high byte was 0 already, so one byte differs.
  EXPECT_EQ(changed, 1u);

  std::vector<uint8_t> prefixed = bytes;
  prefixed.insert(prefixed.begin(), {'E', 'x', 'i', 'f', 0, 0});
  EXPECT_EQ(read_exif(reset_exif_orientation(prefixed))->orientation, 1);

  // An orientation entry pointing into the header leaves the block readable.
  ExifBlock bad;
  bad.little = false;
  // Three 16-bit values take 6 bytes, too many for the entry, so the reader must treat the field
  // as an offset.
  bad.main = {{274, 3, 3, bad.u16v(0)}};
  auto bad_bytes = bad.build();
  // Header, entry count, then tag, type and count put the offset field at 18; its last big-endian
  // byte is 21.
  bad_bytes[8 + 2 + 8 + 3] = 1;  // value offset 1
  auto bad_reset = reset_exif_orientation(bad_bytes);
  EXPECT_TRUE(read_exif(bad_reset));
  EXPECT_EQ(bad_reset, bad_bytes);

  const std::vector<uint8_t> junk = {1, 2, 3};
  EXPECT_EQ(reset_exif_orientation(junk), junk);
}

}  // namespace
}  // namespace photo_app::imaging
