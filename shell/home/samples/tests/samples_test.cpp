/*
 * Checks the sample photos, their localised topics, the copying of a sample to disk and the
 * recognition of such a copy. The photo tests read the JPEG markers themselves through
 * read_markers, so the size table is compared with the actual bytes. The copying tests share a
 * fixture that works under a temporary home and compare paths, contents, file modes and exact
 * error messages. Tests that change the language or the file creation mask put the old value back,
 * as later tests in the same process would otherwise see it.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "shell/home/samples/sample_set.h"
#include "shell/home/samples/sample_topics.h"
#include "shell/home/samples/write_sample.h"
#include "shell/language.h"
#include "shell/tests/support.h"

namespace shell::home {
namespace {

namespace fs = std::filesystem;
using shell::testing::TempHome;

// What the markers of a JPEG say about it.
struct JpegFacts {
  // Whatever the parser does not find stays false or zero, so data that is not a JPEG fails the
  // expectations instead of passing unnoticed.
  bool jfif = false, icc = false, exif = false, progressive = false;
  int width = 0, height = 0, components = 0;
};

// Walks the segments that follow the two start bytes FF D8, each made of FF, a marker byte, a
// two-byte length and a body. It stops at the image data or at the first byte that is not FF; the
// facts gathered up to there are returned.
JpegFacts read_markers(std::span<const std::uint8_t> b) {
  JpegFacts facts;
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return facts;
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const std::uint8_t marker = b[at + 1];
    // Big-endian, and the length counts its own two bytes but not the marker: 00 10 means 16, so
    // 14 body bytes follow.
    const std::size_t length = static_cast<std::size_t>(b[at + 2] << 8 | b[at + 3]);
    // The smaller of the two sizes keeps the body inside the buffer when a segment claims more
    // bytes than are left.
    const auto body = b.subspan(at + 4, std::min(length - 2, b.size() - at - 4));
    auto starts = [&](std::string_view tag) {
      return body.size() >= tag.size() && std::equal(tag.begin(), tag.end(), body.begin());
    };
    // The explicit count of 5 keeps the closing zero byte in the tag; a view made from the bare
    // literal would end before it.
    if (marker == 0xE0 && starts(std::string_view("JFIF\0", 5))) facts.jfif = true;
    if (marker == 0xE1 && starts(std::string_view("Exif\0", 5))) facts.exif = true;
    if (marker == 0xE2 && starts("ICC_PROFILE")) facts.icc = true;
    // Frame headers: baseline, extended sequential and progressive. The body holds the precision,
    // height, width and component count, so 08 04 9D 08 00 03 reads as 1181 high, 2048 wide and 3
    // components.
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      facts.progressive = marker == 0xC2;
      facts.height = body[1] << 8 | body[2];
      facts.width = body[3] << 8 | body[4];
      facts.components = body[5];
    }
    // After the scan header comes compressed data without segment lengths, so the walk cannot go
    // on past it.
    if (marker == 0xDA) break;
    // Two marker bytes plus the length, which already covers itself: a length of 16 moves on by
    // 18.
    at += 2 + length;
  }
  return facts;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// which then differs from the photo it is compared with.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Turns photo bytes into the type read_file returns, so that the two can be compared directly.
std::string text_of(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(SampleSet, SevenProgressiveJpegsWithJfifAndAProfileButNoExif) {
  const std::array<std::string_view, kSampleCount> names = {
      "Chateau at dusk.jpg",     "Old street at night.jpg",  "Sailboat at sunset.jpg", "Lavender field.jpg",
      "Horse by the stable.jpg", "Kayaks in the valley.jpg", "Field at sunset.jpg"};
  // In the same order as the names; the width is 2048 throughout, so only the heights need a
  // table.
  const std::array<int, kSampleCount> heights = {1181, 1871, 1299, 1155, 1388, 1291, 1337};
  const auto photos = sample_photos();
  // Must stop the test on failure, because the loop indexes the photos up to kSampleCount.
  ASSERT_EQ(photos.size(), kSampleCount);
  for (std::size_t i = 0; i < kSampleCount; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(photos[i].file_name, names[i]);
    // The height is checked twice, here in the sample table and below in the JPEG itself, so the
    // two cannot drift apart.
    EXPECT_EQ(sample_info(i).height, static_cast<std::uint32_t>(heights[i]));
    const JpegFacts photo = read_markers(photos[i].bytes);
    EXPECT_TRUE(photo.jfif && photo.icc && photo.progressive);
    EXPECT_FALSE(photo.exif);
    EXPECT_EQ(photo.width, 2048);
    EXPECT_EQ(photo.height, heights[i]);
    EXPECT_EQ(photo.components, 3);
    // A complete JPEG ends with the marker FF D9, so data cut short would show here.
    const auto& end = photos[i].bytes;
    EXPECT_EQ(end[end.size() - 2], 0xFF);
    EXPECT_EQ(end[end.size() - 1], 0xD9);

    const JpegFacts thumbnail = read_markers(sample_info(i).thumbnail);
    EXPECT_TRUE(thumbnail.progressive && thumbnail.jfif);
    // Thumbnails share one size whatever the height of their photo.
    EXPECT_EQ(thumbnail.width, 640);
    EXPECT_EQ(thumbnail.height, 400);
  }
}

TEST(SampleTopics, TextsFollowTheLanguageAndCarryTheWholeSet) {
  const int before = language_index();
  set_language_index(0);
  auto topics = sample_topics();
  ASSERT_EQ(topics.size(), kSampleCount);
  EXPECT_EQ(topics[0].id, "frontenac");
  EXPECT_EQ(topics[0].title, "Château at dusk");
  EXPECT_EQ(topics[0].description, "Blue hour light to warm up or cool down.");
  EXPECT_EQ(topics[0].detail, "Photo, 2048 \u00D7 1181 px");
  EXPECT_EQ(topics[6].id, "field");
  EXPECT_EQ(topics[6].detail, "Photo, 2048 \u00D7 1337 px");
  for (std::size_t i = 0; i < kSampleCount; ++i) {
    EXPECT_EQ(topics[i].sample.file_name, sample_photos()[i].file_name);
    // The companions are the whole set, the topic's own photo included.
    EXPECT_EQ(topics[i].companions.size(), kSampleCount);
    ASSERT_TRUE(topics[i].thumbnail);
    EXPECT_FALSE(topics[i].document);
    EXPECT_FALSE(topics[i].inset);
  }
  EXPECT_EQ(sample_album_name(), "Summer in Quebec");
  // The topics are fetched again after the switch, since the earlier vector keeps its English
  // texts.
  set_language_index(1);
  EXPECT_EQ(sample_topics()[0].detail, "Foto, 2048 \u00D7 1181 px");
  EXPECT_EQ(sample_album_name(), "Sommer in Québec");
  EXPECT_EQ(sample_copy_failed_text("x"), "Das Beispiel konnte nicht kopiert werden: x");
  set_language_index(before);
}

TEST(SamplesFolder, LiesInTheDataFolder) {
  TempHome home;
  // An empty optional is unequal to any path, so this also fails when no folder is found.
  EXPECT_EQ(samples_dir(), home.root() / ".local/share/app.orvek.photo/samples");
}

// The target's parent does not exist at first, so a test's first successful write also shows that
// missing parents are made.
class WriteSample : public ::testing::Test {
 protected:
  TempHome home;
  // Declared after home because its initialiser uses it, and members are initialised in order of
  // declaration.
  fs::path target = home.root() / "data/samples";

  // Leaves the companions empty, which makes write_sample_photo write a single file instead of a
  // subfolder.
  static SamplePhoto alone(std::string_view name, std::span<const std::uint8_t> bytes) {
    SamplePhoto sample;
    sample.sample = SampleFile{name, bytes};
    return sample;
  }
};

TEST_F(WriteSample, TheSameSampleTwiceMakesTwoFoldersAndLeavesTheFirstCopyAlone) {
  const SamplePhoto sample = sample_topics()[0];
  auto first = write_sample_photo(sample, target);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(*first, target / "Chateau at dusk" / "Chateau at dusk.jpg");

  // Remembers the first copy's inode and modification time: rewriting it in place would change the
  // time, replacing it would change the inode.
  struct stat before{};
  ASSERT_EQ(::stat(first->c_str(), &before), 0);
  auto second = write_sample_photo(sample, target);
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(*second, target / "Chateau at dusk 2" / "Chateau at dusk.jpg");

  for (const fs::path& folder : {target / "Chateau at dusk", target / "Chateau at dusk 2"}) {
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
    // Seven files and not eight, since the sample is among its own companions and is written over
    // that copy.
    EXPECT_EQ(files, kSampleCount);
    for (const SampleFile& photo : sample_photos())
      EXPECT_EQ(read_file(folder / std::string(photo.file_name)), text_of(photo.bytes));
  }
  struct stat after{};
  ASSERT_EQ(::stat(first->c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(WriteSample, FolderNamesComeFromTheStem) {
  const auto bytes = sample_photos()[1].bytes;
  const SampleFile companion{"Old street at night.jpg", bytes};
  struct Case {
    std::string file_name;
    std::string folder;
  };
  // The cases share one target folder, so their order matters: both unreadable stems become
  // "Sample", and the second finds that name taken.
  const Case cases[] = {
      {"Readme", "Readme"},          // no dot
      {".profile", ".profile"},      // the only dot comes first
      {"a.b.c.jpg", "a.b.c"},        // the last dot splits
      {"x/y/Trip.jpg", "Trip"},      // only the last component counts
      {"\xff\xfe.jpg", "Sample"},    // not UTF-8
      {"\xff\xfe.png", "Sample 2"},  // and then numbered
  };
  for (const Case& c : cases) {
    SamplePhoto sample = alone(c.file_name, bytes);
    // A single companion is enough to get a subfolder, whose name is what this test looks at.
    sample.companions = std::span(&companion, 1);
    auto written = write_sample_photo(sample, target);
    ASSERT_TRUE(written) << c.file_name << ": " << written.error().message;
    EXPECT_EQ(written->parent_path(), target / c.folder) << c.file_name;
    EXPECT_TRUE(fs::is_regular_file(target / c.folder / "Old street at night.jpg"));
  }
}

TEST_F(WriteSample, WithoutCompanionsTheFileIsNumbered) {
  const auto bytes = sample_photos()[6].bytes;
  // The number goes between the stem and the extension, so the copies still end in ".jpg".
  for (const char* expected : {"Field at sunset.jpg", "Field at sunset 2.jpg", "Field at sunset 3.jpg"}) {
    auto written = write_sample_photo(alone("Field at sunset.jpg", bytes), target);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*written, target / expected);
    EXPECT_EQ(read_file(*written), text_of(bytes));
  }
  auto plain = write_sample_photo(alone(".profile", bytes), target);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, target / ".profile");
  // Without an extension the number follows the whole name.
  auto again = write_sample_photo(alone(".profile", bytes), target);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, target / ".profile 2");
}

TEST_F(WriteSample, FailuresSayWhatWentWrong) {
  const auto bytes = sample_photos()[0].bytes;
  const SampleFile nameless{"", bytes};
  // 304 bytes with the extension, more than the 255 that common Linux file systems allow for one
  // name.
  const std::string too_long = std::string(300, 'x') + ".jpg";

  // The last component of this name is "..", which names a folder step and no file.
  auto no_name = write_sample_photo(alone("photos/..", bytes), target);
  ASSERT_FALSE(no_name);
  EXPECT_EQ(no_name.error().message, "a sample needs a file name");

  SamplePhoto with_nameless = alone("Trip.jpg", bytes);
  with_nameless.companions = std::span(&nameless, 1);
  auto no_companion_name = write_sample_photo(with_nameless, target);
  ASSERT_FALSE(no_companion_name);
  EXPECT_EQ(no_companion_name.error().message, "a companion needs a file name");

  // No subfolder of a name the system refuses can be made: every number is tried.
  SamplePhoto long_with_companions = alone(too_long, bytes);
  long_with_companions.companions = sample_photos();
  auto no_folder = write_sample_photo(long_with_companions, target);
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().message, "no free name for the sample");

  // A failure other than a taken name is returned at once.
  auto long_alone = write_sample_photo(alone(too_long, bytes), target);
  ASSERT_FALSE(long_alone);
  EXPECT_EQ(long_alone.error().message, std::generic_category().message(ENAMETOOLONG));

  // All 999 names taken.
  for (int n = 1; n <= 999; ++n)
    std::ofstream(target / (n == 1 ? std::string("Taken") : "Taken " + std::to_string(n))).put('x');
  // The obstacles are plain files, which block a folder of the same name just as a folder would.
  // The earlier calls have already made the target they lie in.
  SamplePhoto taken = alone("Taken.jpg", bytes);
  taken.companions = sample_photos();
  auto full = write_sample_photo(taken, target);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().message, "no free name for the sample");

  // The samples folder cannot be made where a file lies.
  std::ofstream(home.root() / "blocked").put('x');
  // Creating the target's parents fails here, before the sample's name is looked at.
  auto blocked = write_sample_photo(alone("Trip.jpg", bytes), home.root() / "blocked" / "samples");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, std::generic_category().message(ENOTDIR));
}

TEST_F(WriteSample, NewFoldersFollowTheFileCreationMask) {
  // Mask 027 takes write permission from the group and all permissions from others: 0777 becomes
  // 0750 for the folder and 0666 becomes 0640 for the file.
  const mode_t old_mask = ::umask(027);
  auto written = write_sample_photo(sample_topics()[2], target);
  ::umask(old_mask);
  // Checked only after the mask is restored, since a failed assertion leaves the test at once.
  ASSERT_TRUE(written);
  struct stat folder{};
  ASSERT_EQ(::stat(written->parent_path().c_str(), &folder), 0);
  // 07777 keeps the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(folder.st_mode & 07777, 0750u);
  struct stat file{};
  ASSERT_EQ(::stat(written->c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 07777, 0640u);
}

TEST(SampleCopy, OnlyOneSampleFileDirectlyInASubfolderOfTheSamplesFolder) {
  // Nothing has to exist at these paths, because is_sample_copy compares names only.
  const fs::path samples = "/home/u/.local/share/app.orvek.photo/samples";
  struct Case {
    std::vector<fs::path> paths;
    bool copy;
  };
  const Case cases[] = {
      {{samples / "Chateau at dusk" / "Chateau at dusk.jpg"}, true},
      {{samples / "Chateau at dusk 7" / "Field at sunset.jpg"}, true},
      {{"/home/u/.local/share/app.orvek.photo//samples/./x/Lavender field.jpg"}, true},
      {{samples / "Chateau at dusk" / "Chateau at dusk 2.jpg"}, false},  // another file name
      {{samples / "Chateau at dusk.jpg"}, false},                         // one level shallower
      {{samples / "a" / "b" / "Chateau at dusk.jpg"}, false},             // one level deeper
      {{"/elsewhere/x/Chateau at dusk.jpg"}, false},
      {{samples / "x" / "chateau at dusk.jpg"}, false},  // names compare exactly
      {{samples / "x" / "Chateau at dusk.jpg", samples / "y" / "Field at sunset.jpg"}, false},  // two paths
      {{}, false},
  };
  // The last case has no first path, so the failure message must not reach for one.
  for (const Case& c : cases)
    EXPECT_EQ(is_sample_copy(c.paths, samples), c.copy) << (c.paths.empty() ? "" : c.paths[0].string());
}

TEST(DataFolder, AMissingOneIsMadeForItsOwnerOnly) {
  TempHome home;
  const fs::path data = home.root() / ".local/share/app.orvek.photo";
  ASSERT_TRUE(ensure_data_folder(data));
  struct stat info{};
  ASSERT_EQ(::stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  // A second call finds the folder in place and must report success as well.
  EXPECT_TRUE(ensure_data_folder(data));
}

}  // namespace
}  // namespace shell::home
