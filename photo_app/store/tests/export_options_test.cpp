/*
 * Tests the JSON form of the export options and presets, the sanitising of options and the
 * cleaning of file name text. Two helpers carry the JSON tests: one reads a text as options and
 * also requires that nothing follows them, the other writes options in compact form so that
 * expected strings need no white space. Reading and sanitising are tested apart, because a value
 * such as quality 5 reads well and is only raised afterwards.
 */
#include "photo_app/store/export_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace photo_app::store {
namespace {

base::Result<Options> read(std::string_view text) {
  json::Reader reader(text);
  auto options = read_options(reader);
  if (!options) return options;
  // read_options stops after its own value; finish makes the helper fail when more text follows.
  if (auto end = reader.finish(); !end) return base::fail(end.error());
  return options;
}

std::string written(const Options& options) {
  json::Writer writer(json::Layout::compact);
  write_options(writer, options);
  return writer.take();
}

TEST(ExportOptions, DefaultsAndTheFullForm) {
  EXPECT_EQ(written(Options{}), R"({"file_type":"jpeg","quality":88,"space":"srgb","long_edge":null,"sharpen":"none",)"
                                R"("naming":{"kind":"original"},"suffix":"","keep_capture":true,"write_info":true,)"
                                R"("watermark":null,"folder":null})");
  ASSERT_TRUE(read("{}").ok());
  EXPECT_EQ(*read("{}"), Options{});

  // Each field is set to something other than its default, so a field that the writer or the
  // reader dropped would show in the final comparison.
  Options o;
  o.file_type = FileType::Webp;
  o.quality = 70;
  o.space = ColorSpace::DisplayP3;
  o.long_edge = 2048;
  o.sharpen = Sharpen::Screen;
  o.naming = {Naming::Kind::Numbered, "Trip"};
  o.suffix = " web";
  o.keep_capture = false;
  o.write_info = false;
  o.watermark = Watermark{"© Anna", Corner::Center, 4.5f, 70.0f};
  o.folder = "/home/anna/Export";
  const std::string text = written(o);
  EXPECT_EQ(text, R"({"file_type":"webp","quality":70,"space":"display_p3","long_edge":2048,"sharpen":"screen",)"
                  R"("naming":{"kind":"numbered","name":"Trip"},"suffix":" web","keep_capture":false,)"
                  R"("write_info":false,"watermark":{"text":"© Anna","corner":"center","size":4.5,"opacity":70.0},)"
                  R"("folder":"/home/anna/Export"})");
  auto back = read(text);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, o);
}

TEST(ExportOptions, ReadingRules) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Integers must be written as integers: 88.0 fails although its value is whole. 4294967296 is
  // 2^32, one more than 32 unsigned bits hold. An enumeration given as an object needs exactly one
  // key with a null value, so {"png": 1} fails. The last array has twelve values for eleven keys.
  const Case cases[] = {
      {R"({"quality": 5})", true},
      {R"({"quality": 300})", false},
      {R"({"quality": 88.5})", false},
      {R"({"quality": 88.0})", false},
      {R"({"quality": "88"})", false},
      {R"({"long_edge": -1})", false},
      {R"({"long_edge": 4294967296})", false},
      {R"({"file_type": "PNG"})", false},
      {R"({"file_type": "gif"})", false},
      {R"({"file_type": {"png": null}})", true},
      {R"({"file_type": {"png": 1}})", false},
      {R"({"file_type": {"png": null, "tiff": null}})", false},
      {R"({"suffix": null})", false},
      {R"({"keep_capture": null})", false},
      {R"({"naming": {"kind": "numbered"}})", false},
      {R"({"naming": {"name": "x"}})", false},
      {R"({"naming": {"name": "Trip", "kind": "numbered"}})", true},
      {R"({"naming": {"kind": "taken", "name": 7}})", true},
      {R"({"watermark": {"text": null}})", false},
      {R"({"watermark": {"size": 3, "opacity": 40.5}})", true},
      {R"({"quality": 80, "quality": 81})", false},
      {R"({"unknown": [1, {"deep": true}]})", true},
      {R"(["png", 90, "srgb", null])", true},
      {R"(["png", 90, "srgb", null, "none", ["numbered", "X"], "", true, true, null, null, 1])", false},
      {R"(null)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text).ok(), c.ok) << c.text;

  // A name is accepted beside a kind that does not use it, but it is neither kept in the options
  // nor written back.
  auto named = read(R"({"naming": {"kind": "taken", "name": "kept?"}})");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->naming, (Naming{Naming::Kind::Taken, ""}));
  EXPECT_NE(written(*named).find(R"("naming":{"kind":"taken"})"), std::string::npos);

  // Four values fill the first four keys in order; the third shows that the object spelling of an
  // enumeration also works inside the array form.
  auto array = read(R"(["png", 90, {"display_p3": null}, 1200])");
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(array->file_type, FileType::Png);
  EXPECT_EQ(array->quality, 90);
  EXPECT_EQ(array->space, ColorSpace::DisplayP3);
  EXPECT_EQ(array->long_edge, 1200u);
  EXPECT_TRUE(array->keep_capture) << "trailing values take their defaults";
}

TEST(ExportOptions, SanitisingBringsEveryValueIntoRange) {
  Options o;
  o.quality = 5;
  o.long_edge = 8;
  // Mixes outer spaces, a leading dot, characters not allowed in file names and a control
  // character; only the three letters survive.
  o.suffix = "  .a/b:c*\x01 ";
  o.naming = {Naming::Kind::Numbered, std::string(150, 'n')};
  // Three repairs at once: the line break is dropped from the text, a size that is not a number
  // becomes 4, and an opacity of 200 is cut to 100.
  o.watermark = Watermark{"line\none", Corner::TopLeft, std::numeric_limits<float>::quiet_NaN(), 200.0f};
  Options s = sanitize_export_options(o);
  EXPECT_EQ(s.quality, 10);
  EXPECT_EQ(s.long_edge, 16u);
  EXPECT_EQ(s.suffix, "abc");
  EXPECT_EQ(s.naming.name, std::string(100, 'n'));
  ASSERT_TRUE(s.watermark);
  EXPECT_EQ(s.watermark->text, "lineone");
  EXPECT_EQ(s.watermark->size, 4.0f);
  EXPECT_EQ(s.watermark->opacity, 100.0f);

  // The second round tests the opposite ends: 255 comes down to 100 and 40000 to 30000.
  o.quality = 255;
  o.long_edge = 40000;
  o.watermark = Watermark{" \t\x02 ", Corner::TopLeft, 0.5f, 1.0f};
  s = sanitize_export_options(o);
  EXPECT_EQ(s.quality, 100);
  EXPECT_EQ(s.long_edge, 30000u);
  EXPECT_FALSE(s.watermark) << "a watermark of white space alone is dropped";

  // No long edge means no limit on it, and must not be raised to the minimum of 16.
  o.long_edge.reset();
  EXPECT_FALSE(sanitize_export_options(o).long_edge);
}

TEST(FileNameCleaning, Cases) {
  struct Case {
    std::string_view text;
    std::size_t limit;
    std::string_view cleaned;
  };
  // The limit counts characters, not bytes: two é take four bytes and still fit a limit of 2. The
  // bytes c2 85 are one control character, U+0085, and go as a whole.
  const Case cases[] = {
      {"holiday", 60, "holiday"},
      {"a\"b*c/d:e<f>g?h\\i|j", 60, "abcdefghij"},
      {"...name...", 60, "name"},
      {"\x7f\xc2\x85x", 60, "x"},
      {"éééé", 2, "éé"},
      {"//abc", 2, "ab"},  // dropped characters do not count
      {"", 60, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_file_name_text(c.text, c.limit), c.cleaned) << c.text;
  // The spaces outside the dots are removed but those the dots enclosed stay, so a cleaned text
  // can still begin and end with a space.
  EXPECT_EQ(clean_file_name_text(" . name . ", 60), " name ");
}

TEST(ExportOptions, AFolderThatIsNotUtf8IsWrittenAsNull) {
  Options o;
  // The byte ff occurs nowhere in valid UTF-8.
  o.folder = std::filesystem::path("/home/\xff");
  EXPECT_NE(written(o).find(R"("folder":null)"), std::string::npos);
}

TEST(Presets, NameAndOptionsAreRequired) {
  auto read_one = [](std::string_view text) {
    json::Reader reader(text);
    return read_preset(reader);
  };
  // An empty options object is enough, since each option has a default; leaving the options out
  // altogether is not.
  EXPECT_TRUE(read_one(R"({"name": "Web", "options": {}})").ok());
  EXPECT_TRUE(read_one(R"(["Web", {}])").ok());
  EXPECT_FALSE(read_one(R"({"name": "Web"})").ok());
  EXPECT_FALSE(read_one(R"(["Web"])").ok());
  EXPECT_FALSE(read_one(R"({"options": {}})").ok());
}

}  // namespace
}  // namespace photo_app::store
