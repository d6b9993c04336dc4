#pragma once
// The red-eye finder: red pupils located by the system's face landmarks when
// it has them, otherwise by a search for pairs of small round red blobs, then
// kept only where their own area is red enough.

#include <cstdint>
#include <span>
#include <vector>

#include "photo_app/imaging/float_image.h"
#include "photo_app/masks/detect/recognition.h"

namespace photo_app::masks::detect {

struct RedEyeMark {
  float x = 0;       // fraction of the width, from the left
  float y = 0;       // fraction of the height, from the top
  float radius = 0;  // fraction of the long side
  friend bool operator==(const RedEyeMark&, const RedEyeMark&) = default;
};

// The pixel route over RGBA8 sRGB: blobs, ring test, pairs (before the
// colour check). Empty under 16 pixels a side or after 400 candidates.
std::vector<RedEyeMark> red_blob_pairs(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

// Marks from faces: each pupil found, sized by its eye's outline or by a
// fifth of the face's width.
std::vector<RedEyeMark> marks_from_faces(const std::vector<FaceLandmarks>& faces, std::uint32_t width,
                                         std::uint32_t height);

// Keeps the marks whose surroundings average red enough.
std::vector<RedEyeMark> red_enough(const std::vector<RedEyeMark>& marks, std::span<const std::uint8_t> rgba,
                                   std::uint32_t width, std::uint32_t height);

std::vector<RedEyeMark> find_red_eyes(const imaging::FloatImage& source, const SystemRecognition& recognition);
std::vector<RedEyeMark> find_red_eyes(const imaging::FloatImage& source);

}  // namespace photo_app::masks::detect
