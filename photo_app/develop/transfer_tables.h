#pragma once
// The sRGB encode and decode tables one render builds and hands to the stages
// that shape tones on encoded values: table look-ups instead of a power
// function per sample.

#include <array>
#include <cmath>

namespace photo_app::develop {

inline constexpr int kTransferSize = 4097;

struct TransferTables {
  // encode[i] = sRGB encoding of i / 4096; encode[4096] = 0.99999994 (below 1).
  std::array<float, kTransferSize> encode{};
  // decode[i] = sRGB decoding of i / 4096; decode[4096] = 1.
  std::array<float, kTransferSize> decode{};
};

TransferTables build_transfer_tables();
// The encode table alone.
std::array<float, kTransferSize> build_encode_table();

// Looks a 0..1 value up in a 4097-entry table: index floor(v·4096) capped at
// 4095 with linear interpolation to the next entry. Values outside 0..1 are
// clamped first; NaN reads as 0.
inline float lookup_transfer(const std::array<float, kTransferSize>& table, float v) {
  // Selects instead of branches so loops over pixels vectorise. Scaling by
  // 4096 is exact, so clamping u to 0..4096 equals clamping v to 0..1; a NaN
  // fails the first test and reads table[0] (u = 0, weight 0).
  float u = v > 0.0f ? v * 4096.0f : 0.0f;
  u = u < 4096.0f ? u : 4096.0f;
  const int k = int(u);
  const int i = k < 4095 ? k : 4095;
  const float a = table[i], b = table[i + 1];
  return a + (b - a) * (u - float(i));
}

inline float encode_srgb(const TransferTables& t, float linear) { return lookup_transfer(t.encode, linear); }
inline float decode_srgb(const TransferTables& t, float encoded) { return lookup_transfer(t.decode, encoded); }

}  // namespace photo_app::develop
