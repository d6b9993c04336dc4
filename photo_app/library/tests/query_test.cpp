/*
 * Checks how a source, a filter and a sort order turn into SQL conditions, bound parameters and an
 * ORDER BY text, and which photo ids come back when that query runs. Some tests look at the built
 * query itself; the others add photos through the fixture, sometimes alter rows with raw SQL to
 * reach values the library would not write, and compare id lists including their order. The last
 * test covers the local time text and changes the process's TZ variable while it runs.
 */
#include "photo_app/library/query.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/save.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

using testing::exec;

class QueryTest : public testing::LibraryTest {
 protected:
  // A failed query is recorded as a test failure and then gives an empty list, so a test that
  // expects no ids cannot pass because of an error.
  std::vector<std::int64_t> ids(const Source& source, const Filter& filter = {},
                                SortOrder sort = SortOrder::taken_newest) {
    auto list = query_photos(catalog, source, filter, sort);
    EXPECT_TRUE(list.ok()) << (list.ok() ? "" : list.error().message());
    std::vector<std::int64_t> out;
    if (list)
      for (auto& e : *list) out.push_back(e.id);
    return out;
  }
  // Sorting by name makes the expected lists follow the file names: 100%.jpg comes before 1000.jpg
  // because '%' is a smaller byte than '0'.
  std::vector<std::int64_t> search(const std::string& words) {
    Filter f;
    f.search = words;
    return ids(Source{Source::AllPhotos{}}, f, SortOrder::name);
  }
  Filter with(std::function<void(Filter&)> change) {
    Filter f;
    change(f);
    return f;
  }
};

TEST_F(QueryTest, NoFilterIsOneConditionWithoutParameters) {
  // The last text is a tab and an ideographic space (U+3000), so blank goes beyond ASCII spaces. A
  // blank search must add no condition at all.
  for (const char* text : {"", "   ", "\t\xe3\x80\x80"}) {
    Filter f;
    f.search = text;
    auto q = build_photo_query(catalog, Source{Source::AllPhotos{}}, f, SortOrder::taken_newest);
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q->conditions, std::vector<std::string>{"p.removed = 0"});
    EXPECT_TRUE(q->params.empty());
    // Equal dates fall back to the name without case and then to the id, so the order of two
    // photos is never left open.
    EXPECT_EQ(q->order, "p.taken DESC, p.file_name COLLATE NOCASE, p.id");
  }
}

TEST_F(QueryTest, ParametersFollowTheConditions) {
  Filter f;
  f.search = "a b";
  f.min_rating = 3;
  f.label = 2;
  auto q = build_photo_query(catalog, Source{Source::Folder{7}}, f, SortOrder::name);
  ASSERT_TRUE(q.ok());
  // Parameters bind by position, so their order must be that of the question marks in the
  // conditions: folder, six columns for each word, rating, label. That makes 1 + 6 + 6 + 1 + 1 =
  // 15 values for six conditions, the first of which, on removed, takes none.
  std::vector<ParamValue> expected{std::int64_t{7}};
  for (int i = 0; i < 6; ++i) expected.emplace_back(std::string("%a%"));
  for (int i = 0; i < 6; ++i) expected.emplace_back(std::string("%b%"));
  expected.emplace_back(std::int64_t{3});
  expected.emplace_back(std::int64_t{2});
  EXPECT_EQ(q->params, expected);
  EXPECT_EQ(q->conditions.size(), 6u);
}

TEST(LikePattern, EscapesWildcards) {
  EXPECT_EQ(like_pattern("50%_off"), "%50\\%\\_off%");
  // The escape character must itself be escaped, or it would take away the meaning of the
  // character after it.
  EXPECT_EQ(like_pattern("a\\b"), "%a\\\\b%");
  EXPECT_EQ(like_pattern("100%"), "%100\\%%");
  EXPECT_EQ(search_words(" a  b\u3000c\n").size(), 3u);
}

TEST_F(QueryTest, SearchMatchesEveryWordInAnyColumn) {
  // One word is found in the keywords and the other in the title: each word needs a match, but not
  // in the same column.
  auto both = add("/p/one.jpg", [](NewPhoto& p) {
    p.meta.keywords = {"Beach"};
    p.meta.title = "A sunset";
  });
  auto only_beach = add("/p/two.jpg", [](NewPhoto& p) { p.meta.keywords = {"beach"}; });
  auto literal = add("/p/100%.jpg", [](NewPhoto&) {});
  auto digits = add("/p/1000.jpg", [](NewPhoto& p) { p.camera = "X100"; });
  auto quote = add("/p/q.jpg", [](NewPhoto& p) { p.lens = "it's 'quoted'"; });
  EXPECT_EQ(search("beach sunset"), std::vector<std::int64_t>{both});
  EXPECT_EQ(search("BEACH"), (std::vector<std::int64_t>{both, only_beach}));
  // With a live wildcard this would also find 1000.jpg. Escaped, the percent sign must be present
  // in the text.
  EXPECT_EQ(search("100%"), std::vector<std::int64_t>{literal});
  EXPECT_EQ(search("100"), (std::vector<std::int64_t>{literal, digits}));
  EXPECT_EQ(search("_"), std::vector<std::int64_t>{});
  EXPECT_EQ(search("'quoted'"), std::vector<std::int64_t>{quote});
  // The words travel as bound values, so quotes and SQL in them are just text that no photo
  // contains.
  EXPECT_EQ(search("') OR 1=1 --"), std::vector<std::int64_t>{});
}

TEST_F(QueryTest, OnlySixteenSearchWordsCount) {
  auto id = add("/p/a.jpg", [](NewPhoto& p) { p.meta.title = "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16"; });
  std::string words;
  for (int i = 1; i <= 16; ++i) words += "w" + std::to_string(i) + " ";
  // The seventeenth word is dropped, so it cannot rule the photo out. Placed first, as in the next
  // check, it takes one of the sixteen places and nothing matches.
  EXPECT_EQ(search(words + "absent"), std::vector<std::int64_t>{id});
  EXPECT_EQ(search("absent " + words), std::vector<std::int64_t>{});
}

TEST_F(QueryTest, SourcesFiltersAndCounts) {
  // Both imports have the same time, yet the last import is expected to be number 2.
  exec(db(), "INSERT INTO imports (id, at) VALUES (1, 0), (2, 0)");
  auto a = add("/p/a.jpg", [](NewPhoto& p) {
    p.batch = 1;
    p.meta.flag = Flag::Pick;
    p.meta.rating = 4;
  });
  auto b = add("/q/b.jpg", [](NewPhoto& p) {
    p.batch = 2;
    p.meta.flag = Flag::Reject;
    p.meta.label = Label::Green;
    p.meta.settings.exposure = 1;
  });
  auto c = add("/q/c.jpg", [](NewPhoto& p) {
    p.batch = 2;
    p.meta.keywords = {"Dog"};
  });
  // Picked and in /q, this photo would show up under several sources below if any of them forgot
  // to leave out removed photos.
  auto removed = add("/q/d.jpg", [](NewPhoto& p) { p.meta.flag = Flag::Pick; });
  ASSERT_TRUE(set_removed(catalog, {removed}, true).ok());
  exec(db(), "UPDATE photos SET copy_of = " + std::to_string(a) + " WHERE id = " + std::to_string(c));
  std::int64_t q_folder = std::stoll(testing::scalar(db(), "SELECT id FROM folders WHERE path = '/q'"));

  using V = std::vector<std::int64_t>;
  EXPECT_EQ(ids(Source{Source::AllPhotos{}}, {}, SortOrder::name), (V{a, b, c}));
  EXPECT_EQ(ids(Source{Source::LastImport{}}, {}, SortOrder::name), (V{b, c}));
  EXPECT_EQ(ids(Source{Source::Picked{}}), V{a});
  EXPECT_EQ(ids(Source{Source::Edited{}}), V{b});
  EXPECT_EQ(ids(Source{Source::Copies{}}), V{c});
  EXPECT_EQ(ids(Source{Source::Folder{q_folder}}, {}, SortOrder::name), (V{b, c}));
  // The stored keyword is "Dog": the source matches it without case.
  EXPECT_EQ(ids(Source{Source::Keyword{"dog"}}), V{c});
  // An album that does not exist is an empty list, not an error.
  EXPECT_EQ(ids(Source{Source::Album{12345}}), V{});

  EXPECT_EQ(ids(Source{Source::AllPhotos{}}, with([](Filter& f) { f.flag = FlagFilter::rejected; })), V{b});
  EXPECT_EQ(ids(Source{Source::AllPhotos{}}, with([](Filter& f) { f.flag = FlagFilter::not_rejected; }),
                SortOrder::name),
            (V{a, c}));
  // The filter narrows the source instead of replacing its flag condition, so picked and rejected
  // together leave nothing.
  EXPECT_EQ(ids(Source{Source::Picked{}}, with([](Filter& f) { f.flag = FlagFilter::rejected; })), V{});
  EXPECT_EQ(ids(Source{Source::AllPhotos{}}, with([](Filter& f) { f.min_rating = 3; })), V{a});
  EXPECT_EQ(ids(Source{Source::AllPhotos{}}, with([](Filter& f) { f.label = 3; })), V{b});
  EXPECT_EQ(ids(Source{Source::AllPhotos{}}, with([](Filter& f) { f.edited_only = true; })), V{b});

  auto n = [&](Source s) { return *count_photos(catalog, s); };
  EXPECT_EQ(n(Source{Source::AllPhotos{}}), 3u);
  EXPECT_EQ(n(Source{Source::Picked{}}), 1u) << "removed photos are not counted";
  EXPECT_EQ(n(Source{Source::LastImport{}}), 2u);
  EXPECT_EQ(n(Source{Source::Album{12345}}), 0u);
}

TEST_F(QueryTest, TheSixSortOrders) {
  auto a = add("/p/b.jpg", [](NewPhoto& p) {
    p.taken = "2024-01-01T10:00:00";
    p.meta.rating = 2;
    p.meta.label = Label::Blue;
  });
  // A.jpg and a.jpg share their date and are equal without case, so b and d are separated by id
  // alone in the date and name orders.
  auto b = add("/p/A.jpg", [](NewPhoto& p) {
    p.taken = "2024-06-01T10:00:00";
    p.meta.rating = 5;
  });
  auto c = add("/p/c.jpg", [](NewPhoto& p) { p.meta.label = Label::Red; });  // undated
  auto d = add("/p/a.jpg", [](NewPhoto& p) {
    p.taken = "2024-06-01T10:00:00";
    p.meta.rating = 2;
  });
  // Each photo gets its own edit time, and d is then moved to the oldest, so the edited order
  // differs from plain descending ids.
  exec(db(), "UPDATE photos SET edited_at = id * 10");
  exec(db(), "UPDATE photos SET edited_at = 5 WHERE id = " + std::to_string(d));
  using V = std::vector<std::int64_t>;
  Source all{Source::AllPhotos{}};
  EXPECT_EQ(ids(all, {}, SortOrder::taken_newest), (V{b, d, a, c}));
  // An undated photo counts as older than any date: first here, last under newest.
  EXPECT_EQ(ids(all, {}, SortOrder::taken_oldest), (V{c, a, b, d}));
  EXPECT_EQ(ids(all, {}, SortOrder::name), (V{b, d, a, c}));
  EXPECT_EQ(ids(all, {}, SortOrder::edited), (V{c, b, a, d}));
  EXPECT_EQ(ids(all, {}, SortOrder::rating), (V{b, d, a, c}));
  // Labelled photos come first, Red before Blue, and those without a label go to the end.
  EXPECT_EQ(ids(all, {}, SortOrder::label), (V{c, a, b, d}));
}

TEST_F(QueryTest, EntriesReadByTheirRules) {
  auto id = add(photo("/p/a.jpg"));
  // Values out of range are softened on reading: a rating of 7 becomes 5, and an unknown flag or
  // label becomes None. A negative height is not, and one such row fails the whole list.
  exec(db(), "UPDATE photos SET rating = 7, flag = 2, label = -1, copy_name = 'v2'");
  auto list = query_photos(catalog, Source{Source::AllPhotos{}}, {}, SortOrder::name);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 1u);
  const PhotoEntry& e = list->front();
  EXPECT_EQ(e.id, id);
  EXPECT_EQ(e.rating, 5);
  EXPECT_EQ(e.flag, Flag::None);
  EXPECT_EQ(e.label, Label::None);
  EXPECT_EQ(e.copy_name, "v2");
  EXPECT_FALSE(e.missing);
  exec(db(), "UPDATE photos SET height = -3");
  EXPECT_FALSE(query_photos(catalog, Source{Source::AllPhotos{}}, {}, SortOrder::name).ok());
}

TEST_F(QueryTest, WrongParameterCountIsAnError) {
  // SQLite treats an unbound parameter as NULL, which would give a silently empty list. The count
  // is checked so that the mistake is reported.
  auto r = run_photo_query(catalog, {"p.removed = 0", "p.folder = ?"}, {}, order_by_text(SortOrder::name));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, LibraryError::Kind::Read);
}

TEST(LocalTimeString, Form) {
  // The zone is not known yet, so this checks the length alone: date, T and time to the second.
  EXPECT_EQ(local_time_string(0, 0).size(), 19u);
  ::setenv("TZ", "UTC-1", 1);  // one hour east
  ::tzset();
  EXPECT_EQ(local_time_string(0, 0), "1970-01-01T01:00:00");
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // The second argument leaves no trace in the text, which stops at whole seconds.
  EXPECT_EQ(local_time_string(1710003900, 5), "2024-03-09T17:05:00");
  // A time whose year cannot be represented gives an empty text.
  EXPECT_EQ(local_time_string(std::numeric_limits<std::int64_t>::max(), 0), "");
  // Early years keep four digits.
  EXPECT_EQ(local_time_string(-30610310400, 0), "0999-12-31T00:00:00");
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace photo_app::library
