/*
 * Samples the sRGB curves at steps of 1/4096 and sets each table's last entry by hand.
 */
#include "photo_app/develop/transfer_tables.h"

#include "photo_app/develop/pixel_math.h"

namespace photo_app::develop {

std::array<float, kTransferSize> build_encode_table() {
  std::array<float, kTransferSize> t;
  for (int i = 0; i < 4096; ++i) t[i] = float(srgb_encode(double(i) / 4096.0));
  // Inputs of 1 and above interpolate all the way to this entry.
  t[4096] = 0.99999994f;
  return t;
}

TransferTables build_transfer_tables() {
  TransferTables t;
  t.encode = build_encode_table();
  for (int i = 0; i < 4096; ++i) t.decode[i] = float(srgb_decode(double(i) / 4096.0));
  t.decode[4096] = 1.0f;
  return t;
}

}  // namespace photo_app::develop
