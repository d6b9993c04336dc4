// Whole renders of the generated photo compared with reviewed 8-bit PNGs.
// LF_UPDATE_GOLDEN=1 rewrites them (review the new files by eye before keeping).
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "photo_app/develop/output.h"
#include "photo_app/develop/render.h"
#include "photo_app/develop/tests/fixtures.h"

namespace photo_app::develop {
namespace {

// Tightly packed pixels, three bytes each with no row padding, which is the layout the zero row
// stride in the PNG calls stands for.
struct Rgb8 {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The structure must be zeroed and carry the version before libpng will accept it. Returns false
// when the file can't be written.
bool write_png(const std::string& path, const Rgb8& img) {
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  p.width = img.width;
  p.height = img.height;
  p.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&p, path.c_str(), 0, img.rgb.data(), 0, nullptr) != 0;
}

bool read_png(const std::string& path, Rgb8& img) {
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path.c_str())) return false;
  // The format is set between the two calls: libpng converts to it while finishing the read, and
  // PNG_IMAGE_SIZE depends on it, so the buffer must be sized afterwards.
  p.format = PNG_FORMAT_RGB;
  img.width = p.width;
  img.height = p.height;
  img.rgb.resize(PNG_IMAGE_SIZE(p));
  return png_image_finish_read(&p, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

Rgb8 to_rgb8(const imaging::FloatImage& image) {
  std::vector<uint8_t> rgba = linear_to_srgb8(image);
  Rgb8 out{image.width, image.height, {}};
  out.rgb.reserve(size_t(image.width) * image.height * 3);
  // Copies three bytes out of every four, dropping the fourth, since the golden files hold no
  // alpha.
  for (size_t k = 0; k < rgba.size(); k += 4) out.rgb.insert(out.rgb.end(), rgba.begin() + k, rgba.begin() + k + 3);
  return out;
}

// Combines a quarter turn, an angled crop and horizontal perspective, whose order of application
// matters to the result.
settings::Settings turned_and_cropped() {
  settings::Settings s = testing::typical_edit();
  s.orientation.turns = 1;
  s.crop = {0.1f, 0.2f, 0.9f, 0.85f, -4.0f};
  s.transform.horizontal = 15;
  return s;
}

struct GoldenCase {
  // Serves as both the PNG's file name and the test's suffix, so it must be unique and use only
  // letters, digits and underscores.
  const char* name;
  // A function rather than a value, so the settings are built when the test runs and not during
  // static initialisation.
  settings::Settings (*edit)();
  bool has_long_edge;
  uint32_t long_edge;
  bool bicubic;
};

const GoldenCase kCases[] = {
    {"default_natural", settings::default_settings, false, 0, false},
    {"typical_360", testing::typical_edit, true, 360, false},
    {"typical_160", testing::typical_edit, true, 160, false},
    {"every_stage_480", testing::every_stage_edit, true, 480, true},
    {"every_stage_200", testing::every_stage_edit, true, 200, false},
    {"turned_cropped_300", turned_and_cropped, true, 300, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class GoldenRender : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenRender, MatchesTheReviewedImage) {
  const GoldenCase& c = GetParam();
  SourceImage src;
  src.image = std::make_shared<const imaging::FloatImage>(testing::generated_photo(720, 480));
  // The full size equals the image's own size, so the source counts as unreduced.
  src.full_width = 720;
  src.full_height = 480;
  RenderOptions options;
  options.has_long_edge = c.has_long_edge;
  options.long_edge = c.long_edge;
  options.bicubic = c.bicubic;
  auto rendered = render_photo(src, c.edit(), options);
  ASSERT_TRUE(rendered);
  const Rgb8 got = to_rgb8(*rendered);

  const std::string golden = std::string(LF_DEVELOP_GOLDEN_DIR) + "/" + c.name + ".png";
  // Only the exact value "1" rewrites the file. The skip leaves the test here, so a fresh file is
  // never compared with itself and reported as a pass.
  if (const char* update = std::getenv("LF_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(LF_DEVELOP_GOLDEN_DIR);
    ASSERT_TRUE(write_png(golden, got));
    GTEST_SKIP() << "rewrote " << golden;
  }
  // Written before the comparison, so the rendered image is there to look at when a check below
  // fails.
  if (const char* dir = std::getenv("LF_TEST_OUTPUT_DIR")) {
    std::filesystem::create_directories(dir);
    write_png(std::string(dir) + "/develop_" + c.name + ".png", got);
  }
  Rgb8 want;
  ASSERT_TRUE(read_png(golden, want)) << "missing golden image " << golden;
  // Sizes must agree before the loop, which indexes both buffers by the length of the rendered
  // one; ASSERT stops the test where EXPECT would carry on.
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  // Float order may differ between builds: allow a step of 2 anywhere and a
  // few bytes a little further off.
  size_t off = 0;
  int worst = 0;
  for (size_t k = 0; k < got.rgb.size(); ++k) {
    const int d = std::abs(int(got.rgb[k]) - int(want.rgb[k]));
    worst = std::max(worst, d);
    if (d > 2) ++off;
  }
  EXPECT_LE(worst, 8);
  // The limit is a thousandth of the bytes, not of the pixels: a 720 × 480 result has 1,036,800
  // bytes, so up to 1,036 of them may be off by 3 to 8.
  EXPECT_LE(off, got.rgb.size() / 1000);
}

INSTANTIATE_TEST_SUITE_P(Develop, GoldenRender, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace photo_app::develop
