/*
 * Checks render_learn_markup case by case: each input is compared with its plain text and with the
 * spans that mark labels and keys in it.
 */
#include "shell/learn/markup.h"

#include <gtest/gtest.h>

#include "shell/app_info.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

using Kind = MarkSpan::Kind;
constexpr const char* kNnbsp = "\u202F";

class Markup : public ::testing::Test {
 protected:
  // The expected text for "{app}" contains the test application's name, so it is set before each
  // test.
  void SetUp() override { set_app(shell::testing::test_app()); }
};

// Spans are byte offsets into the plain text, not into the markup. In the first case "Press "
// takes 6 bytes and the key 3 + 12 + 3, as the narrow space is 3 bytes in UTF-8, giving 6 to 24; "
// or click " adds 10, so the label runs from 34 to 47.
TEST_F(Markup, PlainTextAndByteSpans) {
  const std::string key = std::string(kNnbsp) + "Ctrl+Shift+I" + kNnbsp;
  struct Case {
    const char* text;
    std::string plain;
    std::vector<MarkSpan> spans;
  } cases[] = {
      {"Press {key:secondary-shift-i} or click [Import photos], then choose photos or whole folders.",
       "Press " + key + " or click Import photos, then choose photos or whole folders.",
       {{6, 24, Kind::Key}, {34, 47, Kind::Label}}},
      {"", "", {}},
      {"[]", "", {{0, 0, Kind::Label}}},
      {"a [b", "a [b", {}},
      {"[a] [b", "a [b", {{0, 1, Kind::Label}}},
      {"{key:g", "{key:g", {}},
      {"{key", "{key", {}},
      {"{apps} and {app}", "{apps} and Orvek Lumenfold", {}},
      {"[{app}]", "{app}", {{0, 5, Kind::Label}}},
      {"[[x]]", "[x]", {{0, 2, Kind::Label}}},
      {"{key:}", std::string(kNnbsp) + kNnbsp, {{0, 6, Kind::Key}}},
      {"{key:\\}x", std::string(kNnbsp) + "\\" + kNnbsp + "x", {{0, 7, Kind::Key}}},
      {"é[ü]{key:left}", "éü" + std::string(kNnbsp) + "\u2190" + kNnbsp, {{2, 4, Kind::Label}, {4, 13, Kind::Key}}},
      {"{key:1} to {key:5}", std::string(kNnbsp) + "1" + kNnbsp + " to " + kNnbsp + "5" + kNnbsp,
       {{0, 7, Kind::Key}, {11, 18, Kind::Key}}},
      {"\xFF[a]", "\xFF" "a", {{1, 2, Kind::Label}}},
  };
  for (const Case& c : cases) {
    const MarkedText marked = render_learn_markup(c.text);
    EXPECT_EQ(marked.text, c.plain) << c.text;
    EXPECT_EQ(marked.spans, c.spans) << c.text;
  }
}

}  // namespace
}  // namespace shell::learn
