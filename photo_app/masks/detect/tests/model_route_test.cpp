/*
 * Runs small generated ONNX models through the whole mask model route: finding the files in a
 * manifest and a models folder, loading the runtime, filling the input tensor, and turning the
 * output into bytes of the picture's size. Each test gets a fresh folder and manifest from the
 * fixture and installs the models it needs. The loaded runtime and the count of opened models
 * belong to the process and outlive a test, so the first test has to ask for a model before
 * anything has loaded the runtime, and counts are compared as differences.
 */
#include "photo_app/masks/detect/model_route.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "photo_app/masks/detect/detect_job.h"
#include "photo_app/masks/detect/onnx_runtime.h"
#include "shell/ml/files.h"
#include "shell/ml/readiness.h"
#include "shell/ml/tests/model_files.h"

namespace photo_app::masks::detect {
namespace {

namespace ml = shell::ml;
using ml::testing::read_file;
using ml::testing::TempFolder;
using Kind = ModelError::Kind;

// The tiny models, made once per process with Debian's python3-onnx.
const std::filesystem::path& made_models() {
  // Both statics are set up on the first call, and the folder stays until the process ends. The
  // outcome is kept as well: a failed run of the script is not repeated, but each test that asks
  // for the models reports it.
  static TempFolder folder("onnx-models");
  static const bool made = [] {
    const std::string command = std::string(LF_PYTHON) + " " + LF_MAKE_MODELS + " " + folder.path().string();
    return std::system(command.c_str()) == 0;
  }();
  EXPECT_TRUE(made);
  return folder.path();
}

// Holds a manifest that at first lists only the runtime, and a temporary models folder with the
// library linked into it. Tests add models with install and pass where() to the route.
class ModelRouteTest : public ::testing::Test {
 protected:
  ModelRouteTest() {
    // The .invalid domain is reserved and never resolves, so nothing can be fetched by accident
    // and the files have to come from the folder.
    manifest_.base_url = "https://models.invalid";
    const std::string library = read_file(LF_ONNX_RUNTIME);
    // The entry is made from the real library's bytes, so that it describes the very file linked
    // into the folder below.
    ml::Model runtime = ml::testing::model_of("onnx-runtime", {ml::testing::file_of("libonnxruntime.so.1", library)});
    runtime.kind = ml::ModelKind::Runtime;
    ml::testing::link_model_file(models_.path(), runtime, LF_ONNX_RUNTIME);
    manifest_.model.push_back(runtime);
  }

  // A model with this id whose file is one of the made models.
  void install(const std::string& id, const std::string& folder, const std::string& made, bool needs_runtime = true) {
    const std::string bytes = read_file(made_models() / made);
    ml::Model model = ml::testing::model_of(id, {ml::testing::file_of("model.onnx", bytes)},
                                            needs_runtime ? std::optional<std::string>("onnx-runtime") : std::nullopt);
    // The name serves as the folder's name, so it is set before the file's path is worked out.
    model.name = folder;
    ml::testing::write_file(ml::model_file_path(models_.path(), model, model.file[0]), bytes);
    // Replaces an earlier entry with the same id, so that a test can install "subject" twice and
    // get the newer one. The new entry always goes last, which the damaged file test relies on.
    std::erase_if(manifest_.model, [&](const ml::Model& m) { return m.id == id; });
    manifest_.model.push_back(model);
  }

  MaskModels where() const { return MaskModels{&manifest_, models_.path()}; }

  // A flat grey working image.
  static std::vector<std::uint8_t> grey(std::uint32_t w, std::uint32_t h) {
    return std::vector<std::uint8_t>(std::size_t(w) * h * 4, 128);
  }

  TempFolder models_{"model-route"};
  ml::ModelManifest manifest_;
};

TEST_F(ModelRouteTest, RunsTheRealRuntimeOnTinyModels) {
  // No runtime yet and no runtime named: nothing can run.
  install("subject", "subject-alone", "constant-0.onnx", false);
  // Has to run while no runtime is loaded: the model names none, so the route has nothing to load
  // and answers Unavailable. The same model succeeds at the end of this test.
  auto alone = try_mask_model("subject", grey(8, 8), 8, 8, where());
  ASSERT_FALSE(alone);
  EXPECT_EQ(alone.error(), ModelError::of(Kind::Unavailable, "the ONNX Runtime library is not loaded"));

  // A probability map is taken as it is: 0.8 × 255 + 0.5, truncated.
  install("people", "people-constant", "constant-0.8.onnx");
  auto people = try_mask_model("people", grey(40, 30), 40, 30, where());
  ASSERT_TRUE(people) << ml::fmt_model_error(people.error());
  // The mask has the size of the picture passed in, not that of the model's tensor.
  ASSERT_EQ(people->size(), 40u * 30u);
  EXPECT_EQ(std::count(people->begin(), people->end(), 204), 40 * 30);
  EXPECT_TRUE(onnx_runtime_loaded());
  EXPECT_GE(onnx_runtime_version(), std::string("1.24"));

  // Logits go through the logistic function: 0 becomes one half.
  install("subject", "subject-constant", "constant-0.onnx");
  auto subject = try_mask_model("subject", grey(16, 16), 16, 16, where());
  ASSERT_TRUE(subject) << ml::fmt_model_error(subject.error());
  // One half becomes 0.5 × 255 + 0.5 = 128, so each of the 256 pixels must be exactly 128.
  EXPECT_EQ(std::count(subject->begin(), subject->end(), 128), 16 * 16);

  // Once the runtime is loaded, a model without `needs` runs too.
  install("subject", "subject-alone", "constant-0.onnx", false);
  EXPECT_TRUE(try_mask_model("subject", grey(8, 8), 8, 8, where()));
}

TEST_F(ModelRouteTest, OpensEachModelOnceAndTakesItsLastOutput) {
  install("people", "people-once", "constant-0.8.onnx");
  // The count covers the whole process, so only the growth says something: two runs of one model
  // may add just one.
  const std::size_t before = opened_mask_models();
  ASSERT_TRUE(run_mask_model("people", grey(20, 20), 20, 20, where()));
  ASSERT_TRUE(run_mask_model("people", grey(20, 20), 20, 20, where()));
  EXPECT_EQ(opened_mask_models(), before + 1);
}

TEST_F(ModelRouteTest, OutputsOfEveryShape) {
  install("people", "people-nan", "nan.onnx");
  auto nan = try_mask_model("people", grey(2, 2), 2, 2, where());
  ASSERT_TRUE(nan) << ml::fmt_model_error(nan.error());
  // Casting a NaN to an integer is undefined in C++, so it has to be settled before the
  // conversion; the expected byte is 0.
  EXPECT_EQ(*nan, (std::vector<std::uint8_t>{0, 255, 255, 255}));

  install("people", "people-one", "one.onnx");
  auto one = try_mask_model("people", grey(9, 5), 9, 5, where());
  ASSERT_TRUE(one);
  EXPECT_EQ(std::count(one->begin(), one->end(), 153), 45);  // 0.6 × 255 + 0.5

  install("people", "people-flat", "flat.onnx");
  auto flat = try_mask_model("people", grey(4, 4), 4, 4, where());
  ASSERT_FALSE(flat);
  // A shape with a single dimension has no rows and columns to read a mask from, so it is refused
  // and the message names the shape.
  EXPECT_EQ(ml::fmt_model_error(flat.error()), "the model could not run: unexpected output shape [4]");

  // Too faint to count as found: nothing, and no error.
  install("people", "people-faint", "constant-0.001.onnx");
  auto faint = try_mask_model("people", grey(4, 4), 4, 4, where());
  // 0.001 × 255 + 0.5 is about 0.76 and truncates to 0, so the mean lies below the 0.002 that
  // counts as found. The inner function reports this as success with no bytes, while
  // run_mask_model turns it into no mask.
  ASSERT_TRUE(faint);
  EXPECT_TRUE(faint->empty());
  EXPECT_FALSE(run_mask_model("people", grey(4, 4), 4, 4, where()));
}

TEST_F(ModelRouteTest, TheInputIsStretchedAndNormalisedPerModel) {
  install("people", "people-pass", "passthrough.onnx");
  // Left half white, right half black.
  const std::uint32_t w = 64, h = 32;
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 255);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = w / 2; x < w; ++x)
      for (int c = 0; c < 3; ++c) rgba[(std::size_t(y) * w + x) * 4 + c] = 0;
  // Only the colours of the right half were set to 0; alpha stays at 255 everywhere.
  auto mask = try_mask_model("people", rgba, w, h, where());
  ASSERT_TRUE(mask) << ml::fmt_model_error(mask.error());
  // (1 − 0.5) / 0.5 = 1 on white, −1 (clamped to 0) on black.
  EXPECT_EQ((*mask)[5 * w + 3], 255);
  // Columns 3 and 60 lie far from the edge at column 32, where stretching the picture mixes white
  // with black.
  EXPECT_EQ((*mask)[5 * w + w - 4], 0);

  const ModelMaskConfig subject = mask_model_config("subject");
  const auto tensor = fill_mask_tensor(subject, rgba, w, h, mask_tensor_size(subject, w, h));
  // The tensor holds three whole planes, one per colour. Index 0 is thus red at the top left,
  // which is white, and 2 × 1024 × 1024 + 1023 is blue at the end of the first row, which is
  // black. Each channel has its own mean and deviation.
  ASSERT_EQ(tensor.size(), 3u * 1024 * 1024);
  EXPECT_NEAR(tensor[0], (1.0f - 0.485f) / 0.229f, 1e-4);
  EXPECT_NEAR(tensor[2 * 1024 * 1024 + 1023], (0.0f - 0.406f) / 0.225f, 1e-4);
}

TEST_F(ModelRouteTest, FailuresOfTheFilesAndTheInput) {
  auto missing = try_mask_model("people", grey(4, 4), 4, 4, where());
  EXPECT_EQ(missing.error(), ModelError::of(Kind::NotInstalled, "people"));
  // Without a models folder the answer is Unavailable rather than NotInstalled, since there is no
  // place where the model could be installed.
  EXPECT_EQ(try_mask_model("people", grey(4, 4), 4, 4, MaskModels{&manifest_, std::nullopt}).error(),
            ModelError::of(Kind::Unavailable, "no data folder"));

  install("people", "people-input", "constant-0.8.onnx");
  EXPECT_EQ(ml::fmt_model_error(try_mask_model("people", {}, 0, 4, where()).error()),
            "the input is not usable: 0 x 4 pixels");
  // 4 × 3 pixels give 48 bytes where 4 × 4 need 64. The length must be checked before pixels are
  // read.
  EXPECT_EQ(ml::fmt_model_error(try_mask_model("people", grey(4, 3), 4, 4, where()).error()),
            "the input is not usable: the picture data is shorter than its size");

  // A model file changed on disk: damaged, removed, remembered for the window.
  install("people", "people-damaged", "constant-0.8.onnx");
  // The entry just installed is the last one. The reference holds only as long as nothing more is
  // added to the list.
  const ml::Model& model = manifest_.model.back();
  std::string bytes = read_file(ml::model_file_path(models_.path(), model, model.file[0]));
  // Flips a single bit and keeps the length, so the size alone cannot reveal the damage.
  bytes[bytes.size() / 2] ^= 1;
  ml::testing::write_file(ml::model_file_path(models_.path(), model, model.file[0]), bytes);
  auto damaged = try_mask_model("people", grey(4, 4), 4, 4, where());
  EXPECT_EQ(damaged.error(), ModelError::of(Kind::Damaged, "model.onnx"));
  EXPECT_FALSE(std::filesystem::exists(ml::model_folder(models_.path(), model)));
  EXPECT_TRUE(ml::take_damaged_model("people"));
  // Taking the note also clears it, so the damage is reported once.
  EXPECT_FALSE(ml::take_damaged_model("people"));
}

TEST_F(ModelRouteTest, TensorSizes) {
  const ModelMaskConfig people = mask_model_config("people");
  // The long side becomes 512 and the short side follows as a multiple of 32. 750 × 0.512 is 384
  // already, 667 × 0.512 is about 341.5 and becomes 352, and 10 × 0.512 is about 5 and becomes 32,
  // never 0. The subject model takes a fixed square whatever the proportions.
  EXPECT_EQ(mask_tensor_size(people, 1000, 750), (TensorSize{512, 384}));
  EXPECT_EQ(mask_tensor_size(people, 1000, 667), (TensorSize{512, 352}));
  EXPECT_EQ(mask_tensor_size(people, 1000, 10), (TensorSize{512, 32}));
  EXPECT_EQ(mask_tensor_size(mask_model_config("subject"), 1000, 10), (TensorSize{1024, 1024}));
  EXPECT_FALSE(people.logistic);
  EXPECT_TRUE(mask_model_config("subject").logistic);
}

TEST_F(ModelRouteTest, DetectionTakesTheModelRouteOnLinux) {
  install("people", "people-detect", "constant-0.8.onnx");
  imaging::FloatImage photo(1100, 700, imaging::FloatImage::kZeroed);
  // No system recognition is given, so the model has to answer. It gives 0.8 for any picture,
  // which is why a black photo will do.
  auto found = detect_mask(photo, DetectTarget::People, DetectContext{nullptr, where()});
  ASSERT_TRUE(found);
  // Reduced by 2 to 550 × 350, then stored at most 512 long.
  EXPECT_EQ(found->width, 512u);
  // 350 × 512 / 550 is about 325.8, rounded to 326.
  EXPECT_EQ(found->height, 326u);
  EXPECT_EQ(found->coverage.size(), 512u * 326u);
  // An even mask stays even through each resampling, so 0.8 is still 204 here.
  EXPECT_EQ(found->coverage[1000], 204);
  // The manifest has no subject model, and that failure comes out as no mask.
  EXPECT_FALSE(detect_mask(photo, DetectTarget::Subject, DetectContext{nullptr, where()}));
}

}  // namespace
}  // namespace photo_app::masks::detect
