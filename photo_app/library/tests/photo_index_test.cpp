/*
 * Checks the in-memory photo index against the SQL statements it stands in for. The fixture fills
 * one catalog through the `catalog` connection, opens it again as `indexed`, and expect_same puts
 * the same questions to both. The tests then change the data by different routes: the window's own
 * connection, other connections and threads, rollbacks, and a bare SQLite handle. After a change
 * they compare again, and where it matters they read readings(), which tells following changes
 * apart from a second full reading. The last tests take the parts singly: the prepared index that
 * is read on its own thread, and the ChangeFeed that reports committed changes.
 */
#include "photo_app/library/photo_index.h"

#include "photo_app/library/add_photos.h"
#include "photo_app/library/change_journal.h"
#include "photo_app/library/clock.h"
#include "photo_app/library/open.h"
#include "photo_app/library/save.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace photo_app::library {

// Failures name the entry, not its bytes.
void PrintTo(const PhotoEntry& e, std::ostream* out) {
  *out << "{" << e.id << " " << e.file_name << " taken '" << e.taken << "' rating " << int(e.rating) << " flag "
       << int(e.flag) << " label " << int(e.label) << " edited " << e.edited << " thumb '" << e.thumb << "' copy '"
       << e.copy_name << "'}";
}

namespace {

using testing::exec;

// Keeps the order of the entries, so comparing two results tests the sorting as well as the
// membership.
std::vector<std::int64_t> ids_of(const std::vector<PhotoEntry>& entries) {
  std::vector<std::int64_t> ids;
  for (const PhotoEntry& e : entries) ids.push_back(e.id);
  return ids;
}

// Counts a day as 86400 seconds, so across a clock change the local hour may shift by one. The
// days are widened to 64 bits before the multiplication, which keeps the product out of int range
// trouble.
std::string local_days_ago(int days) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return local_time_string(now - std::int64_t{days} * 86400, 0);
}

// Two connections to one catalog: `catalog` answers every question with the
// catalog's statements, `indexed` from its photo index. Each check asks both
// the same and wants the same answer, and that the index gave it.
class PhotoIndexTest : public testing::LibraryTest {
 protected:
  // The base comes first because it provides the catalog that fill() writes to. The rows are in
  // place before the index is attached, so later tests start from a finished library and see only
  // their own changes as news.
  void SetUp() override {
    LibraryTest::SetUp();
    fill();
    open_indexed();
  }
  // The catalog is moved into its member before the index is attached to it. A failed ASSERT
  // leaves just this helper, but googletest then skips the test body because the failure happened
  // during SetUp.
  void open_indexed() {
    auto c = open_catalog(package(), testing::kQuickOpen);
    ASSERT_TRUE(c.ok());
    indexed = std::move(c).value();
    attach_photo_index(indexed);
    ASSERT_NE(indexed.index, nullptr);
  }

  // A library where the orders tie and the texts fold: photos that differ in
  // letter case only, long names alike in their first bytes, undated ones,
  // a taken text longer than the usual, stored ratings, flags and labels out
  // of range, LIKE's own characters in every searched column, keywords that
  // differ in case from the search, copies, two import runs, removed photos,
  // plain and smart albums of every rule.
  void fill() {
    // Photos name these two rows through p.batch, which alternates between 1 and 2, so the last
    // import is a true subset of the library.
    exec(db(), "INSERT INTO imports (at) VALUES (1), (2)");
    // The fifth and sixth texts agree in their first 28 characters and differ only in that one has
    // a 29th, so an order built on a shortened key has to look further to tell them apart.
    const char* taken[] = {"2024-03-09T17:05:00", "2024-03-09T17:05:00", "", "2023-12-31T23:59:59",
                           "2024-03-09T17:05:00.250+01:00", "2024-03-09T17:05:00.250+01:0", "1999-01-01T00:00:00"};
    // The literal with \xc3\xa9 is split because a hex escape takes every hex digit that follows,
    // and the c of "clair" is one. The b of "ber" in the titles needs the same split.
    const char* names[] = {"a.jpg", "A.jpg", "b.JPG", "B.jpg", "holiday-2024-summer-01.jpg",
                           "Holiday-2024-summer-02.jpg", "\xc3\x9cmlaut.jpg", "\xc3\xa9" "clair.jpg", "50%_off\\x.png",
                           "z.jpg"};
    const char* cameras[] = {"Fujifilm X100V", "Canon EOS R5", "", "fujifilm x100f", "Leica_Q2 100%"};
    const char* titles[] = {"", "A day at the Beach", "sunset \xc3\xbc" "ber Sea", "50% off_sale", "back\\slash"};
    // Empty strings pad the rows to three and are skipped when the photo is built. Cameras, titles
    // and keywords all go by i % 5, so a camera comes with a fixed set of keywords, which the
    // smart albums below rely on.
    const char* keywords[][3] = {{"Beach", "sunset", ""}, {"beach-ball", "", ""}, {"Sea", "50%_off", ""},
                                 {"\xc3\x9cnicode", "Beach", "sea"}, {"", "", ""}};
    // The cycles have different lengths (10 names, 7 times, 5 cameras, 6 ratings, 3 flags), so the
    // values meet in many combinations while each one still repeats often enough to make ties.
    for (int i = 0; i < 40; ++i) {
      add("/p/" + std::string(i % 3 == 0 ? "Holiday" : "holiday") + "/" + std::to_string(i) + "-" + names[i % 10],
          [&](NewPhoto& p) {
            p.taken = i % 9 == 8 ? local_days_ago(i / 2) : taken[i % 7];  // 4, 8, 13 and 17 days ago
            p.camera = cameras[i % 5];
            p.lens = i % 4 == 0 ? "RF24-105mm F4 L" : "";
            p.batch = 1 + i % 2;
            p.meta.title = titles[i % 5];
            p.meta.caption = i % 6 == 0 ? "Caption with _under_ and UPPER" : "";
            p.meta.rating = static_cast<std::uint8_t>(i % 6);
            p.meta.flag = static_cast<Flag>(i % 3 - 1);
            // Without the i % 7 case the label would equal the rating, and label 0 (i % 6 == 0)
            // could never meet flag 0 (i % 3 == 1). With it, i = 34 has both, which gives the
            // "Plain" album a photo to find.
            p.meta.label = static_cast<Label>(i % 7 == 6 ? 0 : i % 6);
            // i = 17 is taken 8 days ago, and its edit puts a photo into "Recent edits", which
            // wants edited photos of the last 10 days. i = 26 is edited too, but its 13 days are
            // too many.
            if (i % 5 == 1 || i == 17) p.meta.settings.exposure = 0.5f;
            for (const char* k : keywords[i % 5])
              if (*k) p.meta.keywords.emplace_back(k);
          });
    }
    // What only another writer stores: ratings, flags and labels out of range.
    exec(db(), "UPDATE photos SET rating = 7 WHERE id = 3");
    exec(db(), "UPDATE photos SET rating = -2 WHERE id = 4");
    exec(db(), "UPDATE photos SET flag = 2 WHERE id = 5");
    exec(db(), "UPDATE photos SET label = -1 WHERE id = 6");
    exec(db(), "UPDATE photos SET label = 6 WHERE id = 7");
    // The 40 photos share the four values 0 to 3, ten photos to each.
    exec(db(), "UPDATE photos SET edited_at = id % 4");
    exec(db(), "UPDATE photos SET copy_of = 1, copy_name = 'Version 2' WHERE id IN (11, 12)");
    // Set after the ratings and flags, and before the albums: photo 13 is also put into "Trip", so
    // a plain album has a member that must not be counted.
    exec(db(), "UPDATE photos SET removed = 1 WHERE id IN (13, 14)");
    exec(db(), "UPDATE photos SET thumb = '0123456789ab' WHERE id % 3 = 0");

    auto plain = create_album(catalog, "Trip", false, {1, 2, 13, 20});
    ASSERT_TRUE(plain.ok());
    // The order of creation matters: later tests take albums[0] as "Trip" and albums[1] as "All".
    albums.push_back(*plain);
    // Makes an empty smart album first and then saves its rules, since saving needs the id. A
    // failed ASSERT in a lambda returns from the lambda only, so fill() would go on with one album
    // fewer.
    auto make_smart = [&](const std::string& name, const Rules& rules) {
      auto id = create_album(catalog, name, true, {});
      ASSERT_TRUE(id.ok());
      ASSERT_TRUE(save_smart_rules(catalog, *id, rules).ok());
      albums.push_back(*id);
    };
    Rules r;
    make_smart("All", r);
    r = {};
    // Lies above the 0 to 5 that the fixture gives and above the 7 stored directly, so the index
    // has to treat a minimum beyond the scale just as the statement does.
    r.min_rating = 9;
    make_smart("Best", r);
    r = {};
    r.flag = FlagRule::none;
    r.label = LabelRule::none;
    make_smart("Plain", r);
    r = {};
    // Tests trimming and case together. Photos with i % 5 of 0 or 3 have both the keyword "Beach"
    // and an X100 camera, so the album is not empty if the spaces are dropped and the case is
    // ignored.
    r.keyword = "  BEACH ";
    r.camera = "x100";
    make_smart("Beach shots", r);
    r = {};
    // The Leica photos have no keywords at all, so the album can only hold photos if a keyword
    // made of spaces sets no condition. The camera text holds _ and %, which LIKE would take as
    // wildcards unless they are escaped.
    r.keyword = "   ";
    r.camera = "_q2 100%";
    make_smart("Leica", r);
    r = {};
    r.edited = true;
    r.days = 10;
    make_smart("Recent edits", r);
    r = {};
    r.edited = false;
    // Reaches back some 273,000 years, far past what a four-digit year can express, so the start
    // of the period is an extreme value for both sides.
    r.days = 100000000;
    make_smart("Unedited", r);
    // Written by SQL because save_smart_rules takes a Rules value and could not store text that is
    // not JSON. Both connections have to handle the unreadable rules in the same way.
    exec(db(), "INSERT INTO collections (name, smart, rules) VALUES ('Broken', 1, 'not json')");
    albums.push_back(db().last_insert_rowid());
  }

  // Built anew on each call, so folders added by a test are covered by its next comparison. The
  // ids 999 and the keyword "nothing" ask for things the fixture does not have, and counting up to
  // MAX(id) also takes in gaps left by deleted folders.
  std::vector<Source> sources() {
    std::vector<Source> out = {{Source::AllPhotos{}}, {Source::LastImport{}}, {Source::Picked{}},
                               {Source::Edited{}},    {Source::Copies{}},     {Source::Album{999}},
                               {Source::Folder{999}}, {Source::Keyword{"nothing"}}};
    for (std::int64_t a : albums) out.push_back({Source::Album{a}});
    auto folders = testing::count(db(), "SELECT MAX(id) FROM folders");
    for (std::int64_t f = 1; f <= folders; ++f) out.push_back({Source::Folder{f}});
    // SQLite by itself folds ASCII letters only, so BEACH and beach are one word to it while
    // \xc3\x9c and \xc3\xbc are two. The index must not fold more than that.
    for (const char* k : {"beach", "BEACH", "Sea", "sea", "50%_off", "\xc3\x9cnicode", "\xc3\xbcnicode"})
      out.push_back({Source::Keyword{k}});
    return out;
  }
  std::vector<Filter> filters() {
    std::vector<Filter> out;
    // Each text aims at a way to differ from LIKE: its wildcards as plain characters, non-ASCII
    // case, words that could match across two columns ("jpgfujifilm"), and a no-break space, which
    // is not ASCII white space. Two searches have 17 words. In the second, the last one is the one
    // that matches nothing, so the answer shows whether a 17th word still counts.
    for (const char* words : {"", "a", "A", "beach", "BEACH sunset", "50%", "_", "\\", "%_", "\xc3\xbc",
                              "\xc3\x9c", "x100", "jpg holiday", "sea", "a b c d e f g h i j k l m n o p q",
                              "nothing-matches", " \t\n ", "a b c d e f g h i j k l m n o p nothing-matches",
                              "jpgfujifilm", "r5 rf24", "100%", "ll", "ol", "\\x.png", "_o", "%_off",
                              "ber\xc2\xa0sea", "clair caption", "\xc3\xa9", "\xc3\x89", "jpg.", "y-2024-s"}) {
      Filter f;
      f.search = words;
      out.push_back(f);
    }
    Filter f;
    f.min_rating = 3;
    out.push_back(f);
    f = {};
    f.flag = FlagFilter::picked;
    out.push_back(f);
    f.flag = FlagFilter::rejected;
    out.push_back(f);
    // f is not reset here, but the new flag replaces the old one, so this filter joins
    // not_rejected with a label.
    f.flag = FlagFilter::not_rejected;
    f.label = 2;
    out.push_back(f);
    f = {};
    f.edited_only = true;
    f.search = "jpg";
    f.label = 0;
    out.push_back(f);
    return out;
  }

  // The index answered, and as the statements do.
  void expect_same(const std::string& when) {
    SCOPED_TRACE(when);
    // Without a ready index the queries on `indexed` would fall back to the statements, and the
    // comparison would pass while testing nothing.
    ASSERT_NE(ready_photo_index(indexed), nullptr) << "the index declined";
    for (const Source& source : sources()) {
      for (const Filter& filter : filters()) {
        for (int sort = 0; sort < kSortOrderCount; ++sort) {
          auto want = query_photos(catalog, source, filter, static_cast<SortOrder>(sort));
          auto got = query_photos(indexed, source, filter, static_cast<SortOrder>(sort));
          // Failing counts as an answer: a source the statement cannot serve must fail through the
          // index too. There are no rows to compare then, so the loop moves on.
          ASSERT_EQ(want.ok(), got.ok());
          if (!want) continue;
          // The ids go first because a wrong order is easiest to read in a short list. The full
          // entries after it catch a right photo with stale fields.
          ASSERT_EQ(ids_of(*got), ids_of(*want))
              << "source " << source.number() << " search '" << filter.search << "' sort " << sort;
          ASSERT_EQ(*got, *want);
          // The ids have a query of their own, so they are compared separately and not derived
          // from the entries above.
          auto want_ids = query_photo_ids(catalog, source, filter, static_cast<SortOrder>(sort));
          auto got_ids = query_photo_ids(indexed, source, filter, static_cast<SortOrder>(sort));
          ASSERT_TRUE(want_ids.ok() && got_ids.ok());
          ASSERT_EQ(*got_ids, *want_ids);
        }
      }
      auto want = count_photos(catalog, source);
      auto got = count_photos(indexed, source);
      ASSERT_EQ(want.ok(), got.ok());
      if (want) EXPECT_EQ(*got, *want) << "count of source " << source.number();
    }
    // The built-in sources are also counted together by one call, apart from the count_photos
    // calls in the loop.
    EXPECT_EQ(count_builtin_sources(indexed), count_builtin_sources(catalog));
    auto want_albums = list_albums(catalog);
    auto got_albums = list_albums(indexed);
    ASSERT_TRUE(want_albums.ok() && got_albums.ok());
    // count_albums fills the counts into the list it is given, so each connection works on its own
    // list.
    ASSERT_TRUE(count_albums(catalog, *want_albums).ok());
    ASSERT_TRUE(count_albums(indexed, *got_albums).ok());
    ASSERT_EQ(got_albums->size(), want_albums->size());
    // EXPECT lets the loop run on, so one failure report names every album whose count differs.
    for (std::size_t i = 0; i < want_albums->size(); ++i)
      EXPECT_EQ((*got_albums)[i].count, (*want_albums)[i].count) << (*want_albums)[i].name;
    auto want_folders = list_folders(catalog);
    auto got_folders = list_folders(indexed);
    ASSERT_TRUE(want_folders.ok() && got_folders.ok());
    ASSERT_EQ(got_folders->size(), want_folders->size());
    // Compared position by position, so a folder or keyword in the wrong place fails even when its
    // count is right.
    for (std::size_t i = 0; i < want_folders->size(); ++i) {
      EXPECT_EQ((*got_folders)[i].id, (*want_folders)[i].id);
      EXPECT_EQ((*got_folders)[i].name, (*want_folders)[i].name);
      EXPECT_EQ((*got_folders)[i].count, (*want_folders)[i].count);
    }
    auto want_keywords = keyword_counts(catalog);
    auto got_keywords = keyword_counts(indexed);
    ASSERT_TRUE(want_keywords.ok() && got_keywords.ok());
    ASSERT_EQ(got_keywords->size(), want_keywords->size());
    for (std::size_t i = 0; i < want_keywords->size(); ++i) {
      EXPECT_EQ((*got_keywords)[i].name, (*want_keywords)[i].name);
      EXPECT_EQ((*got_keywords)[i].count, (*want_keywords)[i].count);
    }
  }

  std::vector<std::int64_t> albums;
  // Belongs to the derived class, so it is destroyed before the members of the base.
  Catalog indexed;
};

TEST_F(PhotoIndexTest, AnswersAsTheStatementsDo) {
  expect_same("as read");
  // The smart albums hold what the fixture meant them to.
  auto counted = list_albums(indexed);
  ASSERT_TRUE(counted.ok());
  ASSERT_TRUE(count_albums(indexed, *counted).ok());
  // expect_same would also pass if both sides found nothing. These limits make sure that the rules
  // select photos at all.
  for (const Album& a : *counted) {
    if (a.name == "Trip") EXPECT_EQ(a.count, 3u) << "the removed member is not shown";
    if (a.name == "Beach shots") EXPECT_GT(a.count, 0u);
    if (a.name == "Leica") EXPECT_GT(a.count, 0u);
    if (a.name == "Recent edits") EXPECT_GT(a.count, 0u);
  }
}

// Changes come in turn from the indexed connection, another connection on this thread, and one on
// a job's thread. The count of readings at the end covers all of them: the first full reading has
// to be the only one.
TEST_F(PhotoIndexTest, FollowsWhatEveryConnectionCommits) {
  // The window's own edits.
  PhotoMeta meta = *load_photo_meta(indexed, 2);
  // The edit touches a column that is sorted by, one that is searched, the keyword links, and the
  // edited state, so each of them has to be refreshed in the index.
  meta.rating = 5;
  meta.title = "Sunset at the BEACH";
  meta.keywords = {"Harbour", "beach"};
  meta.settings.exposure = 1.0f;
  ASSERT_TRUE(save_photo_meta(indexed, 2, meta).ok());
  expect_same("after an edit of its own");
  // Photo 1 is a member of "Trip" and the one that copies 11 and 12 point to, so its removal
  // reaches more than the plain list. Photo 3 comes back below, and the next comparison covers
  // that.
  ASSERT_TRUE(set_removed(indexed, {1, 3}, true).ok());
  expect_same("after a removal");
  ASSERT_TRUE(set_removed(indexed, {3}, false).ok());

  // Another connection of this process: an edit, a new photo with new
  // keywords, a renamed keyword, a deleted photo and its links.
  PhotoMeta other = *load_photo_meta(catalog, 5);
  other.label = Label::Purple;
  other.keywords = {"Zebra"};
  ASSERT_TRUE(save_photo_meta(catalog, 5, other).ok());
  add("/p/new/c.jpg", [](NewPhoto& p) {
    p.taken = "2024-03-09T17:05:00";
    p.meta.keywords = {"Brand new", "sea"};
  });
  exec(db(), "UPDATE keywords SET name = 'Ocean' WHERE name = 'Sea'");
  // A folder renamed takes another place among the folders.
  exec(db(), "UPDATE folders SET name = 'aardvark' WHERE id = (SELECT MAX(id) FROM folders)");
  exec(db(), "DELETE FROM photos WHERE id = 8");
  exec(db(), "INSERT INTO collection_photos (collection, photo) VALUES (" + std::to_string(albums[0]) + ", 4)");
  // Rewrites the rules of "All" as stored text: an album that held everything now asks for a
  // rating of 2 or more, though no photo changed.
  exec(db(), "UPDATE collections SET rules = '{\"min_rating\":2}' WHERE id = " + std::to_string(albums[1]));
  expect_same("after other connections' commits");

  // From a job's thread.
  std::thread job([&] {
    // The connection is opened inside the thread and closes with it. An ASSERT that fails here
    // ends only this lambda, and the failure still counts against the test.
    auto c = open_catalog(package(), testing::kQuickOpen);
    ASSERT_TRUE(c.ok());
    for (int i = 0; i < 30; ++i) {
      NewPhoto p = photo("/card/IMG_" + std::to_string(i) + ".jpg");
      p.taken = i % 2 ? "2025-01-01T00:00:00" : "";
      p.meta.keywords = {"card"};
      ASSERT_TRUE(insert_photo(*c, p).ok());
    }
  });
  // The join makes sure that all 30 inserts are committed before the comparison; otherwise the two
  // connections could be asked at different states of the file.
  job.join();
  expect_same("after a job's imports");
  EXPECT_EQ(indexed.index->readings(), 1u) << "followed, not read again";
}

// Changed photos are read again by runs of neighbouring ids: a run's gaps
// (deleted photos at its ends and inside), photos that lost or gained every
// link, and single ids apart from any run are taken in as one by one.
TEST_F(PhotoIndexTest, ReadsRunsOfChangedPhotosAsOneByOne) {
  // One transaction makes all of this arrive as a single set of changes. In the run 20 to 30 both
  // ends and 22 are deleted, 21 and 23 lose their links, 24 is linked to every keyword, and 25 is
  // removed. 13 returns from removal, and 2 and 38 stand far from the run.
  exec(db(),
       "BEGIN;"
       "UPDATE photos SET rating = 4, title = 'run' WHERE id BETWEEN 20 AND 30;"
       "DELETE FROM photo_keywords WHERE photo IN (20, 21, 23, 30);"
       "DELETE FROM photos WHERE id IN (20, 22, 30);"
       "UPDATE photos SET removed = 1 WHERE id = 25;"
       "UPDATE photos SET removed = 0, rating = 2 WHERE id = 13;"
       "INSERT INTO photo_keywords (photo, keyword) SELECT 24, id FROM keywords WHERE id NOT IN "
       "(SELECT keyword FROM photo_keywords WHERE photo = 24);"
       "UPDATE photos SET rating = 1 WHERE id IN (2, 38);"
       "COMMIT;");
  for (int i = 0; i < 3; ++i)
    add("/p/run/" + std::to_string(i) + ".jpg", [&](NewPhoto& p) {
      p.meta.rating = static_cast<std::uint8_t>(i + 1);
      // The middle photo gets no keywords, so a photo without links sits between two that have
      // some.
      if (i != 1) p.meta.keywords = {"Beach", "run " + std::to_string(i)};
    });
  expect_same("after a run of changes in one commit");
  EXPECT_EQ(indexed.index->readings(), 1u) << "followed, not read again";
}

// Keyword names reach the search however they change: renamed on the
// window's own connection, and gone with the purge of removed photos.
TEST_F(PhotoIndexTest, TheSearchFollowsKeywordNames) {
  exec(indexed.db(), "UPDATE keywords SET name = 'Sunrise_%' WHERE name = 'sunset'");
  expect_same("after a keyword renamed here");
  Filter f;
  // Finds 'Sunrise_%' only if case is ignored and _ and % are taken as themselves.
  f.search = "RISE_%";
  auto renamed = query_photos(indexed, Source{Source::AllPhotos{}}, f, SortOrder::name);
  ASSERT_TRUE(renamed.ok());
  EXPECT_FALSE(renamed->empty()) << "the new name is searched";

  // Every photo with 'beach-ball' removed and purged: the keyword goes too.
  exec(db(), "UPDATE photos SET removed = 1 WHERE id IN (SELECT photo FROM photo_keywords pk JOIN keywords k ON "
             "k.id = pk.keyword WHERE k.name = 'beach-ball')");
  ASSERT_TRUE(purge_removed_photos(indexed).ok());
  // The purge has to delete the keyword row as well once no photo uses it, since that is the
  // change the index must follow next.
  EXPECT_EQ(testing::count(db(), "SELECT COUNT(*) FROM keywords WHERE name = 'beach-ball'"), 0);
  expect_same("after the purge");
  // In the fixture's texts "ball" occurs only in that keyword, so a hit would mean that a purged
  // photo or its words were left in the index.
  f.search = "ball";
  auto purged = query_photos(indexed, Source{Source::AllPhotos{}}, f, SortOrder::name);
  ASSERT_TRUE(purged.ok());
  EXPECT_TRUE(purged->empty());
  EXPECT_EQ(indexed.index->readings(), 1u) << "followed, not read again";
}

// The index lives in memory: the file's schema is the one every catalog
// has, and the window's connection holds no objects of its own.
TEST_F(PhotoIndexTest, LeavesTheCatalogFileAsItsSchemaGivesIt) {
  // Asks everything first, so the index is in use before the schema is looked at.
  expect_same("as read");
  // Joins the whole schema into one string in name order. Automatic indexes have a NULL sql, and
  // without ifnull the concatenation would be NULL and group_concat would leave them out.
  const std::string objects = "SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), ';') FROM "
                              "(SELECT * FROM sqlite_schema ORDER BY name)";
  testing::TempDir other;
  auto plain = open_or_create_catalog(other.path() / "P.lumfold", testing::kQuickOpen);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(testing::scalar(indexed.db(), objects), testing::scalar(plain->db(), objects));
  // Temporary tables and triggers would be listed here and not in the main schema, so the
  // comparison above could not see them.
  EXPECT_EQ(testing::count(indexed.db(), "SELECT COUNT(*) FROM temp.sqlite_schema"), 0);
}

TEST_F(PhotoIndexTest, RolledBackChangesLeaveNoTrace) {
  auto& own = indexed.db();
  exec(own, "BEGIN IMMEDIATE");
  exec(own, "UPDATE photos SET rating = 0, taken = '' WHERE id <= 10");
  // Inside the transaction the statements answer, seeing what it changed.
  EXPECT_EQ(ready_photo_index(indexed), nullptr);
  auto inside = query_photos(indexed, Source{Source::AllPhotos{}}, {}, SortOrder::rating);
  ASSERT_TRUE(inside.ok());
  exec(own, "ROLLBACK");
  expect_same("after a rollback");

  // A savepoint undone inside a transaction that commits.
  exec(own, "BEGIN IMMEDIATE");
  exec(own, "SAVEPOINT one");
  // Photo 9 is changed and put back while photo 10 is committed in the same transaction. Taking
  // over the change to 9 as it happened would sort it under zzz.jpg.
  exec(own, "UPDATE photos SET file_name = 'zzz.jpg' WHERE id = 9");
  exec(own, "ROLLBACK TO one");
  exec(own, "RELEASE one");
  exec(own, "UPDATE photos SET file_name = 'aaa.jpg' WHERE id = 10");
  exec(own, "COMMIT");
  expect_same("after a savepoint undone");
  EXPECT_EQ(indexed.index->readings(), 1u);
}

TEST_F(PhotoIndexTest, ReadsAgainAfterAWriterOutsideThisProcess) {
  // A connection our hooks do not watch, as another program's would be.
  sqlite3* outside = nullptr;
  ASSERT_EQ(sqlite3_open((package() / kCatalogFile).c_str(), &outside), SQLITE_OK);
  // Waits up to two seconds for a lock held by another connection and does not fail at once.
  sqlite3_busy_timeout(outside, 2000);
  ASSERT_EQ(sqlite3_exec(outside, "UPDATE photos SET rating = 1, taken = '2030-01-01T00:00:00' WHERE id = 15", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(outside);
  expect_same("after an outside writer");
  // A change from an unwatched handle comes without the ids it touched, so it cannot be followed,
  // and the second full reading is expected.
  EXPECT_EQ(indexed.index->readings(), 2u);
}

TEST_F(PhotoIndexTest, DeclinesWhatItWouldNotReadAsSqliteDoes) {
  // A search word past LIKE's limit fails the statement; the index leaves it to it.
  Filter f;
  // SQLite's default limit for a LIKE pattern is 50000 bytes, so 60000 letters make the statement
  // fail.
  f.search = std::string(60000, 'a');
  auto listed = query_photos(indexed, Source{Source::AllPhotos{}}, f, SortOrder::name);
  EXPECT_FALSE(listed.ok());
  // Only this one question is declined: the index stays ready for others, while list() returns
  // nothing for this search and the caller turns to the statement.
  ASSERT_NE(ready_photo_index(indexed), nullptr);
  EXPECT_FALSE(ready_photo_index(indexed)->list(indexed, Source{Source::AllPhotos{}}, f, SortOrder::name));

  // A camera that is not UTF-8 and a taken time of another kind: from now on
  // the statements answer, and give what they give.
  exec(db(), "UPDATE photos SET camera = CAST(X'FF41' AS TEXT) WHERE id = 16");
  // A blob stays a blob whatever the column's declared type, and SQLite sorts it after all text,
  // although its one byte is the letter A.
  exec(db(), "UPDATE photos SET taken = X'41' WHERE id = 17");
  EXPECT_EQ(ready_photo_index(indexed), nullptr);
  // Here ready_photo_index is null, so expect_same cannot be used. The order by taken time is the
  // one that the blob disturbs.
  for (const Filter& filter : filters()) {
    auto want = query_photos(catalog, Source{Source::AllPhotos{}}, filter, SortOrder::taken_oldest);
    auto got = query_photos(indexed, Source{Source::AllPhotos{}}, filter, SortOrder::taken_oldest);
    ASSERT_EQ(want.ok(), got.ok());
    if (want) EXPECT_EQ(*got, *want);
  }
}

TEST_F(PhotoIndexTest, ATableOfAnotherShapeLeavesItToTheStatements) {
  exec(db(), "DROP TABLE collection_photos");
  // The plain albums' members were in the dropped table, so the index gives up as a whole and does
  // not answer with what it read before.
  EXPECT_EQ(ready_photo_index(indexed), nullptr);
  std::vector<Album> listed = *list_albums(indexed);
  EXPECT_FALSE(count_albums(indexed, listed).ok()) << "a plain album's count fails as its statement does";
}

TEST_F(PhotoIndexTest, NewPhotosAreReadInChunksOfFiveHundredWithoutTheIndex) {
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 1200; ++i) ids.push_back(add(photo("/bulk/" + std::to_string(i) + ".jpg")));
  ids.push_back(13);  // removed: not read
  // A statement may now bind at most 500 values, so the 1201 ids have to be split, for example
  // into 500, 500 and 201. The result is 1200 because photo 13 is removed.
  sqlite3_limit(db().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 500);
  auto fetched = fetch_photo_entries(catalog, ids);
  ASSERT_TRUE(fetched.ok()) << fetched.error().message();
  EXPECT_EQ(fetched->size(), 1200u);
  auto from_index = fetch_photo_entries(indexed, ids);
  ASSERT_TRUE(from_index.ok());
  // The index's answer is compared as it comes, so it has to be in id order already. Only the
  // entries read by statements are sorted.
  std::sort(fetched->begin(), fetched->end(), [](auto& a, auto& b) { return a.id < b.id; });
  EXPECT_EQ(*from_index, *fetched);
}

TEST_F(PhotoIndexTest, PreparedBesideTheOpeningAndOnlyForItsOwnFile) {
  // Read on its own thread while the window's connection opens.
  PreparedPhotoIndex prepared = PreparedPhotoIndex::start(package());
  auto window = open_or_create_catalog(package(), testing::kQuickOpen);
  ASSERT_TRUE(window.ok());
  Catalog opened = std::move(window).value();
  exec(opened.db(), "UPDATE photos SET rating = 0 WHERE id = 20");  // after the reading began
  // The rating of photo 20 changed before the attach, so the reading made on the other thread has
  // to be brought up to date or dropped for the answers below to agree.
  attach_photo_index(opened, std::move(prepared));
  ASSERT_NE(ready_photo_index(opened), nullptr);
  auto want = query_photos(catalog, Source{Source::AllPhotos{}}, {}, SortOrder::rating);
  auto got = query_photos(opened, Source{Source::AllPhotos{}}, {}, SortOrder::rating);
  ASSERT_TRUE(want.ok() && got.ok());
  EXPECT_EQ(*got, *want);

}

TEST(PreparedPhotoIndex, DescribesOnlyTheFileItRead) {
  // A catalog set aside and replaced by a copy while it was read.
  testing::TempDir dir;
  const auto package = dir.path() / "R.lumfold";
  {
    // The block closes the catalog before the file is read and renamed.
    auto made = open_or_create_catalog(package, testing::kQuickOpen);
    ASSERT_TRUE(made.ok());
    NewPhoto p;
    p.path = "/x/a.jpg";
    p.meta.settings = settings::default_settings();
    ASSERT_TRUE(insert_photo(*made, p).ok());
  }
  PreparedPhotoIndex stale = PreparedPhotoIndex::start(package);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // read by now
  const auto file = package / kCatalogFile;
  // The -wal and -shm files belong to the database next to them and have to move along, or the
  // copy would be opened with them. They may not exist, so rename errors are ignored.
  for (const char* side : {"", "-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(file.string() + side, dir.path() / (std::string("aside.sqlite") + side), ignored);
  }
  // The copy has the same path and the same content, so only the identity of the file tells it
  // from the one that was read.
  std::filesystem::copy_file(dir.path() / "aside.sqlite", file);
  auto again = open_catalog(package, testing::kQuickOpen);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(stale.take(*again), nullptr);
  // The one it read would have served its own file.
  PreparedPhotoIndex fresh = PreparedPhotoIndex::start(package);
  EXPECT_NE(fresh.take(*again), nullptr);
}

TEST(ChangeFeed, HandsOverCommittedChangesOnly) {
  testing::TempDir dir;
  auto made = open_or_create_catalog(dir.path() / "F.lumfold", testing::kQuickOpen);
  ASSERT_TRUE(made.ok());
  Catalog window = std::move(made).value();
  auto feed = ChangeFeed::follow(window.db().handle(), window.db().handle());
  ASSERT_NE(feed, nullptr);
  NewPhoto p;
  p.path = "/x/a.jpg";
  p.meta.settings = settings::default_settings();
  p.meta.keywords = {"One"};

  // The insert is committed and the update is rolled back, both on a connection other than the one
  // the feed was made for.
  std::thread job([&] {
    auto c = open_catalog(dir.path() / "F.lumfold", testing::kQuickOpen);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(insert_photo(*c, p).ok());
    exec(c->db(), "BEGIN");
    exec(c->db(), "UPDATE photos SET rating = 4");
    exec(c->db(), "ROLLBACK");
  });
  job.join();
  CatalogChanges changes = feed->take();
  EXPECT_EQ(changes.photos, (std::unordered_set<std::int64_t>{1}));
  // Links are reported by the photo they belong to, so the set holds photo 1 and not the id of a
  // link row.
  EXPECT_EQ(changes.keyword_links, (std::unordered_set<std::int64_t>{1}));
  EXPECT_TRUE(changes.keywords);
  EXPECT_FALSE(changes.folders.empty());
  const ChangeFeed::Work work = feed->foreign_work();
  EXPECT_GE(work.begun, 2u) << "the folder and the photo were committed elsewhere";
  // Equal counts mean that no commit of another connection is still under way when the changes are
  // read.
  EXPECT_EQ(work.done, work.begun) << "and are done";

  // Deleting a photo reports its links by the photo, and the window's own
  // commits are not foreign.
  exec(window.db(), "DELETE FROM photos WHERE id = 1");
  changes = feed->take();
  EXPECT_EQ(changes.photos, (std::unordered_set<std::int64_t>{1}));
  EXPECT_EQ(changes.keyword_links, (std::unordered_set<std::int64_t>{1}));
  EXPECT_EQ(feed->foreign_work(), work) << "the window's own commit is not foreign";
  // take() hands the changes over and forgets them, so a second call with no commit in between is
  // empty.
  EXPECT_TRUE(feed->take().empty());
}

}  // namespace
}  // namespace photo_app::library
