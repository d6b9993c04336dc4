/*
 * Turns pixel samples of four storage types into floats and back, allocates their buffers and
 * recovers straight alpha. Access goes by the variant's index: 0 is 8-bit, 1 is 16-bit, 2 is half
 * and 3 is float, so these numbers must follow the order of alternatives in Samples. Integers map
 * to 0..1 and are clamped on writing, while half and float samples can hold values beyond that
 * range. Single access and bulk conversion share the half-float functions here.
 */
#include "photo_app/imaging/samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace photo_app::imaging {

float half_to_float(uint16_t h) {
  uint32_t sign = uint32_t(h & 0x8000) << 16;
  uint32_t exp = (h >> 10) & 0x1f;
  uint32_t mant = h & 0x3ff;
  uint32_t bits;
  if (exp == 0) {
    if (mant == 0) {
      bits = sign;
    } else {  // subnormal: exact as a float
      float f = std::ldexp(float(mant), -24);
      std::memcpy(&bits, &f, 4);
      bits |= sign;
    }
  } else if (exp == 31) {
    bits = sign | 0x7f800000u | (mant << 13);
  } else {
    // Moves the exponent bias from 15 to 127, hence 112: 0x3c00 has exponent 15, which becomes 127
    // and gives 1.0.
    bits = sign | ((exp + 112) << 23) | (mant << 13);
  }
  float out;
  std::memcpy(&out, &bits, 4);
  return out;
}

uint16_t float_to_half(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  uint16_t sign = uint16_t((bits >> 16) & 0x8000);
  uint32_t abs = bits & 0x7fffffffu;
  // A NaN gets a mantissa bit set, since an all-zero mantissa would turn it into infinity.
  if (abs >= 0x7f800000u) return uint16_t(sign | 0x7c00 | (abs > 0x7f800000u ? 0x200 : 0));
  if (abs >= 0x477ff000u) return uint16_t(sign | 0x7c00);  // rounds past the largest half
  if (abs < 0x38800000u) {  // subnormal half or zero: round to nearest even
    // Scaling by 2^24 makes one unit the smallest half. A value just under the normal range can
    // round to 1024, which is 0x400, the smallest normal half.
    float a;
    std::memcpy(&a, &abs, 4);
    return uint16_t(sign | uint16_t(std::nearbyint(a * 16777216.0f)));
  }
  uint32_t mant = abs & 0x7fffff;
  uint32_t exp = (abs >> 23) - 112;
  uint32_t h = (exp << 10) | (mant >> 13);
  uint32_t rest = mant & 0x1fff;
  // A carry out of the mantissa runs into the exponent, which gives the right next value: 0x3bff
  // plus one is 0x3c00, or 1.0.
  if (rest > 0x1000 || (rest == 0x1000 && (h & 1))) ++h;
  return uint16_t(sign | h);
}

ImageResult<Samples> alloc_samples(SampleKind kind, uint64_t count, uint64_t max_alloc) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(count, uint64_t(bytes_per_sample(kind)), &bytes) || bytes > max_alloc)
    return base::fail(ImageError::too_large(kOverMemoryLimit));
  switch (kind) {
    case SampleKind::U8: return Samples(zeroed_vector<uint8_t>(count));
    case SampleKind::U16: return Samples(zeroed_vector<uint16_t>(count));
    case SampleKind::F16: return Samples(zeroed_vector<Half>(count));
    case SampleKind::F32: return Samples(zeroed_vector<float>(count));
  }
  return base::fail(ImageError::unsupported());
}

float read_sample(const Samples& samples, size_t index) {
  switch (samples.index()) {
    case 0: return std::get<0>(samples)[index] / 255.0f;
    case 1: return std::get<1>(samples)[index] / 65535.0f;
    case 2: return half_to_float(std::get<2>(samples)[index].bits);
    default: return std::get<3>(samples)[index];
  }
}

void write_sample(Samples& samples, size_t index, float v) {
  switch (samples.index()) {
    case 0: std::get<0>(samples)[index] = uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); break;
    case 1: std::get<1>(samples)[index] = uint16_t(std::clamp(v * 65535.0f + 0.5f, 0.0f, 65535.0f)); break;
    case 2: std::get<2>(samples)[index].bits = float_to_half(v); break;
    default: std::get<3>(samples)[index] = v; break;
  }
}

size_t samples_to_f32(const Samples& samples, size_t start, float* out, size_t count) {
  size_t total = sample_count(samples);
  // Besides the empty case, this keeps total - start from wrapping around.
  if (start >= total) return 0;
  size_t n = std::min(count, total - start);
  switch (samples.index()) {
    case 0: {
      const uint8_t* s = std::get<0>(samples).data() + start;
      for (size_t i = 0; i < n; ++i) out[i] = float(s[i]) * 0.003921569f;
      break;
    }
    case 1: {
      const uint16_t* s = std::get<1>(samples).data() + start;
      for (size_t i = 0; i < n; ++i) out[i] = float(s[i]) * 0.000015259022f;
      break;
    }
    case 2: {
      const Half* s = std::get<2>(samples).data() + start;
      for (size_t i = 0; i < n; ++i) out[i] = half_to_float(s[i].bits);
      break;
    }
    default: std::memcpy(out, std::get<3>(samples).data() + start, n * sizeof(float)); break;
  }
  return n;
}

void unpremultiply_u8(uint8_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    unsigned a = p[3];
    if (a == 0 || a == 255) continue;
    // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A colour above its
    // alpha would pass 255 and is capped.
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
  }
}

void unpremultiply_u16(uint16_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    if (p[3] == 0 || p[3] == 65535) continue;
    float alpha = p[3] / 65535.0f;
    for (int c = 0; c < 3; ++c)
      p[c] = uint16_t(std::clamp((p[c] / 65535.0f / alpha) * 65535.0f + 0.5f, 0.0f, 65535.0f));
  }
}

}  // namespace photo_app::imaging
