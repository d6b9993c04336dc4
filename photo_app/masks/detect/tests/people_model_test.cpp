// The shipped people model: the file the converter makes is the one the
// built-in list names, ONNX Runtime answers with it what the NumPy
// interpreter of the TFLite file answers, and the model route finds the
// person on a real photograph and nobody where there is nobody.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "json/reader.h"
#include "json/value.h"
#include "photo_app/imaging/load.h"
#include "photo_app/masks/detect/detect_job.h"
#include "photo_app/masks/detect/onnx_runtime.h"
#include "shell/ml/error.h"
#include "shell/ml/files.h"
#include "shell/ml/manifest.h"
#include "shell/ml/tests/model_files.h"

namespace photo_app::masks::detect {
namespace {

namespace ml = shell::ml;
using ml::testing::read_file;

// Reads raw floats in the machine's own byte order. Copying them avoids reading floats through a
// pointer into character data, and bytes left over after the last whole float are ignored.
std::vector<float> read_floats(const std::filesystem::path& path) {
  const std::string bytes = read_file(path);
  std::vector<float> values(bytes.size() / sizeof(float));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  return values;
}

// Throws rather than using an ASSERT, because it must return a reference; GoogleTest reports the
// exception as a failure of the calling test.
const ml::Model& people_entry() {
  const ml::Model* model = ml::find_model(ml::model_manifest().model, "people");
  if (model == nullptr) throw std::runtime_error("the built-in list has no people model");
  return *model;
}

TEST(PeopleModel, IsTheFileTheBuiltInListNames) {
  const ml::Model& people = people_entry();
  EXPECT_TRUE(ml::model_fits_this_computer(people, ml::model_manifest().model));
  const auto files = ml::files_for_this_platform(people);
  // Must stop the test if it fails, since files[0] is read below.
  ASSERT_EQ(files.size(), 1u);
  const std::string made = read_file(LF_PEOPLE_MODEL);
  // The list is fixed in the source while the model is made by the converter, so a change in the
  // converter's output shows up here as a different size or digest.
  EXPECT_EQ(made.size(), files[0]->size) << "update the manifest after changing the converter";
  EXPECT_EQ(ml::testing::sha256_hex(made), files[0]->sha256) << "update the manifest after changing the converter";
  // What it is made from: the package file the list names.
  EXPECT_EQ(files[0]->archive_sha256, ml::testing::sha256_hex(read_file(LF_PEOPLE_TFLITE)));
}

// The interpreter's answers, written once per process by the checking tool,
// which also checks the input range and the people's boxes on its side.
const std::filesystem::path& reference_answers() {
  static ml::testing::TempFolder folder("people-reference");
  static const bool made = [] {
    const std::string command = std::string("/usr/bin/python3 ") + LF_CHECK_PEOPLE_MODEL + " " + LF_PEOPLE_TFLITE +
                                " " + LF_PEOPLE_PHOTOS + " " + folder.path().string();
    // An exit code other than 0 means that the tool could not run or that one of its own checks
    // failed. The result is kept, so the slow run happens once.
    return std::system(command.c_str()) == 0;
  }();
  EXPECT_TRUE(made) << "the check of the TFLite file failed";
  return folder.path();
}

// A failed ASSERT leaves only this helper, not the test that called it; that test then stops at
// its own check of the session.
void load_runtime() {
  const int fd = ::open(LF_ONNX_RUNTIME, O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The result is kept and the descriptor closed before the check, because a failed ASSERT returns
  // at once and would leave it open.
  auto loaded = load_onnx_runtime(fd);
  ::close(fd);
  ASSERT_TRUE(loaded) << ml::fmt_model_error(loaded.error());
}

TEST(PeopleModel, AnswersWhatTheTfliteFileAnswers) {
  load_runtime();
  const std::string model = read_file(LF_PEOPLE_MODEL);
  // The session is opened from bytes in memory, and the string holding them lives until the end of
  // the test.
  auto session = OnnxSession::open(std::span(reinterpret_cast<const std::uint8_t*>(model.data()), model.size()),
                                   mask_model_threads());
  ASSERT_TRUE(session) << ml::fmt_model_error(session.error());
  const std::filesystem::path folder = reference_answers();
  std::ifstream cases(folder / "cases.txt");
  std::string name;
  std::int64_t width = 0, height = 0;
  int count = 0;
  float worst = 0;
  // Each entry gives a name and the size of its input. The loop ends at the first entry that does
  // not read, so a missing or short list would pass without comparing anything; the count after
  // the loop prevents that.
  while (cases >> name >> width >> height) {
    std::vector<float> input = read_floats(folder / (name + ".input"));
    ASSERT_EQ(input.size(), std::size_t(3 * width * height)) << name;
    // Batch, channels, height, width: the height comes first here, although the list names the
    // width first.
    const std::int64_t shape[4] = {1, 3, height, width};
    auto answer = (*session)->run_last_output(input, shape);
    ASSERT_TRUE(answer) << name << ": " << ml::fmt_model_error(answer.error());
    // The answer is one channel of 256 × 256 for both input sizes, so the expected file has the
    // same number of values each time.
    EXPECT_EQ(answer->shape, (std::vector<std::int64_t>{1, 1, 256, 256})) << name;
    const std::vector<float> expected = read_floats(folder / (name + ".expected"));
    // Needed before the loop below, which indexes the answer by the length of the expected values.
    ASSERT_EQ(answer->data.size(), expected.size()) << name;
    float largest = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) largest = std::max(largest, std::abs(answer->data[i] - expected[i]));
    std::cout << name << ": largest difference " << largest << "\n";
    // float32 arithmetic against float64; a wrong operator is off by hundredths.
    EXPECT_LT(largest, 1e-3f) << name;
    // Kept across the cases only for the property recorded at the end; the limit is checked for
    // each case on its own.
    worst = std::max(worst, largest);
    ++count;
  }
  EXPECT_EQ(count, 8) << "four photographs, two sizes each";
  ::testing::Test::RecordProperty("largest_difference", std::to_string(worst));
}

// One photograph and what is expected of it. With nobody_found no mask may come back, and the box
// is not looked at. Otherwise a mask must come back, with a box to be covered, or without one when
// only little of the photo may be marked.
struct Photo {
  std::filesystem::path path;
  std::optional<std::array<double, 4>> person_box;  // left, top, right, bottom in pixels
  bool nobody_found = false;                         // the model answers nothing
};

std::vector<Photo> checked_photos() {
  auto parsed = json::parse(read_file(LF_PEOPLE_PHOTOS));
  if (!parsed) throw std::runtime_error("people_photos.json does not read");
  const json::Object& top = parsed->as_object();
  const std::filesystem::path folder = top.find("folder")->as_string();
  std::vector<Photo> photos;
  for (const json::Value& entry : top.find("photos")->as_array()) {
    // The presence of the nobody_found key decides, whatever its value.
    Photo photo{folder / entry.as_object().find("file")->as_string(), std::nullopt,
                entry.as_object().contains("nobody_found")};
    // A value that is not an array, such as null, leaves the photo without a box. An array needs
    // four numbers, in the order of the box's fields.
    if (const json::Array* box = entry.as_object().find("person_box")->if_array())
      photo.person_box = std::array<double, 4>{*(*box)[0].as_f64(), *(*box)[1].as_f64(), *(*box)[2].as_f64(),
                                               *(*box)[3].as_f64()};
    photos.push_back(std::move(photo));
  }
  return photos;
}

// The mean coverage of the cells whose centres lie inside and outside a box
// given in the photo's pixels.
std::pair<double, double> box_coverage(const DetectedMask& mask, const std::array<double, 4>& box, double photo_width,
                                       double photo_height) {
  double inside = 0, outside = 0;
  std::size_t in_count = 0, out_count = 0;
  for (std::uint32_t y = 0; y < mask.height; ++y)
    for (std::uint32_t x = 0; x < mask.width; ++x) {
      // Maps the centre of a mask cell to photo pixels, so mask and photo may differ in size. In a
      // photo 1024 wide with a mask 512 wide, cell 0 lies at 0.5 × 1024 / 512 = 1.
      const double px = (x + 0.5) * photo_width / mask.width, py = (y + 0.5) * photo_height / mask.height;
      const double v = mask.coverage[std::size_t(y) * mask.width + x] / 255.0;
      // The left and top edges belong to the box, the right and bottom ones do not, so a box of
      // four zeros holds no cell.
      if (px >= box[0] && px < box[2] && py >= box[1] && py < box[3])
        inside += v, ++in_count;
      else
        outside += v, ++out_count;
    }
  // A side without cells counts as 0 instead of dividing by zero.
  return {in_count ? inside / double(in_count) : 0, out_count ? outside / double(out_count) : 0};
}

TEST(PeopleModel, TheRouteFindsPeopleOnlyWhereThereAreSome) {
  // The models folder as scripts/install-models.sh leaves it, under the
  // built-in list's names.
  ml::testing::TempFolder models("people-route");
  const ml::Model& people = people_entry();
  const ml::Model* runtime = ml::find_model(ml::model_manifest().model, *people.needs);
  ASSERT_NE(runtime, nullptr);
  ml::testing::link_model_file(models.path(), *runtime, LF_ONNX_RUNTIME);
  ml::testing::link_model_file(models.path(), people, LF_PEOPLE_MODEL);
  // Neither kind of system recognition is available, so its empty functions are not needed and
  // detection has to use the model.
  const SystemRecognition none{[] { return false; }, [] { return false; }, {}, {}, {}};
  // Without a manifest of its own the route uses the built-in list. The context points at the
  // object above, which must outlive it.
  const DetectContext context{&none, MaskModels{nullptr, models.path()}};
  for (const Photo& photo : checked_photos()) {
    auto loaded = imaging::load_photo(photo.path.string(), std::nullopt);
    ASSERT_TRUE(loaded) << photo.path;
    const imaging::FloatImage& image = loaded->image;
    const std::optional<DetectedMask> mask = detect_mask(image, DetectTarget::People, context);
    if (photo.nobody_found) {
      EXPECT_FALSE(mask) << photo.path << ": a person where there is nobody";
      continue;
    }
    ASSERT_TRUE(mask) << photo.path;
    // 512 is the most a stored mask may have, and smaller ones are possible, so the photographs
    // have to be large enough to reach it.
    EXPECT_EQ(std::max(mask->width, mask->height), 512u);
    // Without a person, all of the photo lies outside.
    const std::array<double, 4> box = photo.person_box.value_or(std::array<double, 4>{0, 0, 0, 0});
    const auto [inside, outside] = box_coverage(*mask, box, image.width, image.height);
    std::cout << photo.path.filename().string() << ": " << inside << " inside the person's box, " << outside
              << " outside\n";
    if (photo.person_box) {
      // The box also takes in background around the person, so half is asked for on average rather
      // than nearly full coverage.
      EXPECT_GE(inside, 0.5) << photo.path;
    }
    // Also applies to photos without a box, where it limits the coverage of the whole picture.
    EXPECT_LE(outside, 0.2) << photo.path;
  }
}

}  // namespace
}  // namespace photo_app::masks::detect
