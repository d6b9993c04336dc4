/*
 * Checks the table of sample photos and the search for a copy that is already on disk. The table
 * depends on two pieces of shared state, the language index and the installed pictures, so the
 * tests that change them set them back at the end. The file search runs over a small folder tree
 * in which a few near misses surround the wanted bytes.
 */
#include "shell/learn/samples.h"

#include <gtest/gtest.h>

#include "shell/language.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

using shell::testing::TempHome;
using shell::testing::write_file;

// The span only borrows the characters, so the text must outlive it; the string literals passed
// below do.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(SamplePhotos, SevenInOrderWithCaptions) {
  set_language_index(0);
  const auto samples = sample_photos();
  ASSERT_EQ(samples.size(), 7u);
  const char* ids[] = {"frontenac", "champlain", "sailboat", "lavender", "stable", "kayaks", "field"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(samples[i].id, ids[i]);
  EXPECT_EQ(samples[0].caption, "Photo, 2048 \u00D7 1181 px");
  EXPECT_EQ(samples[1].caption, "Photo, 2048 \u00D7 1871 px");
  EXPECT_EQ(samples[2].file.name, "Sailboat at sunset.jpg");
  EXPECT_EQ(samples[2].title, "Sailboat at sunset");
  EXPECT_EQ(samples[0].title, "Ch\u00E2teau at dusk");
  EXPECT_EQ(samples[0].file.name, "Chateau at dusk.jpg");
  EXPECT_EQ(samples[4].description, "A bright sky to darken with a gradient mask.");
  for (const auto& sample : samples) {
    EXPECT_EQ(sample.companions.size(), 7u);
    // Comparing addresses, not contents, shows that the samples share one table and do not carry
    // equal copies.
    EXPECT_EQ(sample.companions.data(), samples[0].companions.data()) << "one table for every sample";
    EXPECT_FALSE(sample.flag);
  }
  set_language_index(2);
  EXPECT_EQ(sample_photos()[6].caption, "Photo, 2048 \u00D7 1337 px");
  set_language_index(4);
  EXPECT_EQ(sample_photos()[6].caption, "Fotó, 2048 \u00D7 1337 px");
  set_language_index(0);
}

TEST(SamplePhotos, InstalledPicturesReachTheRecords) {
  static const std::uint8_t photo[] = {1, 2, 3};
  static const std::uint8_t thumb[] = {4, 5};
  SamplePictures pictures;
  pictures.photos[3] = photo;
  pictures.thumbnails[3] = thumb;
  install_sample_pictures(pictures);
  const auto samples = sample_photos();
  // Equal addresses show that the record points at the installed bytes, which therefore have to
  // stay alive while installed; hence the static arrays.
  EXPECT_EQ(samples[3].file.bytes.data(), photo);
  EXPECT_EQ(samples[3].companions[3].bytes.data(), photo);
  EXPECT_EQ(samples[3].thumbnail.data(), thumb);
  // Drops the pointers to this test's arrays so that later tests start without pictures.
  install_sample_pictures({});
}

TEST(FindNamedFile, TheFirstEntryWithTheSameBytes) {
  TempHome home;
  const auto root = home.root() / "samples";
  write_file(root / "a" / "x.jpg", "other bytes");
  write_file(root / "b" / "x.jpg", "the bytes!");  // same length as the wanted ones, other content
  write_file(root / "c" / "x.jpg", "the bytes");
  write_file(root / "d" / "x.jpg", "the bytes");
  write_file(root / "e" / "x.jpg", "the bytes and more");
  std::filesystem::create_directories(root / "f" / "x.jpg");  // a folder of that name
  // The missing folder and the one where x.jpg is itself a folder come before "c", so they must be
  // passed over without ending the search.
  const std::vector<std::filesystem::path> entries = {root / "missing", root / "a", root / "b", root / "f",
                                                      root / "c", root / "d"};
  EXPECT_EQ(find_named_file(entries, "x.jpg", bytes_of("the bytes")), root / "c" / "x.jpg");
  EXPECT_EQ(find_named_file(entries, "y.jpg", bytes_of("the bytes")), std::nullopt);
  EXPECT_EQ(find_named_file({}, "x.jpg", bytes_of("the bytes")), std::nullopt);
  // The file in "e" begins with the wanted bytes but goes on, so a matching start is not enough.
  EXPECT_EQ(find_named_file(std::vector{root / "e"}, "x.jpg", bytes_of("the bytes")), std::nullopt);

  // A folder that does not exist gives no list at all, which differs from an empty list.
  EXPECT_EQ(sample_folder_entries(root / "nothing"), std::nullopt);
  EXPECT_EQ(sample_folder_entries(root)->size(), 6u);
}

}  // namespace
}  // namespace shell::learn
