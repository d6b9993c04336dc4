/*
 * Turns a photo into a coverage mask for people or for the subject. The source is first reduced
 * and encoded as sRGB. The system's recognition then looks at it if it offers that target;
 * otherwise a mask model does. Either way the result passes through the storage step, and an empty
 * optional stands for both failure and nothing found.
 */
#include "photo_app/masks/detect/detect_job.h"

#include <algorithm>

#include "photo_app/develop/output.h"
#include "photo_app/develop/resample.h"

namespace photo_app::masks::detect {
namespace {

DetectedMask stored(const ByteMask& mask) {
  ByteMask small = storage_mask(mask);
  return DetectedMask{small.width, small.height, std::move(small.bytes)};
}

}  // namespace

// The sum is taken in 64 bits so that adding limit - 1 cannot wrap, and limit must be above 0. A
// 3000 × 2000 source with limit 1024 gives 4023 / 1024 = 3, so its long side becomes 1000.
std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height, std::uint32_t limit) {
  const std::uint64_t longest = std::max(width, height);
  return std::max<std::uint32_t>(1, std::uint32_t((longest + limit - 1) / limit));
}

WorkingImage working_image(const imaging::FloatImage& source, std::uint32_t limit) {
  const std::uint32_t k = reduction_factor(source.width, source.height, limit);
  if (k == 1) return {develop::linear_to_srgb8(source), source.width, source.height};
  imaging::FloatImage reduced = develop::downscale_by(source, k);
  return {develop::linear_to_srgb8(reduced), reduced.width, reduced.height};
}

DetectContext installed_detect_context() { return DetectContext{nullptr, installed_mask_models()}; }

std::optional<DetectedMask> detect_mask(const imaging::FloatImage& source, DetectTarget target,
                                        const DetectContext& context) {
  const SystemRecognition& system = context.recognition != nullptr ? *context.recognition : system_recognition();
  const WorkingImage work = working_image(source, 1024);
  const std::uint32_t w = work.width, h = work.height;
  // Only the system route needs this check, since run_model checks the size and data length
  // itself.
  const bool usable = w > 0 && h > 0 && work.rgba.size() == std::size_t(w) * h * 4;
  const bool people = target == DetectTarget::People;

  if (people ? system.people_available() : system.subject_available()) {
    // The system's own route; a failure there never falls back to a model.
    if (!usable) return std::nullopt;
    std::optional<ByteMask> raw =
        people ? system.person_segmentation(work.rgba, w, h) : system.foreground_mask(work.rgba, w, h);
    if (!raw) return std::nullopt;
    // A person mask may come in another size; it is brought to the working size before
    // recognition_found judges it.
    if (people && (raw->width != w || raw->height != h)) *raw = resample_mask(*raw, w, h);
    if (!recognition_found(*raw)) return std::nullopt;
    return stored(*raw);
  }
  auto coverage = run_mask_model(people ? "people" : "subject", work.rgba, w, h, context.models);
  if (!coverage) return std::nullopt;
  return stored(ByteMask{w, h, std::move(*coverage)});
}

std::optional<DetectedMask> detect_mask(const imaging::FloatImage& source, DetectTarget target) {
  return detect_mask(source, target, installed_detect_context());
}

}  // namespace photo_app::masks::detect
