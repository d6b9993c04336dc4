/*
 * Pins the text forms of capture data with tables of input and expected output: the one-line
 * exposure summary, colour label names and keyword lists. The functions are called directly on
 * values built here, so no library or image file is needed.
 */
#include <gtest/gtest.h>

#include "photo_app/imaging/capture_text.h"

namespace photo_app::imaging {
namespace {

TEST(CaptureText, ExposureSummary) {
  struct Case {
    std::string shutter;
    std::optional<double> aperture;
    std::optional<uint32_t> iso;
    std::optional<double> focal;
    std::string text;
  };
  // Empty or unset parts leave no separator behind. One decimal is kept and a zero decimal is
  // dropped: 24.04 gives 24, 5.66 gives 5.7.
  const Case cases[] = {
      {"1/250", 2.8, 200, 50, "1/250 s, f/2.8, ISO 200, 50 mm"},
      {"", std::nullopt, std::nullopt, std::nullopt, ""},
      {"", std::nullopt, 100, std::nullopt, "ISO 100"},
      {"", 1.0, std::nullopt, 24.04, "f/1, 24 mm"},
      {"2.5", 5.66, std::nullopt, 35.0, "2.5 s, f/5.7, 35 mm"},
      {"", 0.25, std::nullopt, 0.35, "f/0.2, 0.3 mm"},  // halves of the written value to even
  };
  for (const auto& c : cases) {
    library::Photo photo;
    photo.shutter = c.shutter;
    photo.aperture = c.aperture;
    photo.iso = c.iso;
    photo.focal = c.focal;
    EXPECT_EQ(exposure_summary(photo), c.text);
  }
}

TEST(CaptureText, Labels) {
  // 255 is the answer for text that names no label. The last entry has a no-break space and an em
  // space around the word, so trimming must cover more than ASCII.
  const std::pair<const char*, uint8_t> cases[] = {
      {" Yellow ", 2}, {"PURPLE", 5}, {"none", 0}, {"Red", 1}, {"green", 3}, {"bLuE", 4},
      {"orange", 255}, {"", 255}, {"red!", 255}, {"\xC2\xA0red\xE2\x80\x83", 1}};
  for (const auto& [text, label] : cases) EXPECT_EQ(parse_label(text), label) << text;
}

TEST(CaptureText, Keywords) {
  EXPECT_EQ(parse_keywords("Beach, sea;  beach ,,Sea; Sunset"), (std::vector<std::string>{"Beach", "sea", "Sunset"}));
  EXPECT_EQ(parse_keywords(""), std::vector<std::string>{});
  EXPECT_EQ(parse_keywords(" ; , "), std::vector<std::string>{});
  EXPECT_EQ(parse_keywords("Ä, ä"), (std::vector<std::string>{"Ä", "ä"})) << "only ASCII letters fold";
  EXPECT_EQ(parse_keywords("a\tb\x01 c"), (std::vector<std::string>{"ab c"}));
  // The cut at 100 characters leaves 99 letters and the space, so trimming has to follow the cut.
  const std::string piece = std::string(99, 'k') + " " + std::string(50, 'x');
  EXPECT_EQ(parse_keywords(piece), (std::vector<std::string>{std::string(99, 'k')})) << "100 characters, trimmed";
}

}  // namespace
}  // namespace photo_app::imaging
