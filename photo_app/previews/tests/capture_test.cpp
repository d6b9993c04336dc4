/*
 * Tests how an import reads capture data, picks its XMP data, names the copied file and names
 * formats. The EXIF tests assemble their blocks in memory with Exif and pass them to
 * capture_from_exif with a fixed modification time. The file name test works on real files in a
 * temporary folder, and its later steps rely on names that earlier ones took.
 */
#include "photo_app/previews/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "photo_app/imaging/tests/fixtures.h"
#include "photo_app/library/clock.h"
#include "photo_app/library/tests/fixture.h"

namespace photo_app::previews {
namespace {

namespace fs = std::filesystem;

// A little-endian EXIF block with the given IFD0 and EXIF-directory entries:
// texts (type 2), shorts (3) and rationals (5).
struct Exif {
  // The type decides which fields count: text for type 2, num for type 3, num over den for type 5.
  struct Entry {
    uint16_t tag, type;
    std::string text;
    uint32_t num = 0, den = 1;
  };
  std::vector<Entry> main, exif;

  // Lays out an 8-byte header, IFD0, the EXIF directory if it has entries, and then the values
  // that do not fit in an entry. All offsets are computed before anything is written, so the
  // writing order below must match them.
  imaging::Bytes build() const {
    std::vector<Entry> ifd0 = main;
    // Tag 34665 points from IFD0 to the EXIF directory; its real value, exif_at, is filled in when
    // the entry is written.
    if (!exif.empty()) ifd0.push_back({34665, 4, {}, 0, 0});
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link. Three main entries plus
    // the pointer take 2 + 48 + 4 = 54 bytes, so the EXIF directory starts at 62; with six entries
    // it takes 78, and the values start at 140.
    const uint32_t ifd0_size = uint32_t(2 + ifd0.size() * 12 + 4);
    const uint32_t exif_at = 8 + ifd0_size;
    const uint32_t exif_size = uint32_t(2 + exif.size() * 12 + 4);
    imaging::testing::ByteWriter w, data;
    w.little = data.little = true;
    uint32_t data_at = exif_at + (exif.empty() ? 0 : exif_size);
    auto directory = [&](const std::vector<Entry>& entries) {
      w.u16(uint16_t(entries.size()));
      for (const auto& e : entries) {
        w.u16(e.tag).u16(e.type);
        if (e.tag == 34665) {
          w.u32(1).u32(exif_at);
        } else if (e.type == 2) {
          // The count includes the closing zero byte. TIFF keeps values of up to 4 bytes inside
          // the entry, so a text written this way needs at least 4 characters; "SONY" with its
          // zero is 5 bytes.
          w.u32(uint32_t(e.text.size() + 1)).u32(data_at + uint32_t(data.size()));
          data.str(e.text).u8(0);
        } else if (e.type == 3) {
          // A short sits in the first two bytes of the 4-byte value field, and the other two are
          // padding.
          w.u32(1).u16(e.num).u16(0);
        } else {
          w.u32(1).u32(data_at + uint32_t(data.size()));
          data.u32(e.num).u32(e.den);
        }
      }
      // A link of 0 says that no further directory follows.
      w.u32(0);
    };
    w.str("II").u16(42).u32(8);
    directory(ifd0);
    if (!exif.empty()) directory(exif);
    w.raw(data.bytes);
    return w.bytes;
  }
};

// Seconds since the Unix epoch. Expected texts are made from it with local_time_string, so the
// tests hold in any time zone.
constexpr int64_t kModified = 1700000000;

TEST(CaptureFromExif, Fields) {
  Exif e;
  // The date here differs from the one in the EXIF directory, so the result shows which of the two
  // was taken.
  e.main = {{271, 2, "Canon"}, {272, 2, "Canon EOS R6"}, {306, 2, "2001:01:01 00:00:00"}};
  e.exif = {{33434, 5, {}, 10, 2500}, {33437, 5, {}, 28, 10}, {34855, 3, {}, 400}, {36867, 2, "2023:05:14 10:22:33"},
            {37386, 5, {}, 50, 1}, {42036, 2, "RF24-105mm F4 L IS USM"}};
  const ImportCapture c = capture_from_exif(e.build(), kModified, 0);
  EXPECT_EQ(c.camera, "Canon EOS R6");
  EXPECT_EQ(c.taken, "2023-05-14T10:22:33") << "DateTimeOriginal over DateTime";
  EXPECT_EQ(c.shutter, "1/250");
  EXPECT_DOUBLE_EQ(c.aperture.value(), 2.8);
  EXPECT_DOUBLE_EQ(c.focal_length.value(), 50);
  EXPECT_EQ(c.iso, 400u);
  EXPECT_EQ(c.lens, "RF24-105mm F4 L IS USM");
  EXPECT_FALSE(c.position);

  const ImportCapture none = capture_from_exif(std::nullopt, kModified, 5);
  EXPECT_EQ(none.taken, library::local_time_string(kModified, 5));
  EXPECT_EQ(none.taken.size(), 19u);
  EXPECT_TRUE(none.camera.empty() && none.lens.empty() && none.shutter.empty());
  EXPECT_FALSE(none.aperture || none.focal_length || none.position || none.iso);
  // This call passes 0 nanoseconds and the earlier one 5; the texts agree because they stop at
  // whole seconds.
  EXPECT_EQ(capture_from_exif(imaging::Bytes{1, 2, 3}, kModified, 0).taken, none.taken) << "an unreadable block";
}

TEST(CaptureFromExif, Dates) {
  const std::string modified = library::local_time_string(kModified, 0);
  // Outer spaces, fractions and zone offsets are dropped, and a date of zeros is kept as it
  // stands. A missing time, wrong separators or a character that is not a digit give the
  // modification time instead.
  const std::map<std::string, std::string> cases = {
      {"2023:05:14 10:22:33", "2023-05-14T10:22:33"},
      {"  2023:05:14 10:22:33.25+02:00 ", "2023-05-14T10:22:33"},
      {"0000:00:00 00:00:00", "0000-00-00T00:00:00"},
      {"2023:05:14", modified},
      {"                   ", modified},
      {"2023/05/14 10:22:33", modified},
      {"2023:05:14 10:22:3x", modified},
      {"2023:05:1\xC3\xA9 10:22:33", modified},
  };
  for (const auto& [stored, taken] : cases) {
    Exif e;
    e.main = {{306, 2, stored}};
    EXPECT_EQ(capture_from_exif(e.build(), kModified, 0).taken, taken) << stored;
  }
}

TEST(CaptureFromExif, CameraAndShutter) {
  struct Camera {
    std::optional<std::string> make, model;
    std::string name;
  };
  // The make goes in front unless the model already begins with it, whatever the case. "NIKON
  // CORPORATION" is not the start of "NIKON D750", so both are kept; when one is absent the other
  // stands alone.
  const Camera cameras[] = {{"Canon", "Canon EOS R6", "Canon EOS R6"},
                            {"SONY", "ILCE-7M3", "SONY ILCE-7M3"},
                            {"NIKON CORPORATION", "NIKON D750", "NIKON CORPORATION NIKON D750"},
                            {"FUJIFILM", "fujifilm X-T4", "fujifilm X-T4"},
                            {"Apple", std::nullopt, "Apple"},
                            {std::nullopt, "Pixel 7", "Pixel 7"}};
  for (const auto& c : cameras) {
    Exif e;
    if (c.make) e.main.push_back({271, 2, *c.make});
    if (c.model) e.main.push_back({272, 2, *c.model});
    EXPECT_EQ(capture_from_exif(e.build(), kModified, 0).camera, c.name);
  }
  // Below one second the text is 1 over the rounded inverse: 3/10 gives 3.33 and so "1/3", 2/3
  // gives 1.5 and so "1/2". A numerator of 0 reads as 1. From one second up it is a number with at
  // most one decimal, and a denominator of 0 means unknown.
  const std::pair<std::pair<uint32_t, uint32_t>, std::string> shutters[] = {
      {{1, 250}, "1/250"}, {{10, 2500}, "1/250"}, {{3, 10}, "1/3"}, {{0, 100}, "1/100"}, {{2, 3}, "1/2"},
      {{2, 1}, "2"},       {{5, 2}, "2.5"},       {{4, 3}, "1.3"},  {{7, 0}, ""}};
  for (const auto& [fraction, text] : shutters) {
    Exif e;
    e.exif = {{33434, 5, {}, fraction.first, fraction.second}};
    EXPECT_EQ(capture_from_exif(e.build(), kModified, 0).shutter, text) << fraction.first << "/" << fraction.second;
  }
}

// The sidecar has only a rating and the packet only keywords, so any mixing of the two would show
// in the result.
TEST(SidecarForImport, TheSidecarWins) {
  imaging::SidecarInfo sidecar;
  sidecar.rating = 2;
  imaging::SidecarInfo embedded;
  embedded.keywords = {"from", "file"};
  const std::string packet = imaging::build_xmp(embedded);
  const imaging::Bytes bytes(packet.begin(), packet.end());
  auto won = sidecar_for_import(sidecar, bytes);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->rating, 2);
  EXPECT_TRUE(won->keywords.empty()) << "never merged";
  EXPECT_EQ(sidecar_for_import(std::nullopt, bytes)->keywords, embedded.keywords);
  EXPECT_FALSE(sidecar_for_import(std::nullopt, imaging::Bytes{'<', 'x'}));
  EXPECT_FALSE(sidecar_for_import(std::nullopt, std::nullopt));
}

TEST(FreeFileName, TheFinishedCopyTakesTheFirstFreeName) {
  library::testing::TempDir dir;
  const fs::path d = dir.path();
  // A finished copy under a name of its own, given its free name.
  auto place = [&](std::string_view name, const std::string& bytes = "copy") {
    const fs::path copy = d / ".copy";
    library::testing::write_file(copy, bytes);
    auto placed = move_to_free_name(copy, d, name);
    // The copy must be gone after a success and still there after a failure, which also frees
    // ".copy" for the next call.
    EXPECT_EQ(fs::exists(copy), !placed.ok());
    return placed;
  };
  library::testing::write_file(d / "IMG_1.JPG", "a");
  library::testing::write_file(d / "IMG_1-2.JPG", "b");
  auto made = place("IMG_1.JPG", "new");
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(*made, d / "IMG_1-3.JPG");
  EXPECT_EQ(library::testing::read_file(*made), "new");
  EXPECT_EQ(library::testing::read_file(d / "IMG_1.JPG"), "a");
  EXPECT_EQ(library::testing::read_file(d / "IMG_1-2.JPG"), "b");

  library::testing::write_file(d / "README", "r");
  // Without an extension the number goes at the end. A leading dot does not start an extension,
  // and of several extensions only the last stays behind the number.
  EXPECT_EQ(place("README").value(), d / "README-2");
  EXPECT_EQ(place(".hidden").value(), d / ".hidden");
  EXPECT_EQ(place(".hidden").value(), d / ".hidden-2");
  EXPECT_EQ(place("a.tar.gz").value(), d / "a.tar.gz");
  EXPECT_EQ(place("a.tar.gz").value(), d / "a.tar-2.gz");
  EXPECT_EQ(place("../escape.jpg").value(), d / "photo.jpg");
  EXPECT_EQ(place("").value(), d / "photo-2.jpg");

  // A link in the way is never followed nor reused, even a dangling one.
  fs::create_symlink(d / "elsewhere.jpg", d / "link.jpg");
  // The link's target does not exist, so a check that follows links would call this name free; the
  // rename still finds it taken.
  EXPECT_EQ(place("link.jpg").value(), d / "link-2.jpg");
  EXPECT_FALSE(fs::exists(d / "elsewhere.jpg"));
  fs::create_directory(d / "folder.jpg");
  EXPECT_EQ(place("folder.jpg").value(), d / "folder-2.jpg");
  EXPECT_TRUE(fs::is_directory(d / "folder.jpg"));

  // Called directly because the target folder here is not the one that place uses. The folder does
  // not exist, so the system's error comes back and the copy stays.
  library::testing::write_file(d / ".copy", "copy");
  auto missing = move_to_free_name(d / ".copy", d / "nowhere", "x.jpg");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_TRUE(fs::exists(d / ".copy"));
}

TEST(FormatName, ByCode) {
  EXPECT_EQ(format_name(imaging::ImageFormat::Png), "Png");
  // The text is not always the enumerator's own name: OpenExr becomes "Exr".
  EXPECT_EQ(format_name(imaging::ImageFormat::OpenExr), "Exr");
  EXPECT_EQ(format_name(imaging::ImageFormat::Heif), "Heif");
  EXPECT_EQ(format_name(imaging::ImageFormat::Psd), "Psd");
}

}  // namespace
}  // namespace photo_app::previews
