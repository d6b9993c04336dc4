#pragma once
// The system's own picture recognition: person segmentation, foreground
// instance masks and face landmarks. Linux has none, so both availability
// answers are false there and the masks take the model route and the red-eye
// search the pixel route; the switch stays, so a system that has it serves
// through the same calls.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "photo_app/masks/detect/sampling.h"

namespace photo_app::masks::detect {

// One face as the landmark search gives it. Points are image pixels with the
// origin at the bottom left; a region is absent when it was not found.
struct FaceLandmarks {
  double box_width = 0;  // fraction of the image width
  using Points = std::vector<std::pair<double, double>>;
  std::optional<Points> left_pupil, right_pupil, left_eye, right_eye;
};

struct SystemRecognition {
  std::function<bool()> people_available;
  std::function<bool()> subject_available;
  // RGBA8 sRGB of width × height in; a one-channel mask (any size) or none.
  std::function<std::optional<ByteMask>(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t)> person_segmentation;
  std::function<std::optional<ByteMask>(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t)> foreground_mask;
  // None when the search itself failed.
  std::function<std::optional<std::vector<FaceLandmarks>>(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t)>
      face_landmarks;
};

// This computer's recognition: on Linux none is available.
const SystemRecognition& system_recognition();

bool people_recognition_available();
bool subject_recognition_available();

}  // namespace photo_app::masks::detect
