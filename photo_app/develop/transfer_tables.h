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

// Looks a 0..1 value up in a 4097-entry table: index floor(v·4096) capped at
// 4095 with linear interpolation to the next entry. Values outside 0..1 are
// clamped first; NaN reads as 0.
inline float lookup_transfer(const std::array<float, kTransferSize>& table, float v) {
  if (!(v > 0.0f)) return table[0];
  if (v > 1.0f) v = 1.0f;
  float u = v * 4096.0f;
  int i = int(u);
  if (i > 4095) i = 4095;
  return table[i] + (table[i + 1] - table[i]) * (u - float(i));
}

inline float encode_srgb(const TransferTables& t, float linear) { return lookup_transfer(t.encode, linear); }
inline float decode_srgb(const TransferTables& t, float encoded) { return lookup_transfer(t.decode, encoded); }

}  // namespace photo_app::develop
