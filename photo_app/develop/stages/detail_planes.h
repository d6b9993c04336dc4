#pragma once
// The planes the detail stages share: sRGB-encoded luminance and the encoded
// blue and red differences, and their recombination (which clips to 0..1).

#include <cstddef>
#include <cstdint>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

struct DetailPlanes {
  Plane encoded_luma;
  Plane blue_diff;
  Plane red_diff;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The planes' values of n pixels, and the n pixels rebuilt from them.
void split_detail_run(const float* pixels, size_t n, const TransferTables& tables, float* encoded_luma,
                      float* blue_diff, float* red_diff);
void merge_detail_run(const float* encoded_luma, const float* blue_diff, const float* red_diff, size_t n,
                      float* pixels, const TransferTables& tables);

DetailPlanes split_detail_planes(const imaging::FloatImage& image, const TransferTables& tables,
                                 PlanePool* pool = nullptr);

// Rebuilds the pixels of an image of the planes' size; every value ends in 0..1.
void merge_detail_planes(const DetailPlanes& planes, imaging::FloatImage& image, const TransferTables& tables);

// A stage that changes only the luma keeps just that plane: the differences
// are worked out again from the unchanged image when the pixels are rebuilt,
// by the same arithmetic, so the result is the same as through all three.
Plane split_encoded_luma(const imaging::FloatImage& image, const TransferTables& tables, PlanePool* pool = nullptr);
void merge_encoded_luma(std::span<const float> encoded_luma, imaging::FloatImage& image,
                        const TransferTables& tables);

// Box mean of radius k along rows, then along columns (edges repeated).
Plane box_mean(std::span<const float> plane, uint32_t width, uint32_t height, uint32_t radius);

}  // namespace photo_app::develop
