#pragma once
// The transfer look-ups over runs of samples. The loops carry no per-sample
// branches, so they vectorise; the build also keeps an AVX2 copy that is
// chosen at run time on processors that have it. The results equal the
// per-sample functions exactly.

#include <cstddef>

#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {

// out[k] = lookup_transfer(table, in[k]) for k < n.
void lookup_transfer_run(const std::array<float, kTransferSize>& table, const float* in, float* out, size_t n);

// out[k] = encode_extended(tables, in[k]) and decode_extended, for k < n.
void encode_extended_run(const TransferTables& tables, const float* in, float* out, size_t n);
void decode_extended_run(const TransferTables& tables, const float* in, float* out, size_t n);

}  // namespace photo_app::develop
