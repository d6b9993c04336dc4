/*
 * Checks the way from a path on disk to a working image: the extension is taken from the name, the
 * file's bytes are read under a size cap, and the bytes are decoded and reduced. The error tests
 * compare whole message texts, so a change of wording breaks them too. Pictures are made in a
 * shared scratch folder with outside tools, so files from an earlier run may still be there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "photo_app/imaging/load.h"
#include "photo_app/imaging/tests/fixtures.h"

namespace photo_app::imaging {
namespace {

using testing::make_with_convert;
using testing::scratch_dir;

// Only ASCII letters are lowered: in the accented case the two bytes of the capital stay and the X
// becomes x. A leading dot alone starts no extension, a trailing slash is ignored, and an
// extension that is not valid UTF-8 counts as none.
TEST(ImagingFileExtension, Table) {
  struct Case { const char* path; const char* ext; };
  const Case cases[] = {
      {"holiday.JPG", "jpg"}, {"archive.tar.JPEG", "jpeg"}, {"/a/b/.hidden", ""}, {"noext", ""},
      {"ends.", ""}, {"dir/photo.PnG", "png"}, {"..", ""}, {"a/..", ""}, {"a/.", ""}, {"", ""},
      {"a.b/c", ""}, {"x/y.TIFF/", "tiff"}, {"..double", "double"}, {"caf\xc3\xa9.\xc3\x89X", "\xc3\x89x"},
      {"bad.\xff", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(file_extension(c.path), c.ext) << c.path;
}

// None of these files exist, so the answer has to come from the name. A bare "dng" has no dot and
// therefore no extension.
TEST(ImagingCameraRaw, ByExtensionOnly) {
  EXPECT_TRUE(is_camera_raw("/x/IMG_1.CR2"));
  EXPECT_TRUE(is_camera_raw("a.dng"));
  EXPECT_TRUE(is_camera_raw("a.NEF"));
  EXPECT_TRUE(is_camera_raw("a.3fr"));
  EXPECT_FALSE(is_camera_raw("a.raw2"));
  EXPECT_FALSE(is_camera_raw("a.jpg"));
  EXPECT_FALSE(is_camera_raw("dng"));
}

TEST(ImagingReadPhotoFile, Refusals) {
  // The file is missing as well, so this pins the order: the raw extension is refused before the
  // missing file is noticed.
  auto missing_raw = read_photo_file((scratch_dir() / "nope.CR2").string());
  ASSERT_FALSE(missing_raw);
  EXPECT_EQ(missing_raw.error().kind, LoadError::Kind::CameraRaw);
  EXPECT_EQ(missing_raw.error().message(), "camera raw files cannot be opened yet");

  auto missing = read_photo_file((scratch_dir() / "nope.jpg").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "the file is not there");

  auto folder = read_photo_file(scratch_dir().string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, LoadError::Kind::Read);
  EXPECT_EQ(folder.error().message(), "the file could not be read: Is a directory");
}

TEST(ImagingReadPhotoFile, OverTheLimitIsNotRead) {
  auto path = scratch_dir() / "big.jpg";
  {
    std::ofstream(path).put('x');
  }
  // Growing the one-byte file with truncate leaves a hole, so a file one byte over the limit costs
  // almost no disk space.
  ASSERT_EQ(::truncate(path.c_str(), off_t(kMaxPhotoFileBytes + 1)), 0);
  auto result = read_photo_file(path.string());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "the file is too large");
  std::filesystem::remove(path);
}

TEST(ImagingReadPhotoFile, FifoDoesNotBlock) {
  auto path = scratch_dir() / "pipe.jpg";
  // mkfifo fails when the name exists, so a pipe left by an interrupted run has to go first.
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Nothing ever writes to the pipe. A plain blocking open for reading would wait for a writer and
  // hang the whole test run here.
  auto result = read_photo_file(path.string());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, LoadError::Kind::Read);
  std::filesystem::remove(path);
}

TEST(ImagingReadPhotoFile, ReadsPastAReportedSizeOfZero) {
  // Files of /proc report no size but have content: the read does not stop
  // at the size it was told.
  auto status = read_photo_file("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_GT(status->size(), 100u);
}

TEST(ImagingDecodePhoto, UnknownContent) {
  Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  // The text matches no known image signature, so the extension picks the decoder: "png" gives a
  // damaged image, while "xyz" below leaves no decoder to try.
  auto by_ext = decode_photo(text, "png", std::nullopt);
  ASSERT_FALSE(by_ext);
  EXPECT_EQ(by_ext.error().kind, LoadError::Kind::Decode);
  EXPECT_EQ(by_ext.error().image.kind, ImageError::Kind::Damaged);
  EXPECT_TRUE(by_ext.error().message().starts_with("the picture could not be read: the image is damaged: "));

  auto unknown = decode_photo(text, "xyz", std::nullopt);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message(), "the picture could not be read: this kind of image is not supported");
}

TEST(ImagingLoadPhoto, ReducesByWholeFactor) {
  auto path = make_with_convert("big6000.jpg", "-size 6000x4000 gradient:red-blue -quality 80");
  auto photo = load_photo(path.string(), 1024);
  ASSERT_TRUE(photo) << photo.error().message();
  // 6000 / 1024 is about 5.9, so the whole factor is 6: 6000 / 6 = 1000, and 4000 / 6 = 666.7
  // comes out as 667.
  EXPECT_EQ(photo->image.width, 1000u);
  EXPECT_EQ(photo->image.height, 667u);
  EXPECT_EQ(photo->full_width, 6000u);
  EXPECT_EQ(photo->full_height, 4000u);
  EXPECT_EQ(photo->format, ImageFormat::Jpeg);
}

TEST(ImagingLoadPhoto, DraftLoadsDecodeSmallerToTheSameSize) {
  // Pairs of reduction factor and decoder scale. From factor 2 on, the scale is the largest of 1,
  // 2, 4 and 8 that is at most half the factor: 12 gives 4, leaving 3 to average, and 32 stops at
  // 8.
  const std::pair<uint32_t, uint32_t> scales[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 8}, {32, 8}};
  for (auto [factor, scale] : scales) EXPECT_EQ(draft_scale(factor), scale) << factor;

  auto path = make_with_convert("big6000.jpg", "-size 6000x4000 gradient:red-blue -quality 80");
  auto exact = load_photo(path.string(), 1024);
  auto draft = load_photo(path.string(), 1024, LoadQuality::draft);
  ASSERT_TRUE(exact && draft);
  EXPECT_EQ(draft->image.width, 1000u);
  EXPECT_EQ(draft->image.height, 667u);
  EXPECT_EQ(draft->full_width, 6000u);
  EXPECT_EQ(draft->full_height, 4000u);
  double difference = 0;
  for (size_t i = 0; i < exact->image.pixels.size(); ++i)
    difference += std::fabs(exact->image.pixels[i] - draft->image.pixels[i]);
  // A mean over all samples, so single pixels may differ more than this.
  EXPECT_LT(difference / double(exact->image.pixels.size()), 0.002);

  // Turned by its EXIF orientation: the photo's size turns with the pixels.
  const auto turned = testing::scratch_dir() / "big6000-turned.jpg";
  // The tag is written into a copy because other tests share big6000.jpg by name.
  std::filesystem::copy_file(path, turned, std::filesystem::copy_options::overwrite_existing);
  // The # makes exiftool take 6 as the stored number, which stands for a quarter turn, so width
  // and height swap.
  ASSERT_TRUE(testing::run("exiftool -overwrite_original -Orientation#=6 '" + turned.string() + "'"));
  auto upright = load_photo(turned.string(), 1024, LoadQuality::draft);
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->image.width, 667u);
  EXPECT_EQ(upright->image.height, 1000u);
  EXPECT_EQ(upright->full_width, 4000u);
  EXPECT_EQ(upright->full_height, 6000u);
}

TEST(ImagingLibraryErrors, BecomeReadErrors) {
  LoadError e = library_error_to_io("the library is damaged");
  EXPECT_EQ(e.message(), "the file could not be read: the library is damaged");
  EXPECT_EQ(io_error_from_message("x").message, "x");
}

}  // namespace
}  // namespace photo_app::imaging
