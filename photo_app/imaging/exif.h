/*
 * Offers EXIF data at two levels. read_exif and reset_exif_orientation take a whole block; the
 * functions under them take a pointer to the TIFF header itself. At that level the byte order from
 * parse_tiff_header goes to read_ifd, and its entries go to the exif_ readers together with the
 * same pointer, size and order.
 */
#pragma once
// The EXIF reader: capture facts of an EXIF block (TIFF structure, with or
// without the "Exif\0\0" prefix of a JPEG APP1 segment).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace photo_app::imaging {

struct ExifInfo {
  std::optional<std::string> date_time;
  std::optional<std::string> make;
  std::optional<std::string> model;
  std::optional<std::string> lens;
  std::optional<uint32_t> iso;
  std::optional<double> f_number;
  // Numerator and denominator as stored; the denominator may be 0.
  std::optional<std::pair<uint32_t, uint32_t>> exposure_time;
  std::optional<double> focal_length;
  std::optional<uint16_t> orientation;
  std::optional<std::pair<double, double>> gps;  // latitude, longitude
};

enum class ByteOrder : uint8_t { Little, Big };

struct IfdEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  // Counted from the TIFF header, even for a value stored within its entry.
  uint64_t value_offset = 0;
};

struct TiffHeader {
  ByteOrder order = ByteOrder::Little;
  uint32_t ifd0 = 0;
};

base::Result<ExifInfo> read_exif(const uint8_t* data, size_t size);
inline base::Result<ExifInfo> read_exif(const std::vector<uint8_t>& b) { return read_exif(b.data(), b.size()); }
std::vector<uint8_t> reset_exif_orientation(const std::vector<uint8_t>& bytes);

base::Result<TiffHeader> parse_tiff_header(const uint8_t* tiff, size_t size);
// Empty when the offset lies outside the block; damaged entries are left out.
std::vector<IfdEntry> read_ifd(const uint8_t* tiff, size_t size, ByteOrder order, uint64_t offset);
std::optional<std::string> exif_text(const uint8_t* tiff, size_t size, ByteOrder order, const IfdEntry& e);
std::optional<uint32_t> exif_number(const uint8_t* tiff, size_t size, ByteOrder order, const IfdEntry& e);
std::optional<double> exif_rational(const uint8_t* tiff, size_t size, ByteOrder order, const IfdEntry& e);
std::optional<double> exif_dms(const uint8_t* tiff, size_t size, ByteOrder order, const IfdEntry& e);

}  // namespace photo_app::imaging
