/*
 * Checks the two halves of making a thumbnail: rendering a source with its settings to JPEG bytes,
 * and storing those bytes in the package. Storing writes a file named after the photo and the
 * token, then records the token only if the row's settings still equal the guard text the caller
 * passes. The tests look at both the folder and the row, because a refused store must leave
 * neither a file nor a token behind.
 */
#include "photo_app/previews/thumbnails.h"

#include <gtest/gtest.h>

#include "photo_app/imaging/decode.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/save.h"
#include "photo_app/previews/hash.h"
#include "photo_app/previews/tests/fixture.h"

namespace photo_app::previews {
namespace {

namespace fs = std::filesystem;
using testing::PreviewsLibrary;

TEST(RenderThumbnail, A512PixelJpegWithoutMetadata) {
  const auto jpeg = render_thumbnail(testing::generated_source(1000, 667), settings::default_settings());
  ASSERT_TRUE(jpeg);
  auto decoded = imaging::decode_image(jpeg->data(), jpeg->size(), imaging::ImageFormat::Jpeg, imaging::LoadLimits{});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels.width, 512u);
  // The long edge goes from 1000 to 512, and 667 * 0.512 = 341.5 becomes 342.
  EXPECT_EQ(decoded->pixels.height, 342u);
  EXPECT_FALSE(decoded->icc || decoded->exif || decoded->xmp);

  settings::Settings cropped = settings::default_settings();
  // The crop is measured on the turned picture. One turn makes 1000 x 667 into 667 x 1000, its
  // left half is about 333 x 1000, and at a height of 512 that is about 171 wide. Cropping before
  // the turn would give a wide picture instead.
  cropped.crop = {0, 0, 0.5f, 1, 0};
  cropped.orientation.turns = 1;
  const auto turned = render_thumbnail(testing::generated_source(1000, 667), cropped);
  ASSERT_TRUE(turned);
  decoded = imaging::decode_image(turned->data(), turned->size(), imaging::ImageFormat::Jpeg, imaging::LoadLimits{});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels.height, 512u) << "the edit's own shape";
  EXPECT_LT(decoded->pixels.width, 200u);
  EXPECT_FALSE(render_thumbnail(develop::SourceImage{}, cropped)) << "no picture, no thumbnail";
  // A small photo is enlarged at most twice.
  const auto small = render_thumbnail(testing::generated_source(100, 80), settings::default_settings());
  ASSERT_TRUE(small);
  EXPECT_EQ(imaging::decode_image(small->data(), small->size(), imaging::ImageFormat::Jpeg, {})->pixels.width, 200u);
}

class StoreThumbnail : public PreviewsLibrary {};

TEST_F(StoreThumbnail, WritesAndRecordsUnderTheGuard) {
  const auto id = add_jpeg("a.jpg");
  const imaging::Bytes jpeg = testing::photo_jpeg(16, 16);
  const std::string guard = settings_guard_text(settings::default_settings());
  // A fixed id gives a known path: the folder is the last two digits of the id, so 7 goes to 07
  // and 1234 to 34.
  library::testing::exec(db(), "UPDATE photos SET id = 7 WHERE id = " + std::to_string(id));
  EXPECT_TRUE(store_thumbnail(catalog, package(), 7, "0123456789ab", jpeg, guard));
  EXPECT_EQ(library::testing::read_file(package() / "previews/07/7-0123456789ab.jpg").size(), jpeg.size());
  EXPECT_EQ(thumb_of(7), "0123456789ab");

  // Settings that changed meanwhile: nothing recorded, nothing left.
  EXPECT_FALSE(store_thumbnail(catalog, package(), 7, "aaaaaaaaaaaa", jpeg, guard + " "));
  EXPECT_FALSE(fs::exists(package() / "previews/07/7-aaaaaaaaaaaa.jpg"));
  EXPECT_EQ(thumb_of(7), "0123456789ab");
  // A row that is gone.
  EXPECT_FALSE(store_thumbnail(catalog, package(), 1234, "0123456789ab", jpeg, guard));
  EXPECT_FALSE(fs::exists(package() / "previews/34/1234-0123456789ab.jpg"));
  // A token of another shape names no file.
  EXPECT_FALSE(store_thumbnail(catalog, package(), 7, "../../x", jpeg, guard));

  // The previews folder deleted: made again.
  fs::remove_all(package() / "previews");
  EXPECT_TRUE(store_thumbnail(catalog, package(), 7, "bbbbbbbbbbbb", jpeg, guard));
  EXPECT_TRUE(fs::is_regular_file(package() / "previews/07/7-bbbbbbbbbbbb.jpg"));
}

TEST_F(StoreThumbnail, LinkedFoldersAreRefused) {
  const auto id = add_jpeg("a.jpg");
  const std::string guard = settings_guard_text(settings::default_settings());
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  // The real folder has to go first, since a link cannot be made where something already exists.
  fs::remove_all(package() / "previews");
  fs::create_directory_symlink(outside, package() / "previews");
  EXPECT_FALSE(store_thumbnail(catalog, package(), id, "0123456789ab", testing::photo_jpeg(8, 8), guard));
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(thumb_of(id), "");
}

}  // namespace
}  // namespace photo_app::previews
