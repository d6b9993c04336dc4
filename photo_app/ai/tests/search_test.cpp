// search_photos over the Trip library: conditions, order, limits, dates and
// the exact hits.

#include <gtest/gtest.h>

#include <set>

#include "photo_app/ai/search_tool.h"
#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/editor/tick.h"

namespace photo_app::ai::testing {
namespace {

// Searches the twelve photos of the Trip library through search_photos and compares the ids found,
// mostly in answer order, with the photos named in each test. found runs the call and checks its
// count text on the way, of turns photo names into ids in the order given, and set_of drops the
// order where only membership matters. Cases the library cannot supply, such as more photos than
// the limit or damaged dates, go straight to collect_search_hits with entries built by hand.
class SearchTest : public AiTest {
 protected:
  // The ids found, in answer order.
  std::vector<std::int64_t> found(std::string_view args) {
    ToolOutput out = output("search_photos", args);
    std::vector<std::int64_t> ids;
    // Without data there is no photo list to read, so the ids stay empty and the comparison in the
    // calling test fails in place of a crash here.
    if (!out.data) return ids;
    for (const json::Value& hit : out.data->find("photos")->as_array()) ids.push_back(*hit.find("id")->as_i64());
    EXPECT_EQ(out.text, std::to_string(ids.size()) + " photos found.");
    return ids;
  }
  std::vector<std::int64_t> of(std::initializer_list<TripPhoto> photos) {
    std::vector<std::int64_t> ids;
    for (TripPhoto p : photos) ids.push_back(id(p));
    return ids;
  }
  std::set<std::int64_t> set_of(const std::vector<std::int64_t>& ids) { return {ids.begin(), ids.end()}; }
};

TEST_F(SearchTest, EverythingNewestFirstWithTheHitsKeysInOrder) {
  // The missing-file check of the window marks the photo whose file is gone.
  editor::apply_missing_files(*editor, lib().catalog.package, {id(kGone)});
  ToolOutput out = output("search_photos");
  EXPECT_EQ(out.text, "12 photos found.");
  // Newest first by the time taken; kUndated has no date and comes last.
  EXPECT_EQ(found("{}"), of({kLast, kLighthouse, kGone, kDaylight, kBrighter, kPier, kHarbour, kEvening, kSunset,
                             kCity, kMarket, kUndated}));
  const json::Array& hits = out.data->find("photos")->as_array();
  EXPECT_EQ(out.data->as_object().size(), 1u);
  // The whole text is compared, so the order of the keys is fixed along with the values.
  EXPECT_EQ(compact(hits[0]), "{\"id\":" + std::to_string(id(kLast)) +
                                  ",\"file\":\"IMG_0012.jpg\",\"copy\":\"\",\"rating\":0,\"flag\":\"none\",\"label\":"
                                  "\"yellow\",\"taken\":\"2024-07-02T10:00:00\",\"edited\":false,\"missing\":false}");
  EXPECT_EQ(compact(hits[2]), "{\"id\":" + std::to_string(id(kGone)) +
                                  ",\"file\":\"IMG_0010.jpg\",\"copy\":\"\",\"rating\":0,\"flag\":\"none\",\"label\":"
                                  "\"none\",\"taken\":\"2024-06-04T10:00:00\",\"edited\":false,\"missing\":true}");
  EXPECT_EQ(compact(hits[4]), "{\"id\":" + std::to_string(id(kBrighter)) +
                                  ",\"file\":\"IMG_0008.jpg\",\"copy\":\"\",\"rating\":2,\"flag\":\"picked\",\"label\":"
                                  "\"none\",\"taken\":\"2024-06-02T10:00:00\",\"edited\":true,\"missing\":false}");
}

TEST_F(SearchTest, LimitsCountHits) {
  // A limit of 0 is raised to 1 and gives the newest photo, while the -1 at the end of this test
  // is refused.
  EXPECT_EQ(found(R"({"limit": 0})"), of({kLast}));
  EXPECT_EQ(found(R"({"limit": 2})"), of({kLast, kLighthouse}));
  EXPECT_EQ(found(R"({"limit": 1000})").size(), 12u);
  // The date and edited conditions pass over photos the limit would have reached.
  EXPECT_EQ(found(R"({"limit": 2, "edited": false, "taken_before": "2024-06-03"})"), of({kPier, kHarbour}));

  // Twelve photos cannot reach the upper limit, so 600 entries are made up, of which 500 come
  // back.
  std::vector<library::PhotoEntry> entries(600);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].id = static_cast<std::int64_t>(i + 1);
  EXPECT_EQ(collect_search_hits(entries, std::nullopt, std::nullopt, std::nullopt, kMaxSearchLimit).size(), 500u);
  EXPECT_EQ(error("search_photos", R"({"limit": -1})").code, ToolErrorCode::invalid_arguments);
}

TEST_F(SearchTest, StarsFlagsAndLabels) {
  // A rating above the scale still finds the best photos instead of none: 9 gives kSunset and
  // kLighthouse.
  EXPECT_EQ(set_of(found(R"({"min_rating": 9})")), set_of(of({kSunset, kLighthouse})));
  EXPECT_EQ(found(R"({"min_rating": 0})").size(), 12u);
  EXPECT_EQ(found(R"({"flag": "picked"})"), of({kBrighter, kSunset}));
  EXPECT_EQ(found(R"({"flag": "rejected"})"), of({kHarbour}));
  // Photos without a flag count as not rejected: twelve less kHarbour makes eleven.
  EXPECT_EQ(found(R"({"flag": "not_rejected"})").size(), 11u);
  // The words differ from those of parse_tag_flag: "none" is refused here, and " picked" fails
  // because nothing is trimmed.
  for (const char* flag : {"Picked", "none", " picked", ""})
    EXPECT_EQ(error("search_photos", std::string("{\"flag\": \"") + flag + "\"}"),
              (ToolError{ToolErrorCode::invalid_arguments, "flag is picked, rejected or not_rejected."}))
        << flag;
  // As a search condition, "none" means any label, not photos without one, so it finds the same as
  // an empty call.
  EXPECT_EQ(found(R"({"label": "none"})"), found("{}"));
  EXPECT_EQ(found(R"({"label": " Red "})"), of({kSunset}));
  EXPECT_EQ(found(R"({"label": "purple", "min_rating": 5})"), of({kLighthouse}));
  EXPECT_EQ(error("search_photos", R"({"label": ""})").message, "label is red, yellow, green, blue, purple or none.");
}

TEST_F(SearchTest, EditedAndUneditedSplitTheLibrary) {
  const auto edited = found(R"({"edited": true})");
  const auto unedited = found(R"({"edited": false})");
  EXPECT_EQ(edited, of({kDaylight, kBrighter}));
  // The sum of the sizes together with the union below shows that each photo is in exactly one of
  // the two lists.
  EXPECT_EQ(edited.size() + unedited.size(), 12u);
  std::set<std::int64_t> all = set_of(edited);
  all.insert(unedited.begin(), unedited.end());
  EXPECT_EQ(all, set_of(found("{}")));
}

TEST_F(SearchTest, DatesCompareOnTheTakenText) {
  // Every time of the day of the date passes both ways; no date passes neither.
  EXPECT_EQ(found(R"({"taken_after": "2024-05-01", "taken_before": "2024-05-01"})"), of({kEvening, kSunset}));
  // kUndated is absent although an empty text would sort before any date.
  EXPECT_EQ(found(R"({"taken_before": "2024-04-30"})"), of({kCity, kMarket}));
  EXPECT_EQ(found(R"({"taken_after": "2024-07-01"})"), of({kLast, kLighthouse}));
  // As text, "2024-13" sorts after "2024-07" because '1' is greater than '0', so the impossible
  // month lies behind the newest photo and nothing is found.
  EXPECT_EQ(found(R"({"taken_after": "2024-13-45"})"), of({})) << "dates are compared, not checked";
  EXPECT_EQ(error("search_photos", R"({"taken_after": "2024-5-1"})").message, "Dates are written YYYY-MM-DD.");
  EXPECT_EQ(error("search_photos", R"({"taken_before": "2024-05-01T10"})").message, "Dates are written YYYY-MM-DD.");

  // A taken text whose tenth byte splits a character, and one too short.
  std::vector<library::PhotoEntry> entries(3);
  entries[0].taken = "2024-05-0\xc3\xa9";
  entries[1].taken = "2024-05";
  entries[2].taken = "2024-05-01";
  // Only the third entry counts. The first has nine plain bytes and then a two-byte character, so
  // its first ten bytes end inside that character; the second has just seven bytes and would pass
  // a plain text comparison.
  EXPECT_EQ(collect_search_hits(entries, std::nullopt, std::nullopt, std::string("2024-12-31"), 10).size(), 1u);
}

TEST_F(SearchTest, WordsMustAllMatchAndMatchThemselves) {
  // Each word may match in a different field, but both have to match.
  EXPECT_EQ(found(R"({"query": "sunset pier"})"), of({kSunset})) << "title and keyword";
  EXPECT_EQ(found(R"({"query": "CANON market"})"), of({kMarket}));
  // The percent sign stands for itself and is no wildcard as in SQL LIKE: "50%" finds one photo,
  // while "0%" finds both the 100% and the 50% one.
  EXPECT_EQ(found(R"({"query": "50%"})"), of({kMarket}));
  EXPECT_EQ(found(R"({"query": "100%"})"), of({kPier}));
  EXPECT_EQ(found(R"({"query": "0%"})"), of({kPier, kMarket}));
  // A query of spaces holds no words and so sets no condition.
  EXPECT_EQ(found(R"({"query": "  "})").size(), 12u);
}

TEST_F(SearchTest, AKeywordIsTheSource) {
  // A keyword is compared as a whole, ignoring case: "BEACH" does not bring in kBrighter with
  // "beach walk", and "bea" finds nothing.
  EXPECT_EQ(found(R"({"keyword": "BEACH"})"), of({kGone, kPier, kEvening, kSunset}));
  EXPECT_EQ(found(R"({"keyword": "beach walk"})"), of({kBrighter}));
  // The query narrows what the keyword found: kPier drops out of the four.
  EXPECT_EQ(found(R"({"keyword": "beach", "query": "IMG"})"), of({kGone, kEvening, kSunset}));
  EXPECT_EQ(found(R"({"keyword": "bea"})"), of({}));
}

TEST_F(SearchTest, NoLibrary) {
  editor->library.reset();
  EXPECT_EQ(error("search_photos", "{}"),
            (ToolError{ToolErrorCode::no_document,
                       "No library is open. Ask the user to open the app's library or import photos."}));
}

}  // namespace
}  // namespace photo_app::ai::testing
