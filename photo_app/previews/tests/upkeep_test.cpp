/*
 * Checks the housekeeping around previews: removing thumbnail files that no photo row names,
 * listing photos whose files are missing, and reading the newest preview. Each test lays out files
 * of a chosen age with file() and then looks at what is left or returned. Symbolic links appear in
 * all three, since tidying and reading must not follow them while the search for missing photos
 * does.
 */
#include "photo_app/previews/upkeep.h"

#include <gtest/gtest.h>

#include "photo_app/library/add_photos.h"
#include "photo_app/previews/tests/fixture.h"

namespace photo_app::previews {
namespace {

namespace fs = std::filesystem;
using library::testing::write_file;
using testing::age;

class Upkeep : public testing::PreviewsLibrary {
 protected:
  fs::path previews() const { return package() / "previews"; }
  // A file of `seconds` age.
  fs::path file(const std::string& relative, int seconds, const std::string& bytes = "jpeg") {
    const fs::path p = previews() / relative;
    write_file(p, bytes);
    // Has to come after the write, which would set the modification time to now again.
    age(p, seconds);
    return p;
  }
};

TEST_F(Upkeep, TidyRemovesOldFilesNoPhotoNames) {
  const auto id = add_jpeg("a.jpg");
  const auto removed = add_jpeg("b.jpg");
  library::testing::exec(db(), "UPDATE photos SET thumb = '0123456789ab' WHERE id IN (" + std::to_string(id) + ", " +
                                   std::to_string(removed) + ")");
  // Marks the photo as removed but keeps its row, so the row still names its thumbnail and the
  // file must stay.
  ASSERT_TRUE(library::set_removed(catalog, {removed}, true).ok());
  auto named_file = [&](std::int64_t photo) {
    return file(bucket_of(photo).filename().string() + "/" + std::to_string(photo) + "-0123456789ab.jpg", 3600);
  };
  const fs::path named = named_file(id);
  const fs::path of_removed = named_file(removed);
  // No photo has the id 12 or 13, so only age, place and name decide about the files below. The
  // two old ones in numbered folders go; the one of 60 seconds may belong to a job that has not
  // recorded it yet.
  const fs::path stale = file("12/12-abcdef012345.jpg", 11 * 60);
  const fs::path fresh = file("12/12-abcdef999999.jpg", 60);
  const fs::path ten_minutes = file("13/13-abcdef012345.jpg", 600);
  // Old, and named like a thumbnail, but directly in previews and not in a numbered folder, so it
  // is left alone.
  const fs::path direct = file("99-abcdef012345.jpg", 3600);
  const fs::path part = file("12/.12-abcdef012345.jpg.77-3.part", 3600);
  const fs::path other = file("12/notes.txt", 3600);

  auto count = tidy_previews(package());
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 2u);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(ten_minutes)) << "600 whole seconds is old enough";
  for (const auto& kept : {named, of_removed, fresh, direct, part, other}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST_F(Upkeep, TidyFollowsNoLinks) {
  const fs::path outside = dir.path() / "outside";
  write_file(outside / "12-abcdef012345.jpg", "keep");
  age(outside / "12-abcdef012345.jpg", 3600);
  fs::create_directories(previews());
  // Seen through the link, the outside file has a fitting folder, name and age; only the refusal
  // to follow links keeps it.
  fs::create_directory_symlink(outside, previews() / "12");
  fs::create_directories(previews() / "13");
  fs::create_symlink(outside / "12-abcdef012345.jpg", previews() / "13/13-abcdef012345.jpg");
  // Ages the link itself and not its target, so the link is not spared merely for being new.
  age(previews() / "13/13-abcdef012345.jpg", 3600);
  EXPECT_EQ(tidy_previews(package()).value(), 0u);
  EXPECT_EQ(library::testing::read_file(outside / "12-abcdef012345.jpg"), "keep");
  EXPECT_TRUE(fs::is_symlink(previews() / "13/13-abcdef012345.jpg"));

  // previews itself a link: not read at all.
  fs::remove_all(previews());
  // Laid out like a real previews folder, so the tidying would find this file if it read through
  // the link.
  write_file(outside / "20/20-abcdef012345.jpg", "keep");
  age(outside / "20/20-abcdef012345.jpg", 3600);
  fs::create_directory_symlink(outside, previews());
  EXPECT_EQ(tidy_previews(package()).value(), 0u);
  EXPECT_TRUE(fs::exists(outside / "20/20-abcdef012345.jpg"));
}

TEST_F(Upkeep, TidyWithoutACatalog) {
  auto result = tidy_previews(dir.path() / "none.lumfold");
  EXPECT_FALSE(result.ok());
}

TEST_F(Upkeep, MissingPhotoFiles) {
  write_file(photos() / "here.jpg", "x");
  fs::create_directories(photos() / "folder.jpg");
  fs::create_symlink(photos() / "here.jpg", photos() / "link.jpg");
  fs::create_symlink(photos() / "gone.jpg", photos() / "dangling.jpg");
  const std::string p = photos().string();
  const auto missing = missing_photo_files({{1, p + "/here.jpg"},
                                            {2, p + "/gone.jpg"},
                                            {3, p + "/folder.jpg"},
                                            {4, p + "/link.jpg"},
                                            {5, p + "/dangling.jpg"},
                                            {6, p + "/gone.jpg"},
                                            {7, p + "/here.jpg"}});
  // The answer goes by id, not by path, so both photos that share gone.jpg are listed. A folder
  // and a link without a target count as missing; a link to a real file does not.
  EXPECT_EQ(missing, (std::set<int64_t>{2, 3, 5, 6}));
}

TEST_F(Upkeep, NewestPreview) {
  EXPECT_FALSE(newest_preview(package())) << "no previews folder";
  fs::create_directories(previews());
  EXPECT_FALSE(newest_preview(package())) << "an empty one";
  file("01/1-aaaaaaaaaaaa.jpg", 300, "older");
  file("02/2-aaaaaaaaaaaa.jpg", 100, "newest");
  file("03/3-aaaaaaaaaaaa.jpg", 200, "middle");
  // Newer than the three before it, but passed over for lying outside a numbered folder.
  file("04-direct.jpg", 10, "not in a folder");
  const auto newest = newest_preview(package());
  ASSERT_TRUE(newest);
  EXPECT_EQ(std::string(newest->begin(), newest->end()), "newest");

  // A newer link is not followed.
  write_file(dir.path() / "secret", "secret");
  // The link was made just now, so it would win by age if links counted.
  fs::create_symlink(dir.path() / "secret", previews() / "03/3-bbbbbbbbbbbb.jpg");
  const auto still = newest_preview(package());
  ASSERT_TRUE(still);
  EXPECT_EQ(std::string(still->begin(), still->end()), "newest");

  // The newest file above 4 MiB gives nothing; exactly 4 MiB is read.
  file("05/5-aaaaaaaaaaaa.jpg", 5, std::string(kMaxPreviewBytes + 1, 'x'));
  // The file one byte too large is the newest and ends the search: the older one that fits is not
  // returned in its place.
  EXPECT_FALSE(newest_preview(package()));
  file("05/5-aaaaaaaaaaaa.jpg", 4, std::string(kMaxPreviewBytes, 'x'));
  EXPECT_EQ(newest_preview(package())->size(), kMaxPreviewBytes);
}

}  // namespace
}  // namespace photo_app::previews
