/*
 * Checks how photo metadata is written, one photo at a time or as a batch, and what is left in the
 * catalog and on disk afterwards. Each SaveTest starts with one photo whose thumb token and edit
 * time are known, so a test can tell whether a save touched them. Results are read back both as
 * raw columns and through load_photo_meta. Triggers and a second connection make writes fail
 * midway, which shows what is rolled back. Keyword cleaning and parsing are tested on their own,
 * without a catalog.
 */
#include "photo_app/library/save.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/settings_text.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using testing::count;
using testing::exec;
using testing::scalar;

// Stored in the thumb column and also given to preview_path, so the row and the file on disk refer
// to the same preview.
constexpr const char* kToken = "00112233aabb";

class SaveTest : public testing::LibraryTest {
 protected:
  // The base set-up comes first because adding a photo needs its catalog. An edit time of 11 is
  // one the clock would not give, so any new time stands out.
  void SetUp() override {
    LibraryTest::SetUp();
    id = add(photo("/p/a.jpg"));
    exec(db(), std::string("UPDATE photos SET thumb = '") + kToken + "', edited_at = 11 WHERE id = " + std::to_string(id));
  }
  // Values come back as text, which is why numbers are compared with strings such as "5". The name
  // is pasted into the SQL, so pass column names written in the test.
  std::string column(const std::string& name) {
    return scalar(db(), "SELECT " + name + " FROM photos WHERE id = " + std::to_string(id));
  }
  fs::path preview() { return *preview_path(package(), id, kToken); }
  void make_preview() {
    // Without the folder the stream would fail silently, and a later check that the preview is
    // gone would prove nothing.
    fs::create_directories(preview().parent_path());
    std::ofstream(preview()) << "jpeg";
  }
  // Loads afresh on each call, so it shows what is stored and not what a test last changed in its
  // own copy.
  PhotoMeta meta() { return *load_photo_meta(catalog, id); }
  std::int64_t id = 0;
};

TEST_F(SaveTest, UnchangedSettingsLeaveSettingsColumnsAndPreviewAlone) {
  make_preview();
  PhotoMeta m = meta();
  // Ratings are limited to 5 on the way in. Since the settings stay equal, the edit time, the
  // token and the preview file must all survive this save.
  m.rating = 7;
  m.flag = Flag::Reject;
  m.label = Label::Blue;
  m.keywords = {"sea"};
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(column("rating"), "5");
  EXPECT_EQ(column("flag"), "-1");
  EXPECT_EQ(column("label"), "4");
  EXPECT_EQ(column("edited_at"), "11");
  EXPECT_EQ(column("thumb"), kToken);
  EXPECT_TRUE(fs::exists(preview()));
  EXPECT_EQ(meta().keywords, std::vector<std::string>{"sea"});
}

TEST_F(SaveTest, ChangedSettingsMarkTheEditAndDropThePreview) {
  make_preview();
  PhotoMeta m = meta();
  m.settings.exposure = 1.0f;
  // Taken before the save, so the comparison also holds when both fall within one second.
  auto before = unix_now();
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(column("edited"), "1");
  EXPECT_GE(std::stoll(column("edited_at")), before);
  EXPECT_EQ(column("thumb"), "");
  EXPECT_EQ(column("settings"), settings_text(m.settings));
  EXPECT_FALSE(fs::exists(preview()));

  // A reset to the defaults is a change too: unedited, but with a new time.
  exec(db(), "UPDATE photos SET edited_at = 3 WHERE id = " + std::to_string(id));
  // The edit time was just put back to 3, so the last check passes only if this save writes a new
  // one.
  m.settings = settings::default_settings();
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(column("edited"), "0");
  EXPECT_GE(std::stoll(column("edited_at")), before);
}

TEST_F(SaveTest, SettingsAreStoredInRange) {
  PhotoMeta m = meta();
  m.settings.exposure = 50.0f;
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(m.settings.exposure, 50.0f) << "the caller's record stays as it was";
  // The value is limited to 5 in what is stored, while the record passed in keeps its 50.
  EXPECT_EQ(meta().settings.exposure, 5.0f);
}

TEST_F(SaveTest, ChangedSettingsWithoutAPreviewFile) {
  // In none of the three rounds is there a file to delete: the token is empty, some other text, or
  // well formed without a file. The save must succeed and clear it each time.
  for (const char* thumb : {"", "unreadable", kToken}) {
    SCOPED_TRACE(thumb);
    exec(db(), std::string("UPDATE photos SET thumb = '") + thumb + "'");
    PhotoMeta m = meta();
    // Adding to the stored value makes every round a real change. A fixed value would equal the
    // stored one from the second round on.
    m.settings.contrast += 1.0f;
    ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
    EXPECT_EQ(column("thumb"), "");
  }
}

TEST_F(SaveTest, TextsAreCutToTheirLimits) {
  PhotoMeta m = meta();
  std::string title;
  // Each letter takes two bytes, so the title has 10001 characters in 20002 bytes. Cutting at
  // 10000 characters shows that the limit does not count bytes.
  for (int i = 0; i < 10001; ++i) title += "é";
  m.title = title;
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(count(db(), "SELECT length(title) FROM photos"), 10000);
  EXPECT_EQ(m.title.size(), title.size());
}

TEST_F(SaveTest, KeywordsAreCleanedAndMatchedWithoutCase) {
  exec(db(), "INSERT INTO keywords (name) VALUES ('SEA')");
  PhotoMeta m = meta();
  // The two spellings of sea join the existing row and take its spelling, SEA. The bell character
  // is removed from sky, blank entries vanish and the long one is cut to 100 characters. The list
  // comes back sorted without case, since by bytes SEA would precede the k's.
  m.keywords = {"  Sea  ", "sea", "", "sky\a", " \t", std::string(150, 'k')};
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(meta().keywords, (std::vector<std::string>{std::string(100, 'k'), "SEA", "sky"}));
}

TEST_F(SaveTest, AtMostAThousandKeywords) {
  PhotoMeta m = meta();
  for (int i = 0; i < 1005; ++i) m.keywords.push_back("k" + std::to_string(i));
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photo_keywords"), 1000);
  // Keywords past the limit are not linked, and no row is created for them either.
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM keywords WHERE name = 'k1000'"), 0);
}

TEST(CleanKeyword, Cases) {
  // Control characters are removed before the ends are trimmed: the fourth case would otherwise
  // keep the space that stood behind one. Literals such as "a\x01" "b" are split because a hex
  // escape would swallow the letter after it.
  struct Case {
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"  beach ", "beach"},
      {"\xe2\x80\x83wide space\xe3\x80\x80", "wide space"},
      {"a\x01" "b\x7f" "c\xc2\x85", "abc"},
      {" \x01 x", "x"},
      {"\t\n", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(clean_keyword(c.in), c.out) << c.in;
}

// Commas and semicolons both separate, blank pieces are dropped, and of repeated keywords the
// first spelling stays.
TEST(ParseKeywords, Cases) {
  struct Case {
    std::string_view text;
    std::vector<std::string> keywords;
  } cases[] = {
      {"Sea, sky; SEA", {"Sea", "sky"}},
      {" ,;, ", {}},
      {"", {}},
      {"beach;;Beach,beach ", {"beach"}},
      {"\xc3\x89t\xc3\xa9,\xc3\xa9t\xc3\xa9", {"\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}},  // only ASCII case folds
  };
  for (auto& c : cases) EXPECT_EQ(parse_keywords(c.text), c.keywords) << c.text;
}

TEST_F(SaveTest, AMissingPhotoWritesNothing) {
  // An UPDATE that matches no row is no error to SQLite, so the save has to notice the unknown id
  // itself.
  auto r = save_photo_meta(catalog, 999, meta());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, LibraryError::Kind::NoSuchPhoto);
}

TEST_F(SaveTest, AFailureRollsBackTheWholeSave) {
  // Keywords cannot be written: the rating and settings of the same save are rolled back.
  exec(db(), "CREATE TRIGGER no_links BEFORE INSERT ON photo_keywords BEGIN SELECT RAISE(ABORT, 'refused'); END");
  PhotoMeta m = meta();
  m.rating = 4;
  m.settings.exposure = 2.0f;
  m.keywords = {"x"};
  auto r = save_photo_meta(catalog, id, m);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, LibraryError::Kind::Read);
  EXPECT_EQ(column("rating"), "0");
  EXPECT_EQ(column("thumb"), kToken);
  // A transaction left open would keep its lock and swallow later saves.
  EXPECT_FALSE(db().in_transaction());
}

TEST_F(SaveTest, ALockHeldByAnotherConnectionFailsAndRollsBack) {
  auto other = testing::connect(package() / "catalog.sqlite");
  // BEGIN IMMEDIATE takes the write lock at once. Other connections can still read, so the load
  // below works and the save is what fails.
  exec(*other, "BEGIN IMMEDIATE; UPDATE photos SET caption = 'theirs';");
  PhotoMeta m = meta();
  m.rating = 3;
  auto r = save_photo_meta(catalog, id, m);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().sqlite.primary(), 5 /* SQLITE_BUSY */);
  exec(*other, "ROLLBACK");
  EXPECT_EQ(column("rating"), "0");
  // The same record goes through once the lock is gone, so the failed attempt left the connection
  // usable.
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(column("rating"), "3");
}

TEST_F(SaveTest, ABatchKeepsThePhotosAroundARefusedOne) {
  make_preview();
  const std::int64_t refused = add(photo("/p/b.jpg"));
  const std::int64_t last = add(photo("/p/c.jpg"));
  // Refused at its keywords, after its rating and settings were already written.
  exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON photo_keywords WHEN NEW.photo = " + std::to_string(refused) +
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  PhotoMeta first = meta(), middle = *load_photo_meta(catalog, refused), after = *load_photo_meta(catalog, last);
  for (PhotoMeta* m : {&first, &middle, &after}) {
    m->rating = 4;
    m->settings.exposure = 1.0f;
    m->keywords = {"sea"};
  }
  // A good write, one the trigger refuses, an unknown id, and another good one: both kinds of
  // failure are followed by a write that must still happen.
  const MetaWrite writes[] = {{id, &first}, {refused, &middle}, {999, &first}, {last, &after}};
  // The last argument becomes the edit time of photos whose settings change.
  auto statuses = save_photo_metas(catalog, writes, 1234);
  // There is one status per write, in the order of the writes.
  ASSERT_EQ(statuses.size(), 4u);
  EXPECT_TRUE(statuses[0].ok());
  ASSERT_FALSE(statuses[1].ok());
  // Finding the trigger's own text shows that the photo failed at its keywords and not earlier.
  EXPECT_NE(statuses[1].error().message().find("refused"), std::string::npos) << statuses[1].error().message();
  ASSERT_FALSE(statuses[2].ok());
  EXPECT_EQ(statuses[2].error().kind, LibraryError::Kind::NoSuchPhoto);
  EXPECT_TRUE(statuses[3].ok());
  EXPECT_FALSE(db().in_transaction());

  auto stored = [&](std::int64_t photo, const char* what) {
    return scalar(db(), std::string("SELECT ") + what + " FROM photos WHERE id = " + std::to_string(photo));
  };
  for (std::int64_t photo : {id, last}) {
    EXPECT_EQ(stored(photo, "rating"), "4");
    EXPECT_EQ(stored(photo, "edited_at"), "1234");
    EXPECT_EQ(load_photo_meta(catalog, photo)->keywords, std::vector<std::string>{"sea"});
  }
  EXPECT_FALSE(fs::exists(preview()));  // its settings changed: the old preview is stale
  // Nothing of the refused photo stayed.
  EXPECT_EQ(stored(refused, "rating"), "0");
  // The refused photo's earlier writes are undone without undoing the photo saved before it.
  EXPECT_EQ(stored(refused, "edited"), "0");
  EXPECT_TRUE(load_photo_meta(catalog, refused)->keywords.empty());
}

TEST_F(SaveTest, UnchangedKeywordsAreNotRewritten) {
  PhotoMeta m = meta();
  m.keywords = {"beach", "sea"};
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  // Links can no longer be touched: a save that only rates must not need to.
  exec(db(), "CREATE TRIGGER keep_links BEFORE DELETE ON photo_keywords BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Loaded again so that the keywords equal the stored ones and the rating is the one difference.
  m = meta();
  m.rating = 2;
  ASSERT_TRUE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(column("rating"), "2");
  m.keywords = {"sea"};
  // A changed list does have to delete links. That this save fails shows the trigger works, so the
  // success above was no accident.
  EXPECT_FALSE(save_photo_meta(catalog, id, m).ok());
  EXPECT_EQ(meta().keywords, (std::vector<std::string>{"beach", "sea"}));
}

TEST_F(SaveTest, ALockHeldElsewhereFailsTheWholeBatch) {
  const std::int64_t other_photo = add(photo("/p/b.jpg"));
  auto other = testing::connect(package() / "catalog.sqlite");
  exec(*other, "BEGIN IMMEDIATE; UPDATE photos SET caption = 'theirs';");
  PhotoMeta m = meta();
  m.rating = 3;
  const MetaWrite writes[] = {{id, &m}, {other_photo, &m}};
  auto statuses = save_photo_metas(catalog, writes, 1);
  // The lock is released before the checks, which may leave the test early.
  exec(*other, "ROLLBACK");
  ASSERT_EQ(statuses.size(), 2u);
  // Every write reports the busy error itself, so a caller can handle each photo without a
  // separate result for the batch.
  for (const auto& status : statuses) {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().sqlite.primary(), 5 /* SQLITE_BUSY */);
  }
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photos WHERE rating = 3"), 0);
}

}  // namespace
}  // namespace photo_app::library
