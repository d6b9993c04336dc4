/*
 * Collects entries in memory and lays them out as one archive: each local header with its name and
 * packed bytes, then the central directory, then the end records. The directory grows in a second
 * buffer during the same pass, because each of its records needs the offset at which the local
 * header began. Packing works on the real data, while the size, checksum and entry count written
 * may be replaced, which yields headers that contradict the contents.
 */
#pragma once
// A small zip writer for tests: entries stored, deflated or zstd-compressed,
// with the zip64 forms on request, and fields that can be falsified.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>
#include <zstd.h>

namespace shell::zip::testing {

// Tests fill this by position, so the order of the fields is part of its use.
struct TestEntry {
  std::string name;
  std::vector<std::uint8_t> data;
  std::uint16_t method = 0;  // 0 stored, 8 deflated, 93 zstd, others written as stored bytes
  // Written unchanged into both headers. Bit 0 marks an entry as encrypted, but the data itself is
  // left as it is.
  std::uint16_t flags = 0;
  // Overrides of what the central directory declares.
  std::optional<std::uint64_t> declared_size;
  // Like the size, this also goes into the local header, so the two headers agree with each other
  // and differ only from the data.
  std::optional<std::uint32_t> declared_crc;
};

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<std::uint8_t> deflate_raw(const std::vector<std::uint8_t>& data, int level = 9) {
  z_stream s{};
  // Negative window bits leave out the zlib header and trailer, since zip entries hold the bare
  // deflate stream.
  deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  // The bound covers the worst case, so the single deflate call with Z_FINISH can complete without
  // a loop.
  std::vector<std::uint8_t> out(deflateBound(&s, static_cast<uLong>(data.size())) + 16);
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

inline std::vector<std::uint8_t> zstd_compress(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out(ZSTD_compressBound(data.size()));
  // Compression runs while the buffer still has its full bound; the resize then cuts it to the
  // length returned.
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
  return out;
}

class ZipWriter {
 public:
  explicit ZipWriter(bool zip64 = false) : zip64_(zip64) {}

  void add(TestEntry entry) { entries_.push_back(std::move(entry)); }
  void add(std::string name, std::string_view text, std::uint16_t method = 0) {
    add(TestEntry{std::move(name), bytes_of(text), method});
  }

  std::vector<std::uint8_t> finish(std::string_view comment = {}) const {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> central;
    for (const TestEntry& e : entries_) {
      std::vector<std::uint8_t> packed = e.method == 8    ? deflate_raw(e.data)
                                         : e.method == 93 ? zstd_compress(e.data)
                                                          : e.data;
      const std::uint32_t crc = e.declared_crc.value_or(
          static_cast<std::uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size()))));
      const std::uint64_t size = e.declared_size.value_or(e.data.size());
      // Taken before the local header is written, as the directory must point at the header's
      // first byte.
      const std::uint64_t offset = out.size();
      u32(out, 0x04034b50);
      u16(out, 20);
      u16(out, e.flags);
      u16(out, e.method);
      u32(out, 0);
      u32(out, crc);
      // In the zip64 form a field of all ones says that the real value stands in a 64-bit field
      // elsewhere.
      u32(out, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(packed.size()));
      u32(out, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(size));
      u16(out, static_cast<std::uint16_t>(e.name.size()));
      // No extra field follows the name, even in the zip64 form, so the real sizes are then found
      // in the central directory.
      u16(out, 0);
      out.insert(out.end(), e.name.begin(), e.name.end());
      out.insert(out.end(), packed.begin(), packed.end());

      u32(central, 0x02014b50);
      u16(central, 45);
      u16(central, 20);
      u16(central, e.flags);
      u16(central, e.method);
      u32(central, 0);
      u32(central, crc);
      u32(central, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(packed.size()));
      u32(central, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(size));
      u16(central, static_cast<std::uint16_t>(e.name.size()));
      // 28 bytes: 2 for the id, 2 for the length and 24 for three 64-bit values.
      u16(central, zip64_ ? 28 : 0);
      u16(central, 0);
      u16(central, 0);
      u16(central, 0);
      u32(central, 0);
      u32(central, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(offset));
      central.insert(central.end(), e.name.begin(), e.name.end());
      if (zip64_) {
        u16(central, 0x0001);
        u16(central, 24);
        // The unpacked size comes first here, the reverse of the order in the header above.
        u64(central, size);
        u64(central, packed.size());
        u64(central, offset);
      }
    }
    const std::uint64_t directory = out.size();
    out.insert(out.end(), central.begin(), central.end());
    // Replaces the count alone; the directory's size and contents stay true.
    const std::uint64_t count = entry_count.value_or(entries_.size());
    if (zip64_) {
      const std::uint64_t record = out.size();
      u32(out, 0x06064b50);
      // The length of the record after this field: 2 + 2 + 4 + 4 + 4 times 8 = 44.
      u64(out, 44);
      u16(out, 45);
      u16(out, 45);
      u32(out, 0);
      u32(out, 0);
      u64(out, count);
      u64(out, count);
      u64(out, central.size());
      u64(out, directory);
      u32(out, 0x07064b50);
      u32(out, 0);
      // The locator gives the offset of the zip64 end record, which is why that offset was kept
      // before writing it.
      u64(out, record);
      u32(out, 1);
    }
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, zip64_ ? 0xFFFF : static_cast<std::uint16_t>(count));
    u16(out, zip64_ ? 0xFFFF : static_cast<std::uint16_t>(count));
    u32(out, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(central.size()));
    u32(out, zip64_ ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory));
    u16(out, static_cast<std::uint16_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
  }

  // Declares another number of entries than were written.
  std::optional<std::uint64_t> entry_count;

 private:
  // Writes the low byte first whatever the machine's own order. The wider forms build on it, so
  // 0x04034b50 comes out as 50 4B 03 04.
  static void u16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
  }
  static void u32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    u16(v, static_cast<std::uint16_t>(x));
    u16(v, static_cast<std::uint16_t>(x >> 16));
  }
  static void u64(std::vector<std::uint8_t>& v, std::uint64_t x) {
    u32(v, static_cast<std::uint32_t>(x));
    u32(v, static_cast<std::uint32_t>(x >> 32));
  }
  bool zip64_;
  std::vector<TestEntry> entries_;
};

}  // namespace shell::zip::testing
