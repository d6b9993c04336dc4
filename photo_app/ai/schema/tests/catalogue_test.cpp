/*
 * Pins down what the catalogue offers: the texts, order and kinds of the tools, their schema
 * documents and the exactness of the name lookup. The expected texts are a second copy kept here,
 * and the schemas are compared with a stored file. A deliberate change to a tool therefore has to
 * be made in the table and in the matching expectation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "json/writer.h"
#include "photo_app/ai/schema/catalogue.h"

namespace {

using photo_app::ai::ToolKind;

// Binary mode keeps line ends as stored, which a comparison byte for byte depends on. A file that
// cannot be opened yields an empty string, so the test fails on the comparison and not here.
std::string read_golden(const std::string& name) {
  std::ifstream in(std::string(LF_SCHEMA_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ToolCatalogue, TheTenToolsInOrder) {
  struct Entry {
    const char* name;
    const char* title;
    const char* description;
    ToolKind kind;
  };
  const Entry expected[] = {
      {"app_status", "App status",
       "The open library: its name, photo counts, what the user is looking at, the selection and the active photo.",
       ToolKind::reads},
      {"search_photos", "Search photos",
       "Photos of the library matching words, stars, flag, colour label, keyword, capture dates or edited state: id, "
       "file name, rating, flag, label, date taken, edited.",
       ToolKind::reads},
      {"get_photo", "Get photo details",
       "One photo's file, size, capture data (camera, lens, exposure, place), rating, flag, label, title, caption, "
       "keywords and develop settings.",
       ToolKind::reads},
      {"select_photos", "Select photos",
       "Selects photos in the app as clicking them would; changes nothing in the library.", ToolKind::reads},
      {"tag_photos", "Rate, flag, label and keyword photos",
       "Sets stars, pick or reject flag, colour label, title or caption, and adds or removes keywords. One undo step.",
       ToolKind::changes_library},
      {"apply_look", "Apply a look", "Applies one of the built-in looks to photos, at a strength. One undo step.",
       ToolKind::changes_library},
      {"adjust", "Adjust photos",
       "Changes develop settings (brightness, contrast, highlights, shadows, warmth, colour, detail, effects) of "
       "photos, by amounts or to values. One undo step.",
       ToolKind::changes_library},
      {"auto_tone", "Auto improve",
       "Sets brightness, contrast, highlights, shadows, whites and blacks from each photo itself. One undo step.",
       ToolKind::changes_library},
      {"crop_straighten", "Crop and straighten",
       "Crops a photo to a rectangle given as fractions and turns it to straighten it. One undo step.",
       ToolKind::changes_library},
      {"export_photos", "Export photos",
       "Exports developed photos as JPEG, PNG, TIFF, WebP or HEIC, optionally smaller. The user chooses the folder; "
       "files are never overwritten.",
       ToolKind::exports},
  };
  const auto tools = photo_app::ai::tool_catalogue();
  // ASSERT ends the test on a size mismatch, since the loop would otherwise index past the end of
  // expected when the catalogue is longer.
  ASSERT_EQ(tools.size(), std::size(expected));
  for (std::size_t i = 0; i < tools.size(); ++i) {
    // Adds the tool's name to a failure message, which would otherwise show only the differing
    // values.
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(tools[i].name, expected[i].name);
    EXPECT_EQ(tools[i].title, expected[i].title);
    EXPECT_EQ(tools[i].description, expected[i].description);
    EXPECT_EQ(tools[i].kind, expected[i].kind);
    // Checks the numbers behind the enumerators, which comparing kinds cannot do: positions 0 to 3
    // are 0, positions 4 to 8 are 1, and position 9 is 3. Renumbering ToolKind would fail here
    // alone.
    EXPECT_EQ(static_cast<std::uint64_t>(tools[i].kind), std::uint64_t{i < 4 ? 0u : i < 9 ? 1u : 3u});
  }
}

// Builds each schema through the function pointer in its entry, so an entry wired to the wrong
// argument record shows up as a difference from the stored text.
TEST(ToolCatalogue, SchemaDocumentsByteForByte) {
  json::Object all;
  for (const auto& tool : photo_app::ai::tool_catalogue()) all.set(tool.name, tool.input_schema());
  EXPECT_EQ(json::to_pretty(all).value(), read_golden("input_schemas.json"));
}

TEST(ToolCatalogue, LookUpIsExactBytes) {
  // Compares addresses, which proves that the lookup returns the table's own entry; "adjust" is
  // the seventh, at index 6.
  EXPECT_EQ(photo_app::ai::find_tool("adjust"), &photo_app::ai::tool_catalogue()[6]);
  // Near misses, each wrong in one way: letter case, only the start of a name, a trailing space,
  // no text at all, and a trailing newline.
  for (const char* other : {"Adjust", "App_status", "search", "adjust ", "", "export_photos\n"})
    EXPECT_EQ(photo_app::ai::find_tool(other), nullptr) << other;
}

}  // namespace
