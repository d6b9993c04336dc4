/*
 * Checks how an exported photo gets its file name and how large it may be exported. The base name
 * keeps the photo's number apart from the rest, export_stem joins both with the suffix and
 * shortens the result to fit, and reserve_export_file then claims a free name on disk. The long
 * expected stems follow from a limit of 255 bytes for a whole name, with room kept for a counter
 * like " 99999" and the extension.
 */
#include "photo_app/transfer/naming.h"

#include <gtest/gtest.h>

#include <set>

#include "photo_app/transfer/tests/fixture.h"

namespace photo_app::transfer {
namespace {

using namespace testing;

library::Photo photo(std::string file_name, std::string taken = "", std::string copy_name = "") {
  library::Photo p;
  p.file_name = std::move(file_name);
  p.taken = std::move(taken);
  p.copy_name = std::move(copy_name);
  p.meta.settings = settings::default_settings();
  return p;
}

// A position is padded to three digits and grows a fourth from 1000 on. The colons of a time
// become hyphens. Where nothing usable is left, as with "...", an empty name or a missing date,
// the stem is photo.
TEST(ExportNames, FromTheNaming) {
  using Kind = store::Naming::Kind;
  struct Case {
    library::Photo photo;
    store::Naming naming;
    std::size_t position;
    std::string suffix;
    store::FileType type;
    std::string stem;
  };
  const Case cases[] = {
      {photo("IMG_1.jpg"), {Kind::Numbered, "Holiday"}, 1, "-edited", store::FileType::Jpeg, "Holiday-001-edited"},
      {photo("IMG_1.jpg"), {Kind::Numbered, "Holiday"}, 1000, "-edited", store::FileType::Jpeg, "Holiday-1000-edited"},
      {photo("IMG_1.jpg"), {Kind::Numbered, ""}, 3, "", store::FileType::Jpeg, "photo-003"},
      {photo("IMG_0042.HEIC"), {}, 1, "", store::FileType::Png, "IMG_0042"},
      {photo(".hidden.jpg"), {}, 1, "", store::FileType::Png, "hidden"},
      {photo("notes"), {}, 1, "", store::FileType::Png, "notes"},
      {photo(".profile"), {}, 1, "", store::FileType::Png, "profile"},
      {photo("IMG_0042.jpg", "", "Copy 1"), {}, 1, "", store::FileType::Jpeg, "IMG_0042 Copy 1"},
      {photo("a.b.c.tif"), {}, 1, " web", store::FileType::Webp, "a.b.c web"},
      {photo("x.jpg", "2024-05-01T14:30:05"), {Kind::Taken, ""}, 1, "", store::FileType::Jpeg, "2024-05-01 14-30-05"},
      {photo("x.jpg"), {Kind::Taken, ""}, 1, "", store::FileType::Jpeg, "photo"},
      {photo("..."), {}, 1, "", store::FileType::Jpeg, "photo"},
      {photo(""), {}, 1, "", store::FileType::Jpeg, "photo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(export_stem(export_base_name(c.photo, c.naming, c.position), c.suffix, c.type), c.stem)
        << c.photo.file_name << " " << c.position;
  EXPECT_EQ(export_extension(store::FileType::Tiff), "tif");
  EXPECT_EQ(export_extension(store::FileType::Heic), "heic");
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// For webp, " 99999.webp" leaves 255 - 11 = 244 bytes, so 81 characters of three bytes (243) fit.
// For jpg 245 are left; "-001-edited" takes 11, and 78 characters (234) remain. The name gives way
// first, then the suffix: "-1000" with sixty emoji needs 245 bytes where heic leaves 244, so one
// emoji goes, and the 3 bytes then free hold "Hol".
TEST(ExportNames, LongNamesKeepTheirNumberAndSuffix) {
  const std::string e = "\xc3\xa9", cjk = "\xe5\x86\x99", emoji = "\xf0\x9f\x8c\x8a";
  struct Case {
    const char* what;
    BaseName base;
    std::string suffix;
    store::FileType type;
    std::string stem;
  };
  const Case cases[] = {
      {"200 CJK characters are 600 bytes: cut at a character so that even \"<stem> 99999.webp\" fits",
       {repeated(cjk, 210), ""}, "", store::FileType::Webp, repeated(cjk, 81)},
      {"100 accented letters with the number stay whole", {repeated(e, 100), "-001"}, "", store::FileType::Jpeg,
       repeated(e, 100) + "-001"},
      {"the name is cut, the number and the suffix stay", {repeated(cjk, 100), "-001"}, "-edited",
       store::FileType::Jpeg, repeated(cjk, 78) + "-001-edited"},
      {"a cut that leaves a blank at the end trims it", {repeated(e, 122) + " x", ""}, "", store::FileType::Jpeg,
       repeated(e, 122)},
      {"a cut that leaves full stops before the suffix trims them", {repeated(e, 117) + ".. x", "-002"}, "-web",
       store::FileType::Jpeg, repeated(e, 117) + "-002-web"},
      {"the 200 characters keep the suffix too", {repeated("a", 240), ""}, " web", store::FileType::Jpeg,
       repeated("a", 196) + " web"},
      {"a suffix of 60 four-byte characters leaves the name one byte", {"Holiday", "-001"}, repeated(emoji, 60),
       store::FileType::Jpeg, "H-001" + repeated(emoji, 60)},
      {"then no byte at all", {"Holiday", "-001"}, repeated(emoji, 60), store::FileType::Heic,
       "-001" + repeated(emoji, 60)},
      {"then the suffix is cut, never the number", {"Holiday", "-1000"}, repeated(emoji, 60), store::FileType::Heic,
       "Hol-1000" + repeated(emoji, 59)},
  };
  for (const Case& c : cases) {
    const std::string stem = export_stem(c.base, c.suffix, c.type);
    EXPECT_EQ(stem, c.stem) << c.what;
    const std::string longest = stem + " 99999." + std::string(export_extension(c.type));
    EXPECT_LE(longest.size(), kMaxNameBytes) << c.what;
  }

  // Four such photos are told apart by their numbers, and each name can be created.
  TempDir dir;
  std::set<std::string> names;
  for (std::size_t i = 1; i <= 4; ++i) {
    const library::Photo p = photo("IMG_1.jpg");
    // The suffix takes 40 of the 244 bytes and the number 4, which leaves 66 characters of the
    // name. The four stems differ in the number alone, so a cut that reached it would show below
    // as a name with " 2".
    const std::string stem = export_stem(export_base_name(p, {store::Naming::Kind::Numbered, repeated(cjk, 100)}, i),
                                         repeated(emoji, 10), store::FileType::Webp);
    auto reserved = reserve_export_file(dir.path(), stem, "webp");
    ASSERT_TRUE(reserved.ok()) << reserved.error().message;
    names.insert(reserved->filename().string());
  }
  EXPECT_EQ(names.size(), 4u);
  for (const std::string& name : names) EXPECT_EQ(name.find(" 2."), std::string::npos) << name;
}

TEST(ReserveExportFile, NeverReplacesAFile) {
  TempDir dir;
  write_bytes(dir.path() / "Holiday-001.jpg", imaging::Bytes{9, 9});
  auto first = reserve_export_file(dir.path(), "Holiday-001", "jpg");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->filename(), "Holiday-001 2.jpg");
  // The first call left an empty file under its name, so the second finds 2 taken.
  auto second = reserve_export_file(dir.path(), "Holiday-001", "jpg");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->filename(), "Holiday-001 3.jpg");
  EXPECT_EQ(library::testing::read_file(dir.path() / "Holiday-001.jpg"), std::string("\x09\x09"));
  EXPECT_EQ(fs::file_size(*first), 0u);
  // A dangling link holds its name too.
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "B.png");
  // Creating the file through the link would make nowhere appear, so the name has to count as
  // taken although exists() would say no.
  EXPECT_EQ(reserve_export_file(dir.path(), "B", "png")->filename(), "B 2.png");
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
  EXPECT_FALSE(reserve_export_file(dir.path() / "missing", "B", "png").ok());
}

TEST(ReachableLongEdge, TwiceTheOwnSizeAndAHundredMillionPixels) {
  struct Case {
    std::uint32_t width, height, cap;
  };
  // Twice the long side, held to 100 million pixels but never below the photo's own size.
  // 6000x4500 doubled would be 108 million, so the edge becomes sqrt(100,000,000 x 4/3) = 11547;
  // 12000x9000 is over already and stays at 12000.
  for (const Case& c : {Case{4000, 3000, 8000}, Case{6000, 4500, 11547}, Case{12000, 9000, 12000},
                        Case{3000, 4000, 8000}, Case{100, 100, 200}}) {
    library::Photo p = photo("a.jpg");
    p.width = c.width;
    p.height = c.height;
    EXPECT_EQ(reachable_long_edge(p), c.cap) << c.width << "x" << c.height;
  }
  library::Photo cropped = photo("a.jpg");
  cropped.width = 4000;
  cropped.height = 3000;
  // Half the width goes, leaving 2000x3000, so the height is now the long side: 2 x 3000 = 6000.
  cropped.meta.settings.crop.right = 0.5f;
  EXPECT_EQ(reachable_long_edge(cropped), 6000u) << "the edited photo's own long side counts";
}

}  // namespace
}  // namespace photo_app::transfer
