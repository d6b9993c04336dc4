// The thumbnail cache and the Library views' large pictures over a real
// package: thumbnail files written where the thumbnail job puts them, photo
// files rendered by the develop pipeline.
#include <QObject>
#include <fstream>

#include "photo_app/editor/library_previews.h"
#include "photo_app/editor/print_preview.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/thumbnail_cache.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/imaging/encode.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
namespace lib = photo_app::library;
using testing::EditorTest;

// Makes a JPEG of one flat colour, so a test can recognise the picture from a single pixel. A
// failed encode is recorded as a test failure and gives empty bytes, so the caller still runs on.
imaging::Bytes jpeg_of(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  imaging::PixelImage image;
  image.width = width;
  image.height = height;
  std::vector<std::uint8_t> samples(std::size_t(width) * height * 3);
  for (std::size_t i = 0; i < samples.size(); i += 3) samples[i] = r, samples[i + 1] = g, samples[i + 2] = b;
  image.samples = std::move(samples);
  auto bytes = imaging::encode_image(image, imaging::ImageFormat::Jpeg, {});
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? *bytes : imaging::Bytes{};
}

void write_bytes(const fs::path& file, const imaging::Bytes& bytes) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before anything reads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Opens a library of fourteen photos, two more than the twelve large pictures kept at once, so
// that the tests can overflow that cache. Background work is counted by the host, and its results
// reach the caches when the queued events run; a test therefore requests, runs the events, and
// requests again to see the picture.
class CacheTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ids = add_photos(package(), 14);
    open(package());
  }
  // Gives the photo a thumbnail key (and, when `file` is set, its file).
  std::string set_key(std::int64_t id, const std::string& key, bool file = true) {
    if (file) write_bytes(*lib::preview_path(package(), id, key), jpeg_of(64, 48, 200, 40, 10));
    library::testing::exec(db(), "UPDATE photos SET thumb = '" + key + "' WHERE id = " + std::to_string(id));
    // The row was changed directly in the database, so the listed entries carry the new key only
    // after this reload.
    reload_library(lib());
    return key;
  }
  // Finds the listed entry by id. The reference points into the entry list, so it should not be
  // held across set_key, which reloads that list. An id that is not listed fails the test and
  // gives the first entry instead, which needs a list that is not empty.
  const lib::PhotoEntry& entry(std::int64_t id) {
    for (const auto& e : lib().entries)
      if (e.id == id) return e;
    ADD_FAILURE() << "not listed: " << id;
    return lib().entries.front();
  }
  // What a step made the views do: re-syncs (changed()) and the photos
  // whose thumbnails arrived.
  struct Redraws {
    int changes = 0;
    std::vector<std::int64_t> arrived;
  };
  Redraws redraws_during(const std::function<void()>& step) {
    // Events left over from earlier steps are run before the signals are connected, or they would
    // be counted as this step's doing.
    testing::run_queued_events();
    Redraws seen;
    auto changed = QObject::connect(editor.get(), &Editor::changed, [&] { ++seen.changes; });
    auto arrived = QObject::connect(editor.get(), &Editor::thumbnail_arrived,
                                    [&](std::int64_t id) { seen.arrived.push_back(id); });
    step();
    // The step only starts the work; its arrival signal comes with the queued events, so they must
    // run before disconnecting.
    testing::run_queued_events();
    // Both handlers write to a local variable, so they must not outlive this call.
    QObject::disconnect(changed);
    QObject::disconnect(arrived);
    return seen;
  }
  canvas::SharedImage thumb(std::int64_t id, const std::string& key) { return thumbnail_image(*editor, id, key); }
  std::vector<std::int64_t> ids;
};

TEST_F(CacheTest, AThumbnailIsReadOnceAndThenAnsweredFromTheCache) {
  const std::string key = set_key(ids[0], "0123456789ab");
  const int runs = host->background_runs;
  EXPECT_EQ(thumb(ids[0], key), nullptr) << "the first request never waits";
  EXPECT_TRUE(editor->thumbnails.loading.contains(ids[0]));
  EXPECT_EQ(thumb(ids[0], key), nullptr);
  // Two requests have been made by now, but the second found the photo marked as loading and
  // started nothing.
  EXPECT_EQ(host->background_runs, runs + 1) << "one load per photo at a time";

  testing::run_queued_events();
  canvas::SharedImage image = thumb(ids[0], key);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 64u);
  EXPECT_EQ(image->height, 48u);
  // B, G, R, A of the red-orange file (JPEG keeps colours within a few steps).
  EXPECT_NEAR(image->pixels[2], 200, 6);
  EXPECT_NEAR(image->pixels[1], 40, 6);
  EXPECT_NEAR(image->pixels[0], 10, 6);
  EXPECT_EQ(image->pixels[3], 255);
  // The pointers are compared, so this shows that the very same picture is handed out again and
  // not an equal second decode.
  EXPECT_EQ(thumb(ids[0], key), image);
  EXPECT_EQ(host->background_runs, runs + 1);
}

TEST_F(CacheTest, KeysThatNameNoFileNeverTouchTheDisk) {
  const int runs = host->background_runs;
  EXPECT_EQ(thumb(ids[0], ""), nullptr);
  EXPECT_EQ(thumb(ids[0], "unreadable"), nullptr);
  // Only our own token shape names a file: a catalog from elsewhere cannot
  // steer the read out of the package.
  EXPECT_EQ(thumb(ids[0], "../../../../etc/passwd"), nullptr);
  // Differs from the key that loads below only in its capitals: the accepted shape is twelve
  // hexadecimal digits in lower case.
  EXPECT_EQ(thumb(ids[0], "0123456789AB"), nullptr);
  EXPECT_EQ(host->background_runs, runs);
  EXPECT_TRUE(editor->thumbnails.loading.empty());

  const std::string key = set_key(ids[0], "0123456789ab");
  thumb(ids[0], key);
  testing::run_queued_events();
  canvas::SharedImage image = thumb(ids[0], key);
  ASSERT_NE(image, nullptr);
  // Counted after the real load, so the checks below show that an unusable key neither starts a
  // load nor hides the picture already held.
  const int loaded = host->background_runs;
  EXPECT_EQ(thumb(ids[0], ""), image) << "the empty key answers with what is cached";
  EXPECT_EQ(thumb(ids[0], "unreadable"), image);
  EXPECT_EQ(host->background_runs, loaded);
}

TEST_F(CacheTest, ANewKeyKeepsTheOldPictureUntilItsFileIsIn) {
  const std::string old_key = set_key(ids[0], "aaaaaaaaaaaa");
  thumb(ids[0], old_key);
  testing::run_queued_events();
  canvas::SharedImage old_image = thumb(ids[0], old_key);
  ASSERT_NE(old_image, nullptr);

  const std::string new_key = set_key(ids[0], "bbbbbbbbbbbb");
  const int runs = host->background_runs;
  // The old picture bridges the wait, so the tile does not go blank while the file of the new key
  // is read.
  EXPECT_EQ(thumb(ids[0], new_key), old_image);
  EXPECT_EQ(thumb(ids[0], new_key), old_image) << "two requests in one frame";
  EXPECT_EQ(host->background_runs, runs + 1);
  testing::run_queued_events();
  canvas::SharedImage fresh = thumb(ids[0], new_key);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old_image);
  // The cache is indexed by photo id and each record carries its key, so the new picture replaces
  // the old one instead of standing beside it.
  EXPECT_EQ(editor->thumbnails.thumbnails.at(ids[0]).key, new_key);
}

TEST_F(CacheTest, AMissingFileIsNotAskedForAgainAndRedrawsNothing) {
  const std::string key = set_key(ids[1], "cccccccccccc", false);
  const int runs = host->background_runs;
  const Redraws failed = redraws_during([&] { thumb(ids[1], key); });
  EXPECT_EQ(failed.changes, 0) << "a failed load draws nothing new";
  EXPECT_TRUE(failed.arrived.empty());
  // The loading mark has to go on failure too, or the photo would count as loading for good and a
  // later key could not be read.
  EXPECT_FALSE(editor->thumbnails.loading.contains(ids[1]));
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(thumb(ids[1], key), nullptr);
  EXPECT_EQ(host->background_runs, runs + 1) << "the failure is remembered for its key";

  // The thumbnail job made the file under a new key: that one is read.
  const std::string fixed = set_key(ids[1], "dddddddddddd");
  // The arrival redraws that photo's tiles only: no view re-syncs for it.
  const Redraws loaded = redraws_during([&] { thumb(ids[1], fixed); });
  EXPECT_EQ(loaded.changes, 0);
  EXPECT_EQ(loaded.arrived, std::vector<std::int64_t>{ids[1]});
  EXPECT_NE(thumb(ids[1], fixed), nullptr);
  // Two runs in all: the failed read under the first key and the good one under the second.
  EXPECT_EQ(host->background_runs, runs + 2);
}

TEST_F(CacheTest, AnotherLibraryMakesEveryRequestMissAndDropsLateLoads) {
  const std::string key = set_key(ids[0], "0123456789ab");
  thumb(ids[0], key);
  testing::run_queued_events();
  ASSERT_NE(thumb(ids[0], key), nullptr);
  // Taken before the library is opened again; the loads handed in below carry it to pass as
  // results of the earlier opening.
  const std::uint64_t first_serial = editor->library_serial();

  // With inline work off, the load requested next can still be under way when the library changes.
  host->background_inline = false;
  const std::string other_key = set_key(ids[2], "eeeeeeeeeeee");
  thumb(ids[2], other_key);  // still loading when the library changes
  // The same package is opened again, which is enough to count as another library: the caches are
  // tied to the opening, not to the path.
  open(package());
  EXPECT_TRUE(editor->thumbnails.thumbnails.empty());
  EXPECT_TRUE(editor->thumbnails.loading.empty());
  // The late load of the first library arrives: the same id may name
  // another photo here, so nothing is kept.
  keep_loaded_thumbnail(*editor, first_serial, ids[3], "ffffffffffff",
                        std::make_shared<canvas::RgbaImage>(canvas::RgbaImage{{0, 0, 0, 255}, 1, 1}));
  EXPECT_FALSE(editor->thumbnails.thumbnails.contains(ids[3]));
  store_library_preview(*editor, first_serial, ids[3], "ffffffffffff",
                        std::make_shared<canvas::RgbaImage>(canvas::RgbaImage{{0, 0, 0, 255}, 1, 1}));
  EXPECT_TRUE(editor->library_previews.cache.empty()) << "nor is a large picture of the other library";
  ASSERT_TRUE(testing::run_events_until([&] { return editor->thumbnails.loading.empty(); }));

  host->background_inline = true;
  EXPECT_EQ(thumb(ids[0], entry(ids[0]).thumb), nullptr) << "misses after the other library opened";
  testing::run_queued_events();
  EXPECT_NE(thumb(ids[0], entry(ids[0]).thumb), nullptr);
}

// Adds real photo files to the thumbnails, since large pictures are rendered from the photo
// itself. The photo files are 96 by 64 and the thumbnails 64 by 48, so the two can be told apart
// by shape.
class LargePictureTest : public CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    // Every photo gets a real file and a thumbnail key.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Looked up in each round, because set_key at the end of the round before reloaded the list.
      const fs::path file = fs::path(entry(ids[i]).path);
      write_bytes(file, jpeg_of(96, 64, static_cast<std::uint8_t>(10 * i), 120, 200));
      char key[17];
      // The mask keeps the number within twelve hexadecimal digits, which with the end mark fit
      // the 17 bytes. Index 0 gives 000000000001 and index 13 gives 00000000000e, so the keys all
      // differ.
      std::snprintf(key, sizeof key, "%012zx", (i + 1) & 0xffffffffffffu);
      set_key(ids[i], key);
    }
  }
  LargeImage large(std::int64_t id) { return library_large_image(*editor, entry(id)); }
};

TEST_F(LargePictureTest, ThePictureIsRenderedOnceAndTheThumbnailStandsInMeanwhile) {
  host->background_inline = false;
  LargeImage first = large(ids[0]);
  EXPECT_FALSE(first.rendered);
  EXPECT_TRUE(editor->library_previews.pending.contains(ids[0]));
  // A repeated request while the first is pending; the single entry in the use order checked at
  // the end shows that it added no second one.
  large(ids[0]);
  ASSERT_TRUE(testing::run_events_until([&] { return editor->library_previews.pending.empty(); }));
  LargeImage done = large(ids[0]);
  ASSERT_TRUE(done.rendered);
  ASSERT_NE(done.image, nullptr);
  EXPECT_EQ(done.image->width * 2, done.image->height * 3) << "the photo's own shape";
  EXPECT_EQ(editor->library_previews.lru, std::deque<std::int64_t>{ids[0]});
}

TEST_F(LargePictureTest, TheThirteenthPhotoPushesOutTheLeastRecentlyUsed) {
  for (int i = 0; i < 12; ++i) large(ids[i]);
  testing::run_queued_events();
  ASSERT_EQ(editor->library_previews.cache.size(), 12u);
  // After the twelve requests the order of use is 0 to 11. This hit makes it 1 to 11 and then 0,
  // so the next new photo pushes out 1 and not 0.
  EXPECT_TRUE(large(ids[0]).rendered) << "a hit moves the photo to the end";
  large(ids[12]);
  testing::run_queued_events();
  EXPECT_EQ(editor->library_previews.cache.size(), 12u);
  EXPECT_FALSE(editor->library_previews.cache.contains(ids[1]));
  EXPECT_TRUE(editor->library_previews.cache.contains(ids[0]));
  EXPECT_EQ(editor->library_previews.lru.back(), ids[12]);
  // The order and the cache must drop a photo together; a stale id left in the order would make it
  // longer than the cache.
  EXPECT_EQ(editor->library_previews.lru.size(), 12u);

  const int runs = host->background_runs;
  EXPECT_FALSE(large(ids[1]).rendered);
  // Just one run, so the thumbnail standing in meanwhile needs no load of its own.
  EXPECT_EQ(host->background_runs, runs + 1) << "asked again, it is rendered again";
}

TEST_F(LargePictureTest, AFailedRenderIsNotRepeatedUntilTheKeyChanges) {
  write_bytes(entry(ids[2]).path, imaging::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
  large(ids[2]);
  testing::run_queued_events();
  // The failure is stored with the key it happened under. Comparing that key with the entry's
  // present one is what lets a later key try again.
  EXPECT_EQ(editor->library_previews.failures.at(ids[2]), entry(ids[2]).thumb);
  const int runs = host->background_runs;
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(large(ids[2]).rendered);
  EXPECT_EQ(host->background_runs, runs) << "the thumbnail stays on show";

  write_bytes(entry(ids[2]).path, jpeg_of(96, 64, 1, 2, 3));
  // Mending the file does not change the key, so the new key is what opens the way for another
  // render.
  set_key(ids[2], "abcabcabcabc");
  large(ids[2]);
  testing::run_queued_events();
  EXPECT_TRUE(large(ids[2]).rendered);
  // A success clears the old failure record, so it cannot linger beside a good picture.
  EXPECT_FALSE(editor->library_previews.failures.contains(ids[2]));
}

TEST_F(LargePictureTest, MissingPhotosAndPhotosWithoutKeyShowTheirThumbnail) {
  set_key(ids[5], "", false);
  // The mark is put on the listed entry alone and not in the catalog, so it comes after set_key,
  // whose reload reads the list again.
  lib().entries.front().missing = true;
  const std::int64_t missing = lib().entries.front().id;
  // The two cases must fall on different photos, or one of them would go untested.
  ASSERT_NE(missing, ids[5]);
  const int runs = host->background_runs;
  EXPECT_FALSE(library_large_image(*editor, lib().entries.front()).rendered);
  EXPECT_FALSE(large(ids[5]).rendered);
  EXPECT_FALSE(editor->library_previews.pending.contains(missing));
  EXPECT_FALSE(editor->library_previews.pending.contains(ids[5]));
  EXPECT_LE(host->background_runs, runs + 1) << "at most the thumbnail of the missing photo is read";
}

// One picture takes 64 × 48 × 4 = 12288 bytes of pixels plus its record, and the limit is exactly
// three times that. Three pictures fit with nothing to spare, and the fourth must push one out.
TEST_F(CacheTest, TheCacheHoldsItsByteBoundDroppingTheLeastRecentlyDrawn) {
  // Each 64 × 48 picture costs its pixels and its record.
  editor->thumbnails.byte_limit = 3 * (64 * 48 * 4 + sizeof(CachedThumbnail));
  std::vector<std::string> keys;
  // The final digit sets the keys apart, giving 0123456789a0 to 0123456789a2.
  for (int i = 0; i < 3; ++i) keys.push_back(set_key(ids[i], "0123456789a" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) thumb(ids[i], keys[i]);
  testing::run_queued_events();
  ASSERT_EQ(editor->thumbnails.thumbnails.size(), 3u);
  // Drawing the first again makes the second the oldest.
  ASSERT_NE(thumb(ids[0], keys[0]), nullptr);
  const std::string fourth = set_key(ids[3], "0123456789a3");
  thumb(ids[3], fourth);
  testing::run_queued_events();
  EXPECT_EQ(editor->thumbnails.thumbnails.size(), 3u);
  // The byte total has to be lowered when a picture is dropped; if it only grew, it would stand at
  // four pictures here.
  EXPECT_LE(editor->thumbnails.bytes, editor->thumbnails.byte_limit);
  EXPECT_FALSE(editor->thumbnails.thumbnails.contains(ids[1]));
  for (int i : {0, 2, 3}) EXPECT_TRUE(editor->thumbnails.thumbnails.contains(ids[i])) << i;
  // A picture dropped by the bound loads again when drawn again.
  EXPECT_EQ(thumb(ids[1], keys[1]), nullptr);
  EXPECT_TRUE(editor->thumbnails.loading.contains(ids[1]));
}

TEST_F(CacheTest, LoadsOfPhotosScrolledAwayAreDroppedBeforeTheyRun) {
  std::vector<std::string> keys;
  for (int i = 0; i < 6; ++i) keys.push_back(set_key(ids[i], "0123456789b" + std::to_string(i)));
  // Both workers busy elsewhere: the loads wait in the queue.
  ThumbnailQueue& queue = *editor->thumbnails.queue;
  // A push answers true when the caller should start a worker for it. Pushing straight to the
  // queue and starting none uses up the worker places, so the later requests can only wait.
  for (std::size_t w = 0; w < ThumbnailQueue::kWorkers; ++w) ASSERT_TRUE(queue.push(ThumbnailRequest{}));
  // Takes the empty requests out again, as busy workers would have done, so that the six counted
  // below are the real ones.
  ASSERT_TRUE(queue.pop());
  ASSERT_TRUE(queue.pop());
  const int runs = host->background_runs;
  for (int i = 0; i < 6; ++i) thumb(ids[i], keys[i]);
  EXPECT_EQ(host->background_runs, runs) << "no third worker";
  ASSERT_EQ(queue.waiting(), 6u);

  // The list names the photos to keep, not those to drop: the four others leave the queue.
  drop_thumbnail_requests(*editor, {ids[4], ids[5]});
  EXPECT_EQ(queue.waiting(), 2u);
  // The loading marks go with the requests; a photo scrolled back into view could otherwise not be
  // asked for again.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(editor->thumbnails.loading.contains(ids[i])) << i;
  EXPECT_TRUE(editor->thumbnails.loading.contains(ids[4]));
  // What a worker takes next is a photo still in view.
  const std::optional<ThumbnailRequest> next = queue.pop();
  ASSERT_TRUE(next);
  // The kept requests stay in the order they were made, so photo 4 comes before photo 5.
  EXPECT_EQ(next->id, ids[4]);
  EXPECT_EQ(next->key, keys[4]);
  queue.clear();
}

TEST(ThumbnailDecode, DecodesAtTheAskedSizeAndRefusesDamagedData) {
  const imaging::Bytes bytes = jpeg_of(640, 480, 30, 140, 220);
  const struct {
    std::uint32_t edge, width, height;
  } cases[] = {{0, 640, 480}, {160, 160, 120}, {200, 200, 150}, {640, 640, 480}, {1000, 640, 480}, {1, 1, 1}};
  for (const auto& c : cases) {
    canvas::SharedImage image = decode_thumbnail(bytes.data(), bytes.size(), c.edge);
    ASSERT_NE(image, nullptr) << c.edge;
    EXPECT_EQ(image->width, c.width) << c.edge;
    EXPECT_EQ(image->height, c.height) << c.edge;
    // Byte offset of the middle pixel at four bytes each: for 160 by 120 it is (60 × 160 + 80) × 4
    // = 38720, and for a single pixel it is 0.
    const std::size_t mid = (std::size_t(image->height / 2) * image->width + image->width / 2) * 4;
    EXPECT_NEAR(image->pixels[mid], 220, 8) << c.edge;
    EXPECT_NEAR(image->pixels[mid + 1], 140, 8) << c.edge;
    EXPECT_NEAR(image->pixels[mid + 2], 30, 8) << c.edge;
    EXPECT_EQ(image->pixels[mid + 3], 255);
  }
  // Cut short, or not a JPEG at all: no picture.
  EXPECT_EQ(decode_thumbnail(bytes.data(), bytes.size() / 2, 160), nullptr);
  const std::uint8_t text[] = "not a picture";
  EXPECT_EQ(decode_thumbnail(text, sizeof text, 160), nullptr);
  EXPECT_EQ(decode_thumbnail(nullptr, 0, 160), nullptr);
}

TEST_F(CacheTest, PrintPreviewItemsFollowTheListOrder) {
  const std::string key = set_key(ids[0], "0123456789ab");
  library::testing::exec(db(), "UPDATE photos SET title = '   ' WHERE id = " + std::to_string(ids[0]));
  library::testing::exec(db(), "UPDATE photos SET title = ' Harbour ' WHERE id = " + std::to_string(ids[1]));
  // A photo of the library that the current list does not show.
  lib().entries.erase(std::remove_if(lib().entries.begin(), lib().entries.end(),
                                     [&](const lib::PhotoEntry& e) { return e.id == ids[2]; }),
                      lib().entries.end());
  print_preview_items(*editor, {ids[0]});  // starts the thumbnail load
  testing::run_queued_events();
  // Mixes a photo missing from the list, two listed ones out of list order and an id without a
  // row. Each still gets an item, so items and ids match by position.
  const std::vector<PrintPreviewItem> items = print_preview_items(*editor, {ids[2], ids[0], ids[1], 4242});
  ASSERT_EQ(items.size(), 4u);
  // The size comes from the listed entry, so a photo outside the list gets 1 by 1, which still
  // gives a usable shape without a zero side.
  EXPECT_EQ(items[0].width, 1u);
  EXPECT_EQ(items[0].height, 1u);
  EXPECT_EQ(items[0].thumbnail, nullptr);
  EXPECT_EQ(items[0].caption, "c.jpg") << "the caption still comes from the row";
  EXPECT_EQ(items[1].caption, "a.jpg") << "a title of spaces gives the file name";
  // The photo's own size, not the 64 by 48 of its thumbnail.
  EXPECT_EQ(items[1].width, 6000u);
  EXPECT_EQ(items[1].height, 4000u);
  EXPECT_NE(items[1].thumbnail, nullptr);
  EXPECT_EQ(items[2].caption, "Harbour");
  EXPECT_EQ(items[3].caption, "") << "a photo that cannot be read";
  (void)key;
}

}  // namespace
}  // namespace photo_app::editor
