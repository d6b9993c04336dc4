/*
 * Draws red discs on an even skin-like colour and checks which of them come back as red eyes. The
 * pixel route has two stages: a search for pairs of blobs, then a colour check that drops marks
 * that are not red enough. The other route turns face landmarks into marks and is used when the
 * system can supply faces. Marks are fractions of the picture, so the tests multiply by the width
 * or height to get back to pixels.
 */
#include "photo_app/masks/detect/red_eye.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "photo_app/develop/output.h"

namespace photo_app::masks::detect {
namespace {

// A grey face-coloured photo with red discs drawn in it.
struct Picture {
  std::uint32_t width, height;
  std::vector<std::uint8_t> rgba;
  Picture(std::uint32_t w, std::uint32_t h) : width(w), height(h), rgba(std::size_t(w) * h * 4) {
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
      rgba[4 * i] = 150, rgba[4 * i + 1] = 120, rgba[4 * i + 2] = 100, rgba[4 * i + 3] = 255;
    }
  }
  // Paints the pixels whose centres lie within r of (cx, cy) and leaves alpha alone. Later discs
  // cover earlier ones.
  void disc(double cx, double cy, double r, std::uint8_t red = 220) {
    // Negative positions are raised to 0 before the conversion, because a negative double does not
    // convert to an unsigned number in a defined way. A disc at the corner therefore starts at
    // pixel 0.
    const auto from = [](double v) { return std::uint32_t(std::max(0.0, std::floor(v))); };
    for (std::uint32_t y = from(cy - r); y < std::min<std::uint32_t>(height, std::uint32_t(cy + r + 1)); ++y)
      for (std::uint32_t x = from(cx - r); x < std::min<std::uint32_t>(width, std::uint32_t(cx + r + 1)); ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) {
          std::uint8_t* p = rgba.data() + 4 * (std::size_t(y) * width + x);
          p[0] = red, p[1] = 30, p[2] = 30;
        }
  }
  std::vector<RedEyeMark> found() const { return red_enough(red_blob_pairs(rgba, width, height), rgba, width, height); }
};

TEST(RedEyePixels, APairOfPupilsGivesTwoMarks) {
  Picture photo(400, 300);
  photo.disc(150, 120, 5);
  photo.disc(210, 122, 5);
  const auto marks = photo.found();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NEAR(marks[0].x * 400, 150, 1.0);
  EXPECT_NEAR(marks[0].y * 300, 120, 1.0);
  EXPECT_NEAR(marks[1].x * 400, 210, 1.0);
  // The radius is a fraction of the width and reaches beyond the pupil by a factor of 1.3: 5.5 ×
  // 1.3 = 7.15 pixels, give or take one.
  EXPECT_NEAR(marks[0].radius * 400, 5.5 * 1.3, 1.0);
}

TEST(RedEyePixels, BlobsThatAreNotEyePairs) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> discs;
  };
  // Each row spoils one property of a good pair like the one above, which is 60 pixels apart, 2
  // off level and equal in size. Here the discs are 15 or 360 apart, 50 off level, 8 against 3 in
  // radius, or 20 in radius.
  const Case cases[] = {
      {"alone", {{150, 120, 5}}},
      {"too close", {{150, 120, 5}, {165, 120, 5}}},
      {"too far", {{20, 120, 5}, {380, 120, 5}}},
      {"not level", {{150, 100, 5}, {210, 150, 5}}},
      {"too different", {{150, 120, 8}, {230, 120, 3}}},
      {"too large", {{100, 150, 20}, {300, 150, 20}}},
  };
  for (const Case& c : cases) {
    Picture photo(400, 300);
    for (const auto& d : c.discs) photo.disc(d[0], d[1], d[2]);
    EXPECT_TRUE(photo.found().empty()) << c.what;
  }
  // Pupils inside a red patch: one blob, far too large for a pupil.
  Picture lips(400, 300);
  // The patch reaches from 120 to 180 across and swallows the pupil at 150, so the one at 210 has
  // no partner left. Only the blob search is called, which shows that the colour check is not what
  // removes them.
  lips.disc(150, 120, 30, 180);
  lips.disc(150, 120, 5);
  lips.disc(210, 120, 5);
  EXPECT_TRUE(red_blob_pairs(lips.rgba, 400, 300).empty());
}

TEST(RedEyePixels, EdgesSmallPicturesAndTheCandidateLimit) {
  // Touching the border, with its ring outside the picture.
  Picture corner(40, 40);
  corner.disc(0, 0, 2);
  EXPECT_TRUE(corner.found().empty());
  Picture tiny(15, 40);
  tiny.disc(5, 10, 2);
  EXPECT_TRUE(red_blob_pairs(tiny.rgba, 15, 40).empty());
  // More than 400 accepted candidates: the search gives up.
  Picture many(2000, 800);
  int drawn = 0;
  // 20 rows of 22 discs make 440, above the limit of 400. They stand 60 and 40 pixels apart, so
  // blobs of radius 4 do not merge.
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 22; ++col, ++drawn) many.disc(40 + col * 60, 20 + row * 40, 4);
  ASSERT_GT(drawn, 400);
  EXPECT_TRUE(red_blob_pairs(many.rgba, many.width, many.height).empty());
  Picture fewer(2000, 800);
  for (int col = 0; col < 10; ++col) fewer.disc(40 + col * 60, 20, 4);
  // The discs in the middle have neighbours on both sides, yet each is marked once: ten discs, ten
  // marks.
  EXPECT_EQ(red_blob_pairs(fewer.rgba, fewer.width, fewer.height).size(), 10u);
}

TEST(RedEyePixels, TheColourCheckDropsDullMarks) {
  Picture photo(200, 100);
  // The mark sits at pixel (100, 50) with a radius of 0.02 × 200 = 4. The same mark is dropped on
  // plain skin and kept once a red disc lies under it.
  const std::vector<RedEyeMark> marks = {{0.5f, 0.5f, 0.02f}};
  EXPECT_TRUE(red_enough(marks, photo.rgba, 200, 100).empty());
  photo.disc(100, 50, 3);
  EXPECT_EQ(red_enough(marks, photo.rgba, 200, 100).size(), 1u);
}

TEST(RedEyeFaces, MarksFromLandmarks) {
  FaceLandmarks face;
  face.box_width = 0.5;
  face.left_pupil = FaceLandmarks::Points{{100, 150}};
  face.left_eye = FaceLandmarks::Points{{90, 150}, {110, 152}};
  face.right_pupil = FaceLandmarks::Points{{200, 150}};
  // No outline for the right eye: a fifth of the face's width.
  const auto marks = marks_from_faces({face}, 400, 200);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_FLOAT_EQ(marks[0].x, 0.25f);
  // Landmarks count y from the bottom and marks from the top: 1 − 150 / 200 = 0.25.
  EXPECT_FLOAT_EQ(marks[0].y, 0.25f);
  // The outline runs from 90 to 110, so the eye is 20 wide and the radius is 0.3 of that, 6 pixels
  // of 400.
  EXPECT_FLOAT_EQ(marks[0].radius, float(20 * 0.3 / 400));
  // The face is 0.5 × 400 = 200 pixels wide, a fifth of it is 40, and 0.3 of that gives 12 pixels.
  EXPECT_FLOAT_EQ(marks[1].radius, float(400 * 0.5 * 0.2 * 0.3 / 400));
}

TEST(RedEyeRoutes, TheSystemRouteWhenThereIsOne) {
  // Linear light that encodes to the picture's sRGB bytes.
  Picture drawn(400, 300);
  drawn.disc(150, 120, 5);
  drawn.disc(210, 122, 5);
  imaging::FloatImage photo(400, 300);
  // The inverse of the sRGB curve, because the photo holds linear light while the blobs were drawn
  // in encoded bytes.
  auto linear = [](std::uint8_t v) {
    const double c = v / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  };
  for (std::size_t i = 0; i < 400 * 300; ++i)
    for (int c = 0; c < 3; ++c) photo.pixels[3 * i + c] = linear(drawn.rgba[4 * i + c]);
  EXPECT_EQ(find_red_eyes(photo).size(), 2u);
  // With the system's faces: a photo without faces has no marks, blobs or not.
  SystemRecognition faces{
      .people_available = [] { return true; },
      .subject_available = [] { return false; },
      .person_segmentation = {},
      .foreground_mask = {},
      .face_landmarks = [](auto, std::uint32_t, std::uint32_t) {
        // An answer with an empty list, not a missing answer: the system looked and saw no faces.
        // The blobs, which the call above did find, must then not be used instead.
        return std::optional<std::vector<FaceLandmarks>>(std::vector<FaceLandmarks>{});
      },
  };
  EXPECT_TRUE(find_red_eyes(photo, faces).empty());
}

}  // namespace
}  // namespace photo_app::masks::detect
