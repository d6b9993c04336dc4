/*
 * Tests reading, sanitising and writing of the print layout, each on its own. Reading must keep
 * values that are out of range, and only sanitized_layout may change them.
 */
#include "photo_app/store/print_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace photo_app::store {
namespace {

// Reads one value and does not check that the text ends there.
base::Result<Layout> read(std::string_view text) {
  json::Reader reader(text);
  return read_optional_layout(reader);
}

TEST(PrintLayout, ReadingForms) {
  auto three = read(R"({"per_page": 3})");
  ASSERT_TRUE(three.ok());
  EXPECT_EQ(three->per_page, 3) << "kept as read";
  EXPECT_EQ(three->paper, Paper::A4);
  EXPECT_EQ(three->margin_mm, 10.0);
  EXPECT_EQ(sanitized_layout(*three).per_page, 2);

  EXPECT_FALSE(read(R"({"paper": "legal"})").ok());
  EXPECT_TRUE(read(R"({"paper": "letter", "extra": 1})").ok());
  EXPECT_FALSE(read(R"({"fill": true, "fill": false})").ok());
  EXPECT_FALSE(read(R"({"per_page": 256})").ok());
  EXPECT_FALSE(read(R"({"margin_mm": "10"})").ok());

  // The two values given are paper and photos per page; the three left out take their defaults.
  auto array = read(R"(["letter", 4])");
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(*array, (Layout{10.0, 4, Paper::Letter, false, false}));
  auto null = read("null");
  ASSERT_TRUE(null.ok());
  EXPECT_EQ(*null, Layout{});
}

TEST(PrintLayout, Sanitising) {
  struct Case {
    double margin;
    // An int rather than a byte, so that a failure message shows a number and not a character.
    int per_page;
    double margin_after;
    int per_page_after;
  };
  // The values that are not finite must give 10, not the nearer bound: infinity does not become
  // 50.
  const Case cases[] = {
      {80, 0, 50, 1},
      {-5, 1, 0, 1},
      {120, 2, 50, 2},
      {-3, 3, 0, 2},
      {12.5, 4, 12.5, 4},
      {0, 7, 0, 4},
      {std::numeric_limits<double>::quiet_NaN(), 9, 10, 4},
      {std::numeric_limits<double>::infinity(), 255, 10, 4},
  };
  for (const Case& c : cases) {
    Layout in;
    in.margin_mm = c.margin;
    in.per_page = static_cast<std::uint8_t>(c.per_page);
    Layout out = sanitized_layout(in);
    EXPECT_EQ(out.margin_mm, c.margin_after) << c.margin;
    EXPECT_EQ(out.per_page, c.per_page_after) << c.per_page;
  }
}

TEST(PrintLayout, WrittenForm) {
  json::Writer writer(json::Layout::compact);
  // The margin is written as 10.0, with its fraction, though its value is whole.
  write_layout(writer, Layout{});
  EXPECT_EQ(writer.take(), R"({"paper":"a4","per_page":1,"margin_mm":10.0,"fill":false,"names":false})");
}

}  // namespace
}  // namespace photo_app::store
