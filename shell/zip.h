#pragma once
// Reading zip archives held in memory: the central directory (with its
// zip64 forms) and entries stored, deflated (zlib) or compressed with zstd.
// The program's one zip reader; callers add the limits of their own formats.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace shell::zip {

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;
inline constexpr std::uint16_t kZstd = 93;

struct ZipEntry {
  std::string name;  // the name's bytes as the archive holds them
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
};

class ZipArchive {
 public:
  // Reads the central directory of the archive in `bytes`, which must stay
  // alive and unchanged while the archive is used. An archive that declares
  // more than `max_entries` entries fails before any entry is read.
  static base::Result<ZipArchive> open(std::span<const std::uint8_t> bytes, std::size_t max_entries);

  // In central-directory order.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The first entry of that exact name, or null.
  const ZipEntry* find(std::string_view name) const;

  // The entry's content, checked against its size and CRC-32. Entries larger
  // than `max_size` once uncompressed, encrypted ones and other methods fail
  // without reading anything.
  base::Result<std::vector<std::uint8_t>> read(const ZipEntry& entry, std::uint64_t max_size) const;

 private:
  ZipArchive(std::span<const std::uint8_t> bytes, std::vector<ZipEntry> entries)
      : bytes_(bytes), entries_(std::move(entries)) {}
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
};

}  // namespace shell::zip
