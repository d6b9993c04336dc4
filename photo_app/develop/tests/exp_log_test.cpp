#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "photo_app/develop/exp_log.h"

namespace photo_app::develop {
namespace {

// Runs of exp2 and log2 give std::exp2's and std::log2's bits: over a sweep
// of every sign, exponent and mantissa region, the values the stages use
// most densely, and the special values, in runs that end between groups.
TEST(ExpLogRuns, GiveTheBitsOfTheLibrary) {
  std::vector<float> in = {0.0f, -0.0f, 1.0f, -1.0f, 127.99999f, 128.0f, -149.0f, -150.0f, -151.0f, 1e-45f,
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (uint64_t bits = 0; bits < (uint64_t(1) << 32); bits += 4099) {
    const uint32_t b = uint32_t(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    in.push_back(f);
  }
  for (float x = -14.0f; x < 4.0f; x += 0.000731f) in.push_back(x);
  for (size_t n : {in.size(), size_t(3), size_t(7)}) {
    std::vector<float> e(n), l(n);
    exp2_run(in.data(), e.data(), n);
    log2_run(in.data(), l.data(), n);
    for (size_t k = 0; k < n; ++k) {
      const float want_e = std::exp2(in[k]), want_l = std::log2(in[k]);
      ASSERT_EQ(std::memcmp(&e[k], &want_e, sizeof(float)), 0) << "exp2 of " << in[k];
      ASSERT_EQ(std::memcmp(&l[k], &want_l, sizeof(float)), 0) << "log2 of " << in[k];
    }
  }
}

}  // namespace
}  // namespace photo_app::develop
