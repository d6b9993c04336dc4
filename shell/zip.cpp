/*
 * Reads zip archives from a block of memory. open() finds the end record, takes the directory's
 * place from it or from its zip64 counterpart, and turns the directory into a list of entries.
 * read() then follows one entry to its local header, unpacks the data and compares the checksum.
 * Offsets and sizes come from the archive itself, so ranges are checked before the bytes are read,
 * and failures come back as results.
 */
#include "shell/zip.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include <zlib.h>
#include <zstd.h>

namespace shell::zip {
namespace {

// Signatures are given as the little-endian reads return them: 0x06054b50 stands in the archive as
// the bytes 50 4b 05 06. The sizes below cover only the fixed part of each record.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kEncrypted = 0x0001;

constexpr const char* kDamaged = "the archive is damaged";

// Little-endian reads over a bounded window; every read is checked by the
// caller through fits().
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  bool fits(std::uint64_t offset, std::uint64_t length) const {
    // Subtracting avoids a sum that could wrap: offset 2^64 - 1 with length 2 would add up to 1
    // and seem to fit.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  // The upper half is widened before the shift, because a shift as a signed int could run into the
  // sign bit.
  std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
  std::uint64_t u64(std::size_t at) const { return u32(at) | static_cast<std::uint64_t>(u32(at + 4)) << 32; }
  std::span<const std::uint8_t> slice(std::size_t at, std::size_t length) const { return bytes_.subspan(at, length); }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct Directory {
  std::uint64_t count = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The end record is the last one whose comment reaches exactly to the end;
// searching backwards over at most the largest comment.
std::optional<std::size_t> find_end_record(const Bytes& b) {
  if (b.size() < kEndSize) return std::nullopt;
  const std::size_t last = b.size() - kEndSize;
  const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  // The index is lowered after the comparison, so the body sees every position from last down to
  // first, even when first is 0.
  for (std::size_t at = last + 1; at-- > first;) {
    if (b.u32(at) == kEndSignature && at + kEndSize + b.u16(at + 20) == b.size()) return at;
  }
  return std::nullopt;
}

base::Result<Directory> read_directory(const Bytes& b) {
  const auto end = find_end_record(b);
  if (!end) return base::fail("not a zip archive");
  // The record stores the size at 12 before the offset at 16, while Directory takes count, offset,
  // size; hence the crossed order.
  Directory dir{b.u16(*end + 10), b.u32(*end + 16), b.u32(*end + 12)};
  if (b.u16(*end + 4) != 0 || b.u16(*end + 6) != 0) return base::fail("archives in several parts are not supported");

  // A field filled with ones says that the real value is in the zip64 record, so such an archive
  // is damaged when no locator precedes the end record.
  const bool wants_zip64 = dir.count == 0xFFFF || dir.offset == 0xFFFFFFFF || dir.size == 0xFFFFFFFF;
  if (*end >= kZip64LocatorSize && b.u32(*end - kZip64LocatorSize) == kZip64LocatorSignature) {
    const std::size_t locator = *end - kZip64LocatorSize;
    const std::uint64_t record = b.u64(locator + 8);
    if (!b.fits(record, kZip64EndSize) || b.u32(record) != kZip64EndSignature) return base::fail(kDamaged);
    dir = Directory{b.u64(record + 32), b.u64(record + 48), b.u64(record + 40)};
  } else if (wants_zip64) {
    return base::fail(kDamaged);
  }
  // read_entries() relies on this: offset plus size cannot wrap, and whatever lies before that end
  // can be read.
  if (!b.fits(dir.offset, dir.size)) return base::fail(kDamaged);
  // Each entry takes at least the fixed part of its header.
  if (dir.count > dir.size / kCentralSize) return base::fail(kDamaged);
  return dir;
}

// Replaces the saturated 32-bit fields by the zip64 extra field's values.
bool apply_zip64_extra(const Bytes& b, std::size_t extra, std::size_t extra_size, ZipEntry& entry,
                       bool wide_uncompressed, bool wide_compressed, bool wide_offset) {
  std::size_t at = extra;
  const std::size_t end = extra + extra_size;
  // Walks blocks of a 2-byte id, a 2-byte size and the data. Fewer than 4 bytes left at the end
  // are ignored, but a block running past the end is an error.
  while (at + 4 <= end) {
    const std::uint16_t id = b.u16(at);
    const std::size_t size = b.u16(at + 2);
    at += 4;
    if (at + size > end) return false;
    if (id == kZip64Extra) {
      std::size_t field = at;
      auto take = [&](std::uint64_t& value) {
        if (field + 8 > at + size) return false;
        value = b.u64(field);
        field += 8;
        return true;
      };
      // Only saturated fields have a value here, packed in this order. If just the offset is
      // saturated, it is the first 8 bytes; taking a size that was not saturated would shift the
      // rest.
      if (wide_uncompressed && !take(entry.uncompressed_size)) return false;
      if (wide_compressed && !take(entry.compressed_size)) return false;
      if (wide_offset && !take(entry.local_header_offset)) return false;
      return true;
    }
    at += size;
  }
  // Without a zip64 block the entry is good only if no field needed one.
  return !(wide_uncompressed || wide_compressed || wide_offset);
}

base::Result<std::vector<ZipEntry>> read_entries(const Bytes& b, const Directory& dir) {
  std::vector<ZipEntry> entries;
  // The count is already limited by the directory's size and by the caller's maximum, so a false
  // count cannot ask for a huge reservation.
  entries.reserve(static_cast<std::size_t>(dir.count));
  std::uint64_t at = dir.offset;
  const std::uint64_t end = dir.offset + dir.size;
  for (std::uint64_t i = 0; i < dir.count; ++i) {
    if (at + kCentralSize > end || b.u32(at) != kCentralSignature) return base::fail(kDamaged);
    const std::size_t name_size = b.u16(at + 28);
    const std::size_t extra_size = b.u16(at + 30);
    const std::size_t comment_size = b.u16(at + 32);
    // Covers all three variable parts, so once next is within end, the name and extra field need
    // no check of their own.
    const std::uint64_t next = at + kCentralSize + name_size + extra_size + comment_size;
    if (next > end) return base::fail(kDamaged);

    ZipEntry entry;
    entry.flags = b.u16(at + 8);
    entry.method = b.u16(at + 10);
    entry.crc32 = b.u32(at + 16);
    entry.compressed_size = b.u32(at + 20);
    entry.uncompressed_size = b.u32(at + 24);
    entry.local_header_offset = b.u32(at + 42);
    const auto name = b.slice(at + kCentralSize, name_size);
    entry.name.assign(name.begin(), name.end());
    // The three flags are computed before the call and passed by value, so they still describe the
    // 32-bit fields while the entry is being changed.
    if (!apply_zip64_extra(b, at + kCentralSize + name_size, extra_size, entry,
                           entry.uncompressed_size == 0xFFFFFFFF, entry.compressed_size == 0xFFFFFFFF,
                           entry.local_header_offset == 0xFFFFFFFF))
      return base::fail(kDamaged);
    entries.push_back(std::move(entry));
    at = next;
  }
  return entries;
}

// The output must already have the declared size; the stream has to fill it exactly.
base::Status inflate_raw(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
  z_stream stream{};
  // Negative window bits select raw deflate data, without the zlib header and trailer that zip
  // entries do not have.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return base::fail("not enough memory");
  // zlib counts in 32 bits: input and output are handed over in steps. Once
  // the output is full, one spare byte tells a stream longer than declared.
  constexpr std::size_t kStep = std::numeric_limits<uInt>::max();
  std::size_t fed = 0, given = 0;
  std::uint8_t spare = 0;
  bool spare_given = false;
  int status = Z_OK;
  // Input that ends too early also stops the loop: with nothing left to feed, inflate() makes no
  // progress and returns Z_BUF_ERROR.
  while (status == Z_OK) {
    if (stream.avail_in == 0 && fed < input.size()) {
      stream.next_in = const_cast<Bytef*>(input.data() + fed);
      stream.avail_in = static_cast<uInt>(std::min(kStep, input.size() - fed));
      fed += stream.avail_in;
    }
    if (stream.avail_out == 0) {
      if (given < output.size()) {
        stream.next_out = output.data() + given;
        stream.avail_out = static_cast<uInt>(std::min(kStep, output.size() - given));
        given += stream.avail_out;
      } else if (!spare_given) {
        stream.next_out = &spare;
        stream.avail_out = 1;
        spare_given = true;
      } else {
        break;  // the spare byte was written: too long
      }
    }
    status = inflate(&stream, Z_NO_FLUSH);
  }
  // For 3 declared bytes, a stream of 3 leaves the spare byte unused or never asks for it. A
  // stream of 2 leaves room in the output, and one of 5 writes its fourth byte to the spare.
  const bool filled = given == output.size() && (spare_given ? stream.avail_out == 1 : stream.avail_out == 0);
  inflateEnd(&stream);
  if (status != Z_STREAM_END || !filled) return base::fail(kDamaged);
  return {};
}

base::Status decompress_zstd(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output) {
  ZSTD_DCtx* context = ZSTD_createDCtx();
  if (!context) return base::fail("not enough memory");
  const std::size_t written = ZSTD_decompressDCtx(context, output.data(), output.size(), input.data(), input.size());
  ZSTD_freeDCtx(context);
  // A frame that is too long is an error from zstd itself; one that is too short shows only in the
  // count.
  if (ZSTD_isError(written) || written != output.size()) return base::fail(kDamaged);
  return {};
}

}  // namespace

base::Result<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes, std::size_t max_entries) {
  try {
    const Bytes b(bytes);
    auto dir = read_directory(b);
    if (!dir) return base::fail(dir.error());
    // Checked before the list is built, so the limit also bounds the memory spent on entries.
    if (dir->count > max_entries) return base::fail("the archive has too many entries");
    auto entries = read_entries(b, *dir);
    if (!entries) return base::fail(entries.error());
    return ZipArchive(bytes, std::move(*entries));
  } catch (const std::bad_alloc&) {
    return base::fail("not enough memory");
  }
}

// Searches in directory order, so the first of several equal names wins. The pointer leads into
// entries_ and is null when no name matches.
const ZipEntry* ZipArchive::find(std::string_view name) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ZipEntry& e) { return e.name == name; });
  return it == entries_.end() ? nullptr : &*it;
}

base::Result<std::vector<std::uint8_t>> ZipArchive::read(const ZipEntry& entry, std::uint64_t max_size) const {
  if (entry.flags & kEncrypted) return base::fail("the entry is encrypted");
  if (entry.method != kStored && entry.method != kDeflated && entry.method != kZstd)
    return base::fail("the entry's compression method is not supported");
  // Comes before the output is allocated, so the declared size cannot claim more memory than the
  // caller allows.
  if (entry.uncompressed_size > max_size) return base::fail("the entry is larger than allowed");
  // Stored data is copied as it is, so equal sizes are what make the copy fit the output exactly.
  if (entry.method == kStored && entry.compressed_size != entry.uncompressed_size) return base::fail(kDamaged);

  const Bytes b(bytes_);
  const std::uint64_t header = entry.local_header_offset;
  if (!b.fits(header, kLocalSize) || b.u32(header) != kLocalSignature) return base::fail(kDamaged);
  // The name and extra lengths are read again from the local header, since they may differ from
  // those in the directory. The header is known to fit, so this sum cannot wrap.
  const std::uint64_t data = header + kLocalSize + b.u16(header + 26) + b.u16(header + 28);
  if (!b.fits(data, entry.compressed_size)) return base::fail(kDamaged);
  const auto input = b.slice(static_cast<std::size_t>(data), static_cast<std::size_t>(entry.compressed_size));

  try {
    std::vector<std::uint8_t> output(static_cast<std::size_t>(entry.uncompressed_size));
    if (entry.method == kStored) {
      std::copy(input.begin(), input.end(), output.begin());
    } else {
      const base::Status unpacked =
          entry.method == kDeflated ? inflate_raw(input, output) : decompress_zstd(input, output);
      if (!unpacked) return base::fail(unpacked.error());
    }
    // The checksum starts at 0 and runs in steps because zlib takes 32-bit lengths. An empty entry
    // skips the loop and must therefore declare 0.
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t at = 0; at < output.size();) {
      const std::size_t step = std::min<std::size_t>(output.size() - at, std::numeric_limits<uInt>::max());
      crc = crc32(crc, output.data() + at, static_cast<uInt>(step));
      at += step;
    }
    if (crc != entry.crc32) return base::fail("the entry's checksum does not match");
    return output;
  } catch (const std::bad_alloc&) {
    return base::fail("not enough memory");
  }
}

}  // namespace shell::zip
