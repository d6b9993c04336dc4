/*
 * Checks the rules of smart albums as JSON text, then albums of both kinds, the folder and keyword
 * lists and the map query. A rule is followed along its whole path: save_smart_rules stores it
 * with the album, query_photos applies it, and shown() returns the ids that come out. Texts that
 * cannot be read as rules are expected to act as the default rules and not as errors, both in the
 * reader and in a loaded album.
 */
#include "photo_app/library/albums.h"

#include "photo_app/library/lists.h"
#include "photo_app/library/query.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

using testing::count;
using testing::exec;
using testing::scalar;

// Compared character by character with what rules_to_json writes, so the order of the keys and the
// spelled-out nulls are part of the check.
constexpr const char* kDefaultRules =
    R"({"min_rating":0,"flag":null,"label":null,"keyword":"","camera":"","edited":null,"days":null})";

TEST(Rules, TextsThatReadAsTheDefaults) {
  // A bad part gives the defaults and never an error: values of the wrong type, days written as
  // -1, 1.5 or 1e2, a key given twice, or no object at all. In {"days":30} x the 30 is good by
  // itself, but the text after the brace discards it.
  for (const char* text : {"{}", " {} ", R"({"flag":"maybe"})", R"({"keyword":null})", R"({"days":-1})",
                           R"({"days":1.5})", R"({"days":1e2})", R"({"min_rating":300})", R"({"label":"red","label":"blue"})",
                           R"({"days":30} x)", "", "[]", "null", R"({"flag":{"picked":null,"rejected":null}})",
                           R"({"flag":{"picked":1}})", R"({"edited":1})", R"({"camera":5})", "{"})
    EXPECT_EQ(rules_from_json(text), Rules{}) << text;
}

TEST(Rules, ReadingAndWriting) {
  // The unknown key "colour" must be skipped along with its nested array, and the flag is given in
  // its longer form, an object with a null inside.
  Rules r = rules_from_json(R"( {"flag":{"picked":null},"label":"none","min_rating":7,"colour":[1,{"a":2}],"days":30,
                                  "edited":false,"keyword":"Sea \"x\"","camera":"X100"} )");
  EXPECT_EQ(r.flag, FlagRule::picked);
  EXPECT_EQ(r.label, LabelRule::none);
  EXPECT_EQ(r.min_rating, 7);
  EXPECT_EQ(r.days, 30u);
  EXPECT_EQ(r.edited, false);
  EXPECT_EQ(r.keyword, "Sea \"x\"");
  // The output is not the input again: keys come in a fixed order, the flag in its short form, and
  // the unknown key is gone. Reading it back must still give equal rules.
  EXPECT_EQ(rules_to_json(r),
            R"({"min_rating":7,"flag":"picked","label":"none","keyword":"Sea \"x\"","camera":"X100","edited":false,"days":30})");
  EXPECT_EQ(rules_from_json(rules_to_json(r)), r);
  EXPECT_EQ(rules_to_json(Rules{}), kDefaultRules);
  // The largest value of 32 unsigned bits has to survive without wrapping or falling back to the
  // default.
  EXPECT_EQ(rules_from_json(R"({"days":4294967295})").days, 4294967295u);
}

class AlbumTest : public testing::LibraryTest {
 protected:
  // Sorting by name makes the order predictable, a.jpg before b.jpg, so the tests can compare
  // whole lists.
  std::vector<std::int64_t> shown(std::int64_t album) {
    auto list = query_photos(catalog, Source{Source::Album{album}}, {}, SortOrder::name);
    EXPECT_TRUE(list.ok());
    std::vector<std::int64_t> out;
    for (auto& e : *list) out.push_back(e.id);
    return out;
  }
};

TEST_F(AlbumTest, PlainAlbums) {
  auto a = add(photo("/p/a.jpg"));
  auto b = add(photo("/p/b.jpg"));
  auto album = create_album(catalog, "  Trip  ", false, {a});
  ASSERT_TRUE(album.ok());
  auto loaded = load_album(catalog, *album);
  ASSERT_TRUE(loaded.ok() && *loaded);
  EXPECT_EQ((*loaded)->name, "Trip");
  EXPECT_FALSE((*loaded)->smart);
  // The result counts new links: a has been in the album since its creation and b counts once
  // although named twice, which gives 1.
  EXPECT_EQ(*add_to_album(catalog, *album, {b, b, a}), 1u);
  EXPECT_EQ(*add_to_album(catalog, *album, {}), 0u);
  EXPECT_EQ(shown(*album), (std::vector<std::int64_t>{a, b}));
  EXPECT_EQ(*count_photos(catalog, Source{Source::Album{*album}}), 2u);
  EXPECT_FALSE(add_to_album(catalog, *album, {999}).ok()) << "foreign keys are enforced";
  EXPECT_EQ(*load_album(catalog, 999), std::nullopt);

  std::string long_name;
  // Each letter takes two bytes in UTF-8, so the name is 250 characters in 500 bytes. SQLite's
  // length() counts characters: a cut at 200 bytes would show up as 100.
  for (int i = 0; i < 250; ++i) long_name += "ő";
  auto named = create_album(catalog, long_name, false, {});
  EXPECT_EQ(count(db(), "SELECT length(name) FROM collections WHERE id = " + std::to_string(*named)), 200);
}

TEST_F(AlbumTest, SmartAlbums) {
  auto a = add("/p/a.jpg", [](NewPhoto& p) {
    p.meta.rating = 5;
    p.camera = "Fujifilm X100V";
    p.meta.keywords = {"Seaside"};
  });
  auto b = add("/p/b.jpg", [](NewPhoto& p) {
    p.meta.rating = 1;
    p.taken = "2001-01-01T00:00:00";
  });
  auto smart = create_album(catalog, "Best", true, {a, b});
  ASSERT_TRUE(smart.ok());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM collection_photos"), 0) << "a smart album holds no photos";
  EXPECT_EQ(scalar(db(), "SELECT rules FROM collections"), "{}");
  EXPECT_EQ(shown(*smart), (std::vector<std::int64_t>{a, b})) << "no rules: every photo";

  // Each case changes one rule from the defaults. A minimum rating of 9 still finds a, which has
  // 5; a blank keyword filters nothing; " sea " is trimmed and found inside "Seaside" without
  // regard to case. The huge number of days reaches back past 2001 and finds b, but not a, which
  // is given no date here; 30 days finds neither.
  struct Case {
    std::function<void(Rules&)> rule;
    std::vector<std::int64_t> expected;
  } cases[] = {
      {[](Rules& r) { r.min_rating = 9; }, {a}},
      {[](Rules& r) { r.keyword = "   "; }, {a, b}},
      {[](Rules& r) { r.keyword = " sea "; }, {a}},
      {[](Rules& r) { r.camera = "x100"; }, {a}},
      {[](Rules& r) { r.flag = FlagRule::none; }, {a, b}},
      {[](Rules& r) { r.label = LabelRule::red; }, {}},
      {[](Rules& r) { r.edited = false; }, {a, b}},
      {[](Rules& r) { r.days = 100000000; }, {b}},
      {[](Rules& r) { r.days = 30; }, {}},
  };
  for (auto& c : cases) {
    Rules rules;
    c.rule(rules);
    ASSERT_TRUE(save_smart_rules(catalog, *smart, rules).ok());
    EXPECT_EQ(shown(*smart), c.expected) << rules_to_json(rules);
  }
  EXPECT_TRUE(save_smart_rules(catalog, 999, Rules{}).ok()) << "an unknown id changes nothing";

  // Rules stored in a form no text reader takes are the default rules.
  exec(db(), "UPDATE collections SET rules = x'7b7d' WHERE id = " + std::to_string(*smart));
  // The blob's two bytes spell {}, but its storage class is not text, so a strict text read would
  // refuse it. Loading must succeed all the same.
  auto loaded = load_album(catalog, *smart);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  ASSERT_TRUE(*loaded);
  EXPECT_EQ(rules_to_json((*loaded)->rules), rules_to_json(Rules{}));
  EXPECT_EQ(shown(*smart), (std::vector<std::int64_t>{a, b}));
}

TEST_F(AlbumTest, AlbumsAreListedByNameWithoutCase) {
  // Created out of order on purpose. Without case the two alphas tie, and the expected order puts
  // the first created, "Alpha", ahead; the smart album is not listed apart.
  auto b = create_album(catalog, "beta", false, {});
  auto a2 = create_album(catalog, "Alpha", true, {});
  auto a1 = create_album(catalog, "alpha", false, {});
  auto list = list_albums(catalog);
  ASSERT_TRUE(list.ok());
  std::vector<std::int64_t> order;
  for (auto& album : *list) order.push_back(album.id);
  EXPECT_EQ(order, (std::vector<std::int64_t>{*a2, *a1, *b}));
}

TEST_F(AlbumTest, FolderAndKeywordLists) {
  // "Sun" and "sun" are one keyword. Three photos carry it, but the one in /home/holiday is marked
  // as removed below, so the count is 2.
  add("/trips/Holiday/a.jpg", [](NewPhoto& p) { p.meta.keywords = {"sun", "sea"}; });
  add("/trips/Holiday/b.jpg", [](NewPhoto& p) { p.meta.keywords = {"Sun"}; });
  auto gone = add("/home/holiday/c.jpg", [](NewPhoto& p) { p.meta.keywords = {"sun", "only-removed"}; });
  add("/home/holiday/d.jpg", [](NewPhoto&) {});
  add("/x/Zoo/e.jpg", [](NewPhoto&) {});
  // The sole photo of its folder: once it is removed, the folder must vanish from the list and not
  // stay with a count of 0.
  auto zoo_only = add("/y/Zoo2/f.jpg", [](NewPhoto&) {});
  ASSERT_TRUE(set_removed(catalog, {gone, zoo_only}, true).ok());

  auto folders = list_folders(catalog);
  ASSERT_TRUE(folders.ok());
  std::vector<std::pair<std::string, std::uint32_t>> got;
  for (auto& f : *folders) got.emplace_back(f.path, f.count);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint32_t>>{
                     {"/home/holiday", 1}, {"/trips/Holiday", 2}, {"/x/Zoo", 1}}));

  auto keywords = keyword_counts(catalog);
  ASSERT_TRUE(keywords.ok());
  std::vector<std::pair<std::string, std::uint32_t>> kw;
  for (auto& k : *keywords) kw.emplace_back(k.name, k.count);
  EXPECT_EQ(kw, (std::vector<std::pair<std::string, std::uint32_t>>{{"sea", 1}, {"sun", 2}}));
}

TEST_F(AlbumTest, MapPoints) {
  auto a = add("/p/a.jpg", [](NewPhoto& p) { p.position = Position{0, 0}; });
  auto b = add("/p/b.jpg", [](NewPhoto&) {});
  // Latitude 47 is written without a decimal point and must still come back as 47.0.
  exec(db(), "UPDATE photos SET lat = 47, lon = 19.05 WHERE id = " + std::to_string(a));
  // Half a position is no point on the map, so this row must not appear.
  exec(db(), "UPDATE photos SET lat = 1 WHERE id = " + std::to_string(b));
  auto rows = db().prepare(kMapQuery);
  ASSERT_TRUE(rows.ok());
  auto first = next_map_point(*rows);
  ASSERT_TRUE(first.ok() && *first);
  EXPECT_EQ((*first)->id, a);
  EXPECT_EQ((*first)->lat, 47.0);
  EXPECT_EQ((*first)->lon, 19.05);
  // A second call that finds the end shows that the row with just a latitude was left out.
  auto end = next_map_point(*rows);
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(*end);
}

}  // namespace
}  // namespace photo_app::library
