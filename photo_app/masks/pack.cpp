/*
 * Turns a coverage bitmap into Base64 text around a raw LZ4 block and back. The block carries no
 * length, so unpacking needs the width and height from the caller, and their product is the byte
 * count that decoding has to hit. unpack_mask and mask_unpacks both end in decode_into, so they
 * accept the same texts.
 */
#include "photo_app/masks/pack.h"

#include <lz4.h>

#include <limits>

#include "base/base64.h"
#include "base/check.h"

namespace photo_app::masks {
namespace {

bool decode_into(uint32_t width, uint32_t height, std::string_view text, std::vector<uint8_t>& block,
                 std::vector<uint8_t>& out) {
  // The limits come before the work they bound: the sides cap the output at 1024 × 1024 = 1048576
  // bytes, and the text length caps what Base64 decoding can produce.
  if (width < 1 || width > kMaxMaskSide || height < 1 || height > kMaxMaskSide) return false;
  if (text.size() > kMaxCoverageText) return false;
  if (!base::base64_decode(text, block)) return false;
  if (block.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const std::size_t expected = std::size_t{width} * height;
  out.resize(expected);
  // LZ4 reports fewer bytes without an error when the block ends early, so
  // the count must match exactly.
  const int written =
      LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                          static_cast<int>(block.size()), static_cast<int>(expected));
  return written >= 0 && static_cast<std::size_t>(written) == expected;
}

}  // namespace

std::string pack_mask(const uint8_t* coverage, std::size_t size) {
  base::check(size <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE), "a mask bitmap fits one LZ4 block");
  // Incompressible input grows in LZ4, by up to size / 255 + 16 bytes. A 1024 × 1024 bitmap can
  // need 1052704 bytes and gets 1153453 here.
  const std::size_t capacity = size * 55 / 50 + 20;
  std::vector<uint8_t> block(capacity);
  const int n = LZ4_compress_default(reinterpret_cast<const char*>(coverage), reinterpret_cast<char*>(block.data()),
                                     static_cast<int>(size), static_cast<int>(capacity));
  return base::base64_encode(block.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string pack_mask(const std::vector<uint8_t>& coverage) { return pack_mask(coverage.data(), coverage.size()); }

base::Result<std::vector<uint8_t>> unpack_mask(uint32_t width, uint32_t height, std::string_view text) {
  std::vector<uint8_t> block;
  std::vector<uint8_t> out;
  if (!decode_into(width, height, text, block, out)) return base::fail("the mask bitmap does not unpack");
  return out;
}

bool mask_unpacks(uint32_t width, uint32_t height, std::string_view text) {
  // Decodes the whole mask and drops the bytes, so asking costs as much as unpacking.
  return unpack_mask(width, height, text).ok();
}

const std::string& empty_mask_text() {
  // Packed once, on the first call; later calls return the same string.
  static const std::string text = [] {
    const uint8_t zero = 0;
    return pack_mask(&zero, 1);
  }();
  return text;
}

}  // namespace photo_app::masks
