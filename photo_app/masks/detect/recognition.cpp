/*
 * Answers with "not available" throughout: one table, built on first use and shared afterwards,
 * whose availability calls give false and whose picture calls give no value without reading the
 * pixels.
 */
#include "photo_app/masks/detect/recognition.h"

namespace photo_app::masks::detect {

const SystemRecognition& system_recognition() {
  static const SystemRecognition none{
      .people_available = [] { return false; },
      .subject_available = [] { return false; },
      .person_segmentation = [](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) {
        return std::optional<ByteMask>();
      },
      .foreground_mask = [](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) {
        return std::optional<ByteMask>();
      },
      .face_landmarks = [](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) {
        // No value means the search failed; an empty list would mean that it ran and found no
        // face.
        return std::optional<std::vector<FaceLandmarks>>();
      },
  };
  return none;
}

bool people_recognition_available() { return system_recognition().people_available(); }
bool subject_recognition_available() { return system_recognition().subject_available(); }

}  // namespace photo_app::masks::detect
