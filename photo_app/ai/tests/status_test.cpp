// app_status, get_photo and select_photos.

#include <gtest/gtest.h>

#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::ai::testing {
namespace {

class StatusTest : public AiTest {};

TEST_F(StatusTest, TheLibraryItsCountsAndWhatTheUserLooksAt) {
  // The view state is written directly, without select_photos, so this test covers only how
  // app_status reads it.
  lib().selected = {id(kHarbour), id(kCity)};
  lib().current = id(kCity);
  editor->workspace = editor::Workspace::Edit;
  ToolOutput out = output("app_status");
  EXPECT_EQ(out.text, "Library \"Trip\" with 12 photos; 12 shown, 2 selected, in edit.");
  // The counts follow from the trip library: kSunset and kBrighter carry the pick flag, which
  // gives picked 2, and kBrighter and kDaylight have changed settings, which gives edited 2. The
  // string also fixes the order of the fields.
  EXPECT_EQ(compact(*out.data), "{\"library\":\"Trip\",\"photos\":12,\"picked\":2,\"edited\":2,\"showing\":12,"
                                "\"selected\":[" +
                                    std::to_string(id(kHarbour)) + "," + std::to_string(id(kCity)) +
                                    "],\"active\":" + std::to_string(id(kCity)) + ",\"workspace\":\"edit\"}");

  // With nothing selected and no current photo, both fields must stay in the answer, as an empty
  // array and as null; the lookups below dereference them.
  lib().selected.clear();
  lib().current.reset();
  editor->workspace = editor::Workspace::Map;
  // An empty array is accepted as no arguments, just like the call without any above and the empty
  // object in the next test.
  out = output("app_status", "[]");
  EXPECT_EQ(out.text, "Library \"Trip\" with 12 photos; 12 shown, 0 selected, in map.");
  EXPECT_EQ(compact(*out.data->find("selected")), "[]");
  EXPECT_TRUE(out.data->find("active")->is_null());
}

TEST_F(StatusTest, TheCountsAreThoseOfTheLastReload) {
  // A filter of the view changes what it shows, not what the library holds.
  lib().filter.min_rating = 4;
  // The new filter takes effect through this reload. Stars of 4 or more leave kSunset (5),
  // kEvening (4) and kLighthouse (5), so showing is 3 while photos stays 12.
  editor::reload_library(lib());
  ToolOutput out = output("app_status", "{}");
  EXPECT_EQ(*out.data->find("photos")->as_u64(), 12u);
  EXPECT_EQ(*out.data->find("showing")->as_u64(), 3u);
}

TEST_F(StatusTest, TheStartScreenIsNoError) {
  editor->library.reset();
  ToolOutput out = output("app_status");
  EXPECT_EQ(out.text, "No library is open; the start screen is showing.");
  EXPECT_FALSE(out.data);
  // Arguments are checked even when no library is open: an unknown field is an error here,
  // although the call without it succeeds.
  EXPECT_EQ(error("app_status", R"({"x": 1})").message, "Invalid arguments: unknown field `x`, there are no fields");
}

TEST_F(StatusTest, EverythingTheCatalogKnowsOfAPhoto) {
  ToolOutput out = output("get_photo", "{\"id\": " + std::to_string(id(kSunset)) + "}");
  EXPECT_EQ(out.text, "IMG_0001.jpg, 96 \u00d7 64 px.");
  // A copy, because the develop field is overwritten below.
  json::Value data = *out.data;
  ASSERT_TRUE(data.find("develop")->is_object());
  EXPECT_EQ(compact(*data.find("develop")->find("crop")), "{\"left\":0.0,\"top\":0.0,\"right\":1.0,\"bottom\":1.0,\"angle\":0.0}");
  // The long develop object is swapped for a short text so that all other fields can be compared
  // as one exact string. The crop has to be checked before this, since it is gone afterwards.
  data.as_object().set("develop", json::Value("…"));
  const std::string folder = (dir.path() / "photos").string();
  // The size is read from the disk because it depends on the JPEG encoder. The exposure text is
  // put together from four separate catalog values: shutter 1/250, aperture 2.8, ISO 200 and focal
  // length 23.
  EXPECT_EQ(compact(data),
            "{\"id\":" + std::to_string(id(kSunset)) + ",\"file\":\"IMG_0001.jpg\",\"folder\":\"" + folder +
                "\",\"width\":96,\"height\":64,\"bytes\":" + std::to_string(std::filesystem::file_size(dir.path() / "photos" / "IMG_0001.jpg")) +
                ",\"taken\":\"2024-05-01T09:15:00\",\"camera\":\"Fujifilm X-T5\",\"lens\":\"XF23mmF1.4 R LM WR\","
                "\"exposure\":\"1/250 s, f/2.8, ISO 200, 23 mm\",\"gps\":[43.6961,7.2718],\"rating\":5,"
                "\"flag\":\"picked\",\"label\":\"red\",\"title\":\"Sunset at the pier\",\"caption\":\"\","
                "\"keywords\":[\"beach\",\"sunset\"],\"edited\":false,\"develop\":\"…\"}");

  // The array form passes the id by position. kBrighter has no place, so gps must be null rather
  // than left out, and its keyword keeps its capitals and its space.
  out = output("get_photo", "[" + std::to_string(id(kBrighter)) + "]");
  EXPECT_TRUE(out.data->find("gps")->is_null());
  EXPECT_EQ(out.data->find("edited")->as_bool(), true);
  EXPECT_EQ(compact(*out.data->find("keywords")), "[\"Beach Walk\"]");
  EXPECT_EQ(*out.data->find("develop")->find("exposure")->as_f64(), 1.0);
}

TEST_F(StatusTest, APhotoNotInTheCatalog) {
  EXPECT_EQ(error("get_photo", R"({"id": 999999})"),
            (ToolError{ToolErrorCode::not_found, "No photo has id 999999. Call search_photos."}));
  EXPECT_EQ(error("get_photo", "{}").message, "Invalid arguments: missing field `id`");
  editor->library.reset();
  // Without a library the answer is no_document, not not_found, so callers can tell a closed
  // library from an unknown id.
  EXPECT_EQ(error("get_photo", R"({"id": 1})").code, ToolErrorCode::no_document);
}

TEST_F(StatusTest, SelectingMakesTheFirstCurrentAndKeepsRepeats) {
  // Taken before the first selection, so the comparison at the end covers both calls.
  const auto list_revision = lib().list_revision;
  // kMarket was inserted after kCity, so naming it first shows that the order of the call is kept
  // and not the order of the catalog.
  EXPECT_EQ(output("select_photos", "{\"ids\": " + ids_json({kMarket, kCity}) + "}").text, "Selected.");
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{id(kMarket), id(kCity)}));
  EXPECT_EQ(lib().current, id(kMarket));
  ToolOutput status = output("app_status");
  EXPECT_EQ(compact(*status.data->find("selected")), ids_json({kMarket, kCity}));
  EXPECT_EQ(*status.data->find("active")->as_i64(), id(kMarket));

  output("select_photos", "{\"ids\": " + ids_json({kCity, kCity}) + "}");
  EXPECT_EQ(lib().selected, (std::vector<std::int64_t>{id(kCity), id(kCity)}));
  EXPECT_EQ(lib().list_revision, list_revision) << "the list is not queried again";
  // Selecting is not an edit, so it must leave no row in the history table.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM history"), 0);
}

TEST_F(StatusTest, ASelectionThatFailsChangesNothing) {
  // Sets a known selection first; the last line checks that none of the four failing calls below
  // touched it.
  output("select_photos", "{\"ids\": " + ids_json({kPier}) + "}");
  // An empty list is refused even though kPier is selected at this point; it does not fall back on
  // the selection.
  EXPECT_EQ(error("select_photos", R"({"ids": []})").message,
            "No photos named and none selected. Pass ids from search_photos.");
  // One known and one unknown id: the whole call fails, and the known photo is not selected on its
  // own.
  EXPECT_EQ(error("select_photos", "{\"ids\": [" + std::to_string(id(kSunset)) + ", 999999]}").code,
            ToolErrorCode::not_found);
  EXPECT_EQ(error("select_photos", "{}").message, "Invalid arguments: missing field `ids`");
  // An explicit null gets a different message from a field that is absent.
  EXPECT_EQ(error("select_photos", R"({"ids": null})").message,
            "Invalid arguments: invalid type: null, expected a sequence");
  EXPECT_EQ(lib().selected, std::vector<std::int64_t>{id(kPier)});
}

TEST_F(StatusTest, APhotoTheViewDoesNotShowIsSelectedToo) {
  lib().filter.min_rating = 5;
  editor::reload_library(lib());
  // Only kSunset and kLighthouse have 5 stars. kCity has none, so the call below names a photo
  // that the filter hides.
  ASSERT_EQ(lib().entries.size(), 2u);
  output("select_photos", "{\"ids\": " + ids_json({kCity}) + "}");
  EXPECT_EQ(lib().current, id(kCity));
  // Selecting a hidden photo neither widens the filter nor adds the photo to the list, so showing
  // is still 2.
  EXPECT_EQ(*output("app_status").data->find("showing")->as_u64(), 2u);
}

}  // namespace
}  // namespace photo_app::ai::testing
