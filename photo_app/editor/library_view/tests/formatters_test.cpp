// How the info panel writes capture times, sizes, places and the map address.
#include <gtest/gtest.h>

#include "photo_app/editor/library_view/formatters.h"
#include "photo_app/editor/library_view/texts.h"
#include "shell/language.h"

namespace photo_app::editor::library_view {
namespace {

constexpr std::string_view kMonths = "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec";

TEST(CaptureTime, ReadsTheTextByBytePosition) {
  const struct {
    std::string_view taken, shown;
  } cases[] = {
      {"2024-03-07 14:05:33", "7 Mar 2024, 14:05"},
      {"2024:03:07 14:05:33", "7 Mar 2024, 14:05"},  // the separators are not looked at
      {"2024-12-31 23:59", "31 Dec 2024, 23:59"},      // exactly 16 bytes
      {"2024-13-07 14:05:33", "7 13 2024, 14:05"},     // a month past the list keeps its digits
      {"2024-00-07 14:05:33", "7 00 2024, 14:05"},
      {"2024-+3-07 14:05:33", "7 Mar 2024, 14:05"},    // "+3" is a month number too
      {"2024-x3-07 14:05:33", "7 x3 2024, 14:05"},
      {"2024-03-00 14:05:33", " Mar 2024, 14:05"},     // every leading zero of the day goes
      {"2024-03-07", "2024-03-07"},                    // shorter than 16 bytes: as stored
      {"", ""},
      {"2024-0é-07 14:05:33", "2024-0é-07 14:05:33"},  // a cut inside a character: as stored
  };
  for (const auto& c : cases) EXPECT_EQ(capture_time_text(c.taken, kMonths), c.shown) << c.taken;
}

TEST(CaptureTime, MonthNamesAreTrimmedAndComeFromTheLanguage) {
  EXPECT_EQ(capture_time_text("2024-03-07 14:05:33", "a, b , c ,d"), "7 c 2024, 14:05");
  EXPECT_EQ(capture_time_text("2024-05-07 14:05:33", "a,b"), "7 05 2024, 14:05");
  EXPECT_EQ(capture_time_text("2024-03-07 14:05:33", library_text(LibraryText::Months, 1)), "7 März 2024, 14:05");
  // Every language lists twelve months.
  for (int language = 0; language < shell::kLanguageCount; ++language) {
    const std::string_view months = library_text(LibraryText::Months, language);
    EXPECT_EQ(std::count(months.begin(), months.end(), ','), 11) << language;
  }
}

TEST(InfoFormatters, FileSizesFrameSizesAndPlaces) {
  const struct {
    std::uint64_t bytes;
    std::string_view shown;
  } sizes[] = {{0, "1 KB"},          {999, "1 KB"},          {1500, "2 KB"},          {999'999, "1000 KB"},
               {1'000'000, "1.0 MB"}, {24'500'000, "24.5 MB"}, {999'999'999, "1000.0 MB"}, {2'500'000'000, "2.5 GB"}};
  for (const auto& c : sizes) EXPECT_EQ(file_size_text(c.bytes), c.shown) << c.bytes;

  EXPECT_EQ(frame_size_text(6000, 4000), "6000 × 4000 px, 24.0 MP");
  EXPECT_EQ(frame_size_text(0, 0), "0 × 0 px, 0.0 MP");
  EXPECT_EQ(frame_size_text(65535, 65535), "65535 × 65535 px, 4294.8 MP");  // no 32-bit overflow

  EXPECT_EQ(place_text(48.8566, 2.3522), "48.85660, 2.35220");
  EXPECT_EQ(place_text(-33.9, -70.123456), "-33.90000, -70.12346");
  EXPECT_EQ(folder_text("/home/ann/Pictures/a.jpg"), "/home/ann/Pictures");
  EXPECT_EQ(folder_text("/a.jpg"), "/");
  EXPECT_EQ(folder_text("a.jpg"), "");
  EXPECT_EQ(tile_name("IMG_1.jpg", "2"), "IMG_1.jpg (2)");
  EXPECT_EQ(tile_name("IMG_1.jpg", ""), "IMG_1.jpg");
}

TEST(InfoFormatters, TheMapAddressCarriesThePlaceTwice) {
  const std::string address = map_address(48.8566, 2.3522);
  EXPECT_EQ(address, std::string(kWebMapAddress) + "?ll=48.85660,2.35220&q=48.85660,2.35220");
  EXPECT_EQ(address.rfind("https://", 0), 0u);
}

TEST(LibraryTexts, EveryTextStandsInEveryLanguage) {
  for (int id = 0; id < static_cast<int>(LibraryText::Count); ++id)
    for (int language = 0; language < shell::kLanguageCount; ++language)
      EXPECT_FALSE(library_text(static_cast<LibraryText>(id), language).empty()) << id << " " << language;
  // The rows are where their names say (a missing row would shift the rest).
  EXPECT_EQ(library_text(LibraryText::FileMissing, 0), "File missing");
  EXPECT_EQ(library_text(LibraryText::Keywords, 0), "Keywords");
  EXPECT_EQ(library_text(LibraryText::RuleCameraPlaceholder, 0), "Such as Canon; press Return");
  EXPECT_EQ(library_text(LibraryText::EachPhoto, 0), "Each photo");
  EXPECT_EQ(library_text(LibraryText::HintRedEye, 0), "Click each red eye.");
  // Linux names its own key and file manager.
  EXPECT_EQ(library_text(LibraryText::SelectSeveral, 0).find("Cmd"), std::string_view::npos);
  EXPECT_EQ(library_text(LibraryText::ShowInFiles, 0), "Show in Files");
}

}  // namespace
}  // namespace photo_app::editor::library_view
