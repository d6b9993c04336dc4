/*
 * Pins the numbers that the mask sampling and detection helpers must produce: rounding, row
 * strides, size limits and detection thresholds. The early tests call one helper at a time on tiny
 * inputs whose results can be worked out by hand. The last one runs detect_mask from photo to
 * stored mask, with fake recognition callbacks in place of the system's.
 */
#include "photo_app/masks/detect/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "photo_app/masks/detect/detect_job.h"

namespace photo_app::masks::detect {
namespace {

TEST(SampleMask, AtPixelCentresAndEdges) {
  // Two columns, black then white, have their centres at u = 0.25 and u = 0.75. Halfway between
  // them, at 0.5, the two blend equally to 0.5; beyond the outer centres the edge value holds, so
  // 0.0 and 1.0 give the pure column values.
  const ByteMask mask{2, 1, {0, 255}};
  EXPECT_FLOAT_EQ(sample_mask(mask, 0.5f, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(sample_mask(mask, 0.0f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(sample_mask(mask, 1.0f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(sample_mask(mask, 0.25f, 0.5f), 0.0f);  // the first column's centre
  EXPECT_FLOAT_EQ(sample_mask(ByteMask{}, 0.5f, 0.5f), 0.0f);
}

TEST(PixelBuffers, EightBitRowsAndFloatsBecomeBytes) {
  // Rows of 3 bytes in a stride of 4.
  const std::vector<std::uint8_t> eight = {1, 2, 3, 99, 4, 5, 6, 99};
  // The 99 in each row is stride padding and must not reach the packed mask.
  auto copied = pixel_buffer_to_mask(std::uint32_t(MaskPixelFormat::OneComponent8), 3, 2, 4, eight);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));

  // Covers rounding and clamping: 0.5 × 255 = 127.5 rounds up to 128, values outside 0..1 clamp to
  // 0 or 255, and NaN becomes 0.
  const float values[] = {0.5f, -0.2f, 1.7f, std::nanf("")};
  std::vector<std::uint8_t> floats(sizeof values);
  std::memcpy(floats.data(), values, sizeof values);
  auto scaled = pixel_buffer_to_mask(std::uint32_t(MaskPixelFormat::OneComponent32Float), 4, 1, 16, floats);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->bytes, (std::vector<std::uint8_t>{128, 0, 255, 0}));

  const std::uint32_t bgra = 0x42475241;  // 'BGRA'
  EXPECT_FALSE(pixel_buffer_to_mask(bgra, 1, 1, 4, floats));
  // A stride of 2 cannot hold a row of 3 bytes, and below, a third row at stride 4 would start at
  // byte 8, past the end of the 8-byte buffer.
  EXPECT_FALSE(pixel_buffer_to_mask(std::uint32_t(MaskPixelFormat::OneComponent8), 3, 2, 2, eight));
  EXPECT_FALSE(pixel_buffer_to_mask(std::uint32_t(MaskPixelFormat::OneComponent8), 3, 3, 4, eight));
}

TEST(StoredMasks, AtMost512OnTheLongSide) {
  // The long side shrinks from 1000 to 512 and the short side follows: 750 × 512 / 1000 = 384. A
  // uniform mask must stay uniform, so no weight may be lost in resampling.
  ByteMask big{1000, 750, std::vector<std::uint8_t>(1000 * 750, 200)};
  ByteMask small = storage_mask(big);
  EXPECT_EQ(small.width, 512u);
  EXPECT_EQ(small.height, 384u);
  EXPECT_EQ(small.bytes[384 * 100 + 7], 200);

  ByteMask kept{3, 2, {0, 10, 20, 30, 40, 255}};
  EXPECT_EQ(storage_mask(kept).bytes, kept.bytes);
  // An empty source gives zeros at the requested size, while a single pixel spreads over the whole
  // result.
  EXPECT_EQ(resample_mask(ByteMask{}, 2, 2).bytes, (std::vector<std::uint8_t>(4, 0)));
  EXPECT_EQ(resample_mask(ByteMask{1, 1, {77}}, 3, 2).bytes, (std::vector<std::uint8_t>(6, 77)));
}

TEST(FoundTests, OneIn400AndTheModelMean) {
  // 127 lies just under the level that counts as selected. Raising one pixel of 400 to 128 reaches
  // the required share exactly, so that limit is inclusive.
  ByteMask mask{400, 1, std::vector<std::uint8_t>(400, 127)};
  EXPECT_FALSE(recognition_found(mask));
  mask.bytes[17] = 128;
  EXPECT_TRUE(recognition_found(mask));
  std::vector<std::uint8_t> faint(1000, 0);
  faint[0] = 255;  // a mean of exactly 0.001
  EXPECT_FALSE(model_found(faint));
  // The mean is now 0.002; the limit of 0.001 must be exceeded, not just met.
  faint[1] = 255;
  EXPECT_TRUE(model_found(faint));
}

TEST(Reduction, WholeFactorsForTheLongSide) {
  // 4000 / 1024 is about 3.9 and rounds up to 4, so the reduced long side fits the limit. One
  // pixel over the limit, as with 1025, already halves the image.
  EXPECT_EQ(reduction_factor(4000, 3000, 1024), 4u);
  EXPECT_EQ(reduction_factor(1024, 683, 1024), 1u);
  EXPECT_EQ(reduction_factor(1025, 683, 1024), 2u);
  EXPECT_EQ(reduction_factor(0, 0, 1024), 1u);
  // At factor 2 the odd sides round up, 512.5 to 513 and 341.5 to 342, so the last partial column
  // and row are kept.
  imaging::FloatImage photo(1025, 683, imaging::FloatImage::kZeroed);
  const WorkingImage work = working_image(photo, 1024);
  EXPECT_EQ(work.width, 513u);
  EXPECT_EQ(work.height, 342u);
  EXPECT_EQ(work.rgba.size(), 513u * 342u * 4);
  EXPECT_EQ(work.rgba[3], 255);
}

// A system with its own recognition: its route is taken, its masks resampled
// and tested, and a failure never falls back to a model.
TEST(SystemRoute, UsedWhenAvailable) {
  // Captured by reference below, so each new assignment changes what the fake recognition returns
  // on the next detect_mask call.
  std::optional<ByteMask> answer;
  SystemRecognition system{
      .people_available = [] { return true; },
      .subject_available = [] { return true; },
      .person_segmentation = [&](auto, std::uint32_t, std::uint32_t) { return answer; },
      .foreground_mask = [](auto, std::uint32_t, std::uint32_t) { return std::optional<ByteMask>(); },
      .face_landmarks = [](auto, std::uint32_t, std::uint32_t) { return std::optional<std::vector<FaceLandmarks>>(); },
  };
  // The models folder is empty: any model use would fail.
  DetectContext context{&system, MaskModels{nullptr, std::nullopt}};
  imaging::FloatImage photo(4000, 3000, imaging::FloatImage::kZeroed);
  // 1000 × 750 working image; a mask of another size is resampled to it.
  answer = ByteMask{500, 375, std::vector<std::uint8_t>(500 * 375, 255)};
  auto found = detect_mask(photo, DetectTarget::People, context);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->width, 512u);
  EXPECT_EQ(found->height, 384u);
  answer = ByteMask{1000, 750, std::vector<std::uint8_t>(1000 * 750, 0)};
  // 750000 / 400 = 1875 selected pixels, exactly the smallest share that counts as found. Clearing
  // one of them afterwards leaves 1874 and the result is refused.
  std::fill_n(answer->bytes.begin(), 1000 * 750 / 400, 200);
  EXPECT_TRUE(detect_mask(photo, DetectTarget::People, context));
  answer->bytes[0] = 0;
  EXPECT_FALSE(detect_mask(photo, DetectTarget::People, context));
  EXPECT_FALSE(detect_mask(photo, DetectTarget::Subject, context));  // no instances
  // These two take no context, so the fake's answers do not affect them.
  EXPECT_FALSE(people_recognition_available());
  EXPECT_FALSE(subject_recognition_available());
}

}  // namespace
}  // namespace photo_app::masks::detect
