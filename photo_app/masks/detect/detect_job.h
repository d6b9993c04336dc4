#pragma once
// The background half of a detected mask: the shown photo's source image and
// the target in, a coverage bitmap of at most 512 pixels on the long side out,
// or nothing. Touches no window state; failures are logged and answered with
// nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "photo_app/imaging/float_image.h"
#include "photo_app/masks/area.h"
#include "photo_app/masks/detect/model_route.h"
#include "photo_app/masks/detect/recognition.h"

namespace photo_app::masks::detect {

struct DetectedMask {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> coverage;  // width × height, row by row from the top left
  friend bool operator==(const DetectedMask&, const DetectedMask&) = default;
};

// The sRGB RGBA8 picture the recognition looks at.
struct WorkingImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The smallest whole k, at least 1, with k × limit ≥ the long side.
std::uint32_t reduction_factor(std::uint32_t width, std::uint32_t height, std::uint32_t limit);

// Reduced by that factor for a long side of `limit` (1024 for masks, 2048
// for red eyes) and encoded as sRGB.
WorkingImage working_image(const imaging::FloatImage& source, std::uint32_t limit);

// What a detection uses: the system's recognition and the mask models.
struct DetectContext {
  const SystemRecognition* recognition = nullptr;  // null: this computer's
  MaskModels models;                                // where the models are
};
DetectContext installed_detect_context();

std::optional<DetectedMask> detect_mask(const imaging::FloatImage& source, DetectTarget target,
                                        const DetectContext& context);
std::optional<DetectedMask> detect_mask(const imaging::FloatImage& source, DetectTarget target);

}  // namespace photo_app::masks::detect
