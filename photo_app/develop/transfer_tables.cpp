#include "photo_app/develop/transfer_tables.h"

#include "photo_app/develop/pixel_math.h"

namespace photo_app::develop {

TransferTables build_transfer_tables() {
  TransferTables t;
  for (int i = 0; i < 4096; ++i) {
    double x = double(i) / 4096.0;
    t.encode[i] = float(srgb_encode(x));
    t.decode[i] = float(srgb_decode(x));
  }
  t.encode[4096] = 0.99999994f;
  t.decode[4096] = 1.0f;
  return t;
}

}  // namespace photo_app::develop
