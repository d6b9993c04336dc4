/*
 * Finds red pupils in a working copy of the picture. find_red_eyes takes marks either from face
 * landmarks or from pairs of red blobs, never from both, and then passes them through red_enough,
 * which looks at the pixels again. Marks carry fractions of the picture, with the radius relative
 * to the long side, so they do not depend on the working size.
 */
#include "photo_app/masks/detect/red_eye.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "photo_app/masks/detect/detect_job.h"

namespace photo_app::masks::detect {
namespace {

// Limits accepted blobs, not red areas as such. Pairing compares each candidate with the others,
// so the cap also bounds that step to 400 × 399 comparisons.
constexpr std::size_t kMaxCandidates = 400;

struct Candidate {
  double x, y, r;
};

// Red has to dominate both other channels. (200, 100, 100) passes with 190 and 170 below 200;
// (200, 140, 120) fails because 1.9 × 140 is 266.
bool is_red(const std::uint8_t* p) {
  const float r = p[0], g = p[1], b = p[2];
  return r > 70 && 1.9f * g < r && 1.7f * b < r;
}

}  // namespace

std::vector<RedEyeMark> red_blob_pairs(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  // The size test also protects the pixel reads below, which are not checked one by one.
  if (width < 16 || height < 16 || rgba.size() != std::size_t(width) * height * 4) return {};
  const std::size_t count = std::size_t(width) * height;
  // 0 not red, 1 red and not yet visited, 2 visited.
  std::vector<std::uint8_t> state(count);
  for (std::size_t i = 0; i < count; ++i) state[i] = is_red(rgba.data() + 4 * i) ? 1 : 0;
  auto red_at = [&](long x, long y) { return is_red(rgba.data() + 4 * (std::size_t(y) * width + std::size_t(x))); };

  const double longest = std::max(width, height);
  // With a long side of 2048 the radius may run from about 3.1 to 61.4 pixels. Under 1000 pixels
  // the floor of 1.5 takes over.
  const double min_r = std::max(0.0015 * longest, 1.5), max_r = 0.03 * longest;
  std::vector<Candidate> candidates;
  std::vector<std::uint32_t> stack;  // explicit, so a large blob cannot overflow the call stack
  for (std::size_t start = 0; start < count; ++start) {
    if (state[start] != 1) continue;
    // More red after 400 candidates drops the whole result, not just the surplus.
    if (candidates.size() >= kMaxCandidates) return {};
    std::uint64_t n = 0, sum_x = 0, sum_y = 0;
    std::uint32_t x0 = width, x1 = 0, y0 = height, y1 = 0;
    state[start] = 2;
    stack.assign(1, std::uint32_t(start));
    while (!stack.empty()) {
      const std::uint32_t at = stack.back();
      stack.pop_back();
      const std::uint32_t x = at % width, y = at / width;
      ++n;
      sum_x += x;
      sum_y += y;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      // A pixel is marked when it is pushed, not when it is popped, so it enters the stack once
      // and is counted once.
      auto visit = [&](std::uint32_t next) {
        if (state[next] == 1) {
          state[next] = 2;
          stack.push_back(next);
        }
      };
      // The border tests keep a blob from running on from the end of one row into the start of the
      // next. Diagonal neighbours are not joined.
      if (x > 0) visit(at - 1);
      if (x + 1 < width) visit(at + 1);
      if (y > 0) visit(at - width);
      if (y + 1 < height) visit(at + width);
    }
    const double w = x1 - x0 + 1.0, h = y1 - y0 + 1.0;
    // Refuses elongated blobs: a box of 10 × 7 passes, 10 × 6 does not.
    if (std::min(w, h) / std::max(w, h) <= 0.6) continue;
    const double r = std::max(w, h) / 2;
    if (r < min_r || r > max_r) continue;
    // A full disc covers about 0.79 of its box; hollow or ragged shapes fall below the limit.
    if (double(n) / (w * h) <= 0.55) continue;
    const double cx = double(sum_x) / double(n) + 0.5, cy = double(sum_y) / double(n) + 0.5;
    // A pupil is red inside and not around: a ring of points just outside.
    int inside = 0, red = 0;
    for (int j = 0; j < 24; ++j) {
      const double angle = 2 * std::numbers::pi * j / 24;
      for (double factor : {1.6, 2.1, 2.6}) {
        const long px = long(cx + factor * r * std::cos(angle)), py = long(cy + factor * r * std::sin(angle));
        if (px < 0 || py < 0 || px >= long(width) || py >= long(height)) continue;
        ++inside;
        red += red_at(px, py);
      }
    }
    // At most a tenth of the ring may be red: of 72 points 7 pass and 8 do not. Points off the
    // picture are not counted, and at least one must remain, or 0 <= 0 would accept the blob
    // untested.
    if (inside >= 1 && red * 10 <= inside) candidates.push_back({cx, cy, r});
  }

  std::vector<RedEyeMark> marks;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    bool paired = false;
    for (std::size_t k = 0; k < candidates.size() && !paired; ++k) {
      if (k == i) continue;
      const Candidate& s = candidates[k];
      const double m = std::max(c.r, s.r), dx = std::fabs(c.x - s.x);
      // The centres must lie 4 to 20 larger radii apart across, be nearly level, and the radii
      // differ by less than a factor of two. For radii 10 and 8 with dx 120, the limits are 40 and
      // 200 and the height difference must be under 42.
      paired = m * 20 > dx && std::min(c.r, s.r) / m > 0.5 && dx > m * 4 && dx * 0.35 > std::fabs(c.y - s.y);
    }
    if (paired)
      marks.push_back({float(c.x / width), float(c.y / height), float(c.r * 1.3 / longest)});
  }
  return marks;
}

std::vector<RedEyeMark> marks_from_faces(const std::vector<FaceLandmarks>& faces, std::uint32_t width,
                                         std::uint32_t height) {
  std::vector<RedEyeMark> marks;
  const double w = width, h = height, longest = std::max(w, h);
  for (const FaceLandmarks& face : faces) {
    const double default_eye = face.box_width * w * 0.2;
    auto add = [&](const std::optional<FaceLandmarks::Points>& pupil, const std::optional<FaceLandmarks::Points>& eye) {
      // A face whose pupil was not found gives no mark for that eye, even if the eye's outline is
      // there.
      if (!pupil || pupil->empty()) return;
      double eye_width = default_eye;
      if (eye && !eye->empty()) {
        double lo = eye->front().first, hi = lo;
        for (const auto& [x, y] : *eye) lo = std::min(lo, x), hi = std::max(hi, x);
        // An outline without width keeps the default size, so the radius does not become zero.
        if (hi - lo > 0) eye_width = hi - lo;
      }
      const auto [px, py] = pupil->front();
      // Landmarks count y from the bottom and marks from the top: py 900 in a height of 1200
      // becomes 0.25.
      marks.push_back({float(px / w), float(1 - py / h), float(eye_width * 0.3 / longest)});
    };
    add(face.left_pupil, face.left_eye);
    add(face.right_pupil, face.right_eye);
  }
  return marks;
}

std::vector<RedEyeMark> red_enough(const std::vector<RedEyeMark>& marks, std::span<const std::uint8_t> rgba,
                                   std::uint32_t width, std::uint32_t height) {
  std::vector<RedEyeMark> kept;
  const double longest = std::max(width, height);
  for (const RedEyeMark& mark : marks) {
    // Samples an 11 × 11 grid reaching half the mark's radius each way, at least one pixel. Radius
    // 0.01 on a long side of 2000 gives offsets from -10 to 10 in steps of 2.
    const double n = std::max(double(mark.radius) * longest * 0.5, 1.0);
    double r = 0, g = 0, b = 0;
    int samples = 0;
    for (int i = -5; i <= 5; ++i)
      for (int j = -5; j <= 5; ++j) {
        const double sx = mark.x * double(width) + j / 5.0 * n, sy = mark.y * double(height) + i / 5.0 * n;
        // Tested before the conversion, since a negative value has no defined result as
        // std::size_t.
        if (sx < 0 || sy < 0) continue;
        const std::size_t x = std::size_t(sx), y = std::size_t(sy);
        if (x >= width || y >= height) continue;
        const std::uint8_t* p = rgba.data() + 4 * (y * width + x);
        r += p[0], g += p[1], b += p[2];
        ++samples;
      }
    // Avoids dividing by zero. A mark with no sample in the picture averages 0 and is dropped
    // below.
    samples = std::max(samples, 1);
    r /= samples, g /= samples, b /= samples;
    // Looser than is_red, and applied to averages: (150, 90, 80) passes here with 144 < 150, while
    // is_red would refuse it.
    if (r > 60 && 1.6 * g < r && 1.6 * b < r) kept.push_back(mark);
  }
  return kept;
}

std::vector<RedEyeMark> find_red_eyes(const imaging::FloatImage& source, const SystemRecognition& recognition) {
  const WorkingImage work = working_image(source, 2048);
  const bool usable = work.width > 0 && work.height > 0 && work.rgba.size() == std::size_t(work.width) * work.height * 4;
  std::vector<RedEyeMark> marks;
  if (usable && recognition.people_available()) {
    // The landmark route and nothing else, even when it finds nothing.
    auto faces = recognition.face_landmarks(work.rgba, work.width, work.height);
    if (!faces) return {};
    marks = marks_from_faces(*faces, work.width, work.height);
  } else {
    // An unusable working image also comes here and gives no marks, because red_blob_pairs checks
    // the size itself. red_enough then has no pixel to read.
    marks = red_blob_pairs(work.rgba, work.width, work.height);
  }
  return red_enough(marks, work.rgba, work.width, work.height);
}

std::vector<RedEyeMark> find_red_eyes(const imaging::FloatImage& source) {
  return find_red_eyes(source, system_recognition());
}

}  // namespace photo_app::masks::detect
