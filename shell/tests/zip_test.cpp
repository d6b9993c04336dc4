/*
 * Runs the zip reader over archives built in memory: opening with an entry limit, finding entries
 * by name, and reading each with a size limit. Sound archives must give back their exact bytes,
 * while the refused ones are matched against a particular error message. Faults in the directory
 * must surface in open and faults of a single entry in read, so several tests first require open
 * to succeed. The last test walks through broken input and asserts no outcome.
 */
#include "shell/zip.h"

#include <gtest/gtest.h>

#include <random>

#include "shell/tests/zip_writer.h"

namespace shell::zip {
namespace {

using testing::bytes_of;
using testing::TestEntry;
using testing::ZipWriter;

// The fixed seed makes the bytes the same on every run, so a failure can be repeated.
std::vector<std::uint8_t> noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(ZipReader, ReadsStoredDeflatedAndZstdEntriesInDirectoryOrder) {
  // The same entries are written in the plain and the zip64 form, and every expectation below must
  // hold for both.
  for (const bool zip64 : {false, true}) {
    ZipWriter writer(zip64);
    writer.add("mimetype", "application/x-suite-photo+zip");
    writer.add("notes/readme.txt", std::string(5000, 'a') + "end", kDeflated);
    writer.add("data.bin", "zstd packed text, zstd packed text", kZstd);
    writer.add(TestEntry{"empty", {}, kDeflated});
    // With a comment the end record is no longer the last thing in the file, so the reader has to
    // search for it.
    const auto bytes = writer.finish("a comment at the end");

    auto archive = ZipArchive::open(bytes, 10);
    ASSERT_TRUE(archive) << archive.error().message;
    const auto& entries = archive->entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "mimetype");
    EXPECT_EQ(entries[1].name, "notes/readme.txt");
    EXPECT_EQ(entries[1].method, kDeflated);
    EXPECT_EQ(entries[2].method, kZstd);

    auto mimetype = archive->read(entries[0], 128);
    ASSERT_TRUE(mimetype);
    EXPECT_EQ(text_of(*mimetype), "application/x-suite-photo+zip");
    auto readme = archive->read(*archive->find("notes/readme.txt"), 1 << 20);
    ASSERT_TRUE(readme) << readme.error().message;
    EXPECT_EQ(text_of(*readme), std::string(5000, 'a') + "end");
    auto data = archive->read(*archive->find("data.bin"), 1 << 20);
    ASSERT_TRUE(data) << data.error().message;
    EXPECT_EQ(text_of(*data), "zstd packed text, zstd packed text");
    // A limit of 0 still admits an entry of 0 bytes, because the limit itself is allowed.
    auto empty = archive->read(*archive->find("empty"), 0);
    ASSERT_TRUE(empty) << empty.error().message;
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(archive->find("missing"), nullptr);
  }
}

TEST(ZipReader, RefusesWhatIsNoArchive) {
  // The inputs are empty, too short, long enough but without a signature, and 70000 bytes of
  // noise. The last exceeds the 65557 bytes (22 for the end record, 65535 for the longest comment)
  // within which an end record has to start.
  for (const auto& bytes : {std::vector<std::uint8_t>{}, bytes_of("PK"), bytes_of(std::string(100, 'x')),
                            noise(70000, 1)}) {
    const auto archive = ZipArchive::open(bytes, 10);
    ASSERT_FALSE(archive);
    EXPECT_EQ(archive.error().message, "not a zip archive");
  }
}

TEST(ZipReader, TooManyEntriesFailBeforeAnyIsRead) {
  ZipWriter writer;
  for (int i = 0; i < 5; ++i) writer.add("f" + std::to_string(i), "x");
  const auto bytes = writer.finish();
  EXPECT_TRUE(ZipArchive::open(bytes, 5));
  // Five entries pass a limit of 5 and fail one of 4, so the limit is inclusive.
  const auto refused = ZipArchive::open(bytes, 4);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the archive has too many entries");
}

TEST(ZipReader, ACountTheDirectoryCannotHoldIsDamage) {
  ZipWriter writer(true);
  writer.add("a", "x");
  writer.entry_count = 1'000'000'000'000ull;  // would ask for terabytes of entries
  // The largest possible limit keeps the entry limit from refusing the count first; the count has
  // to fail against the directory's own size.
  const auto archive = ZipArchive::open(writer.finish(), ~std::size_t{0});
  ASSERT_FALSE(archive);
  EXPECT_EQ(archive.error().message, "the archive is damaged");
}

TEST(ZipReader, EntriesThatDoNotMatchTheirHeadersFail) {
  struct Case {
    const char* what;
    TestEntry entry;
    std::string message;
  };
  const auto text = bytes_of(std::string(3000, 'z') + "tail");
  // The values after the data are method, flags, declared size and declared checksum. The text has
  // 3004 bytes, so the deflated rows declare 3005 and 3003. Their checksum stays that of the real
  // data, which leaves the size as the only thing wrong. Method 12 is written as stored bytes, so
  // it must be refused by its number.
  const Case cases[] = {
      {"wrong checksum", TestEntry{"a", text, kDeflated, 0, std::nullopt, 0x12345678u},
       "the entry's checksum does not match"},
      {"declared longer than the stream", TestEntry{"a", text, kDeflated, 0, text.size() + 1},
       "the archive is damaged"},
      {"declared shorter than the stream", TestEntry{"a", text, kDeflated, 0, text.size() - 1},
       "the archive is damaged"},
      {"zstd declared longer", TestEntry{"a", text, kZstd, 0, text.size() + 10}, "the archive is damaged"},
      {"zstd declared shorter", TestEntry{"a", text, kZstd, 0, text.size() - 10}, "the archive is damaged"},
      {"stored with another size", TestEntry{"a", text, kStored, 0, text.size() - 1}, "the archive is damaged"},
      {"bzip2", TestEntry{"a", text, 12}, "the entry's compression method is not supported"},
      {"encrypted", TestEntry{"a", text, kStored, 1}, "the entry is encrypted"},
  };
  for (const Case& c : cases) {
    ZipWriter writer;
    writer.add(c.entry);
    const auto bytes = writer.finish();
    auto archive = ZipArchive::open(bytes, 10);
    // Open must accept all of these archives, since the mismatch belongs to one entry and is
    // reported when that entry is read.
    ASSERT_TRUE(archive) << c.what;
    const auto read = archive->read(archive->entries()[0], 1 << 20);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error().message, c.message) << c.what;
  }
}

TEST(ZipReader, TheSizeLimitIsCheckedBeforeReading) {
  ZipWriter writer;
  // Equal bytes pack to far less than 4096, so the refusal below can only come from the unpacked
  // size.
  writer.add(TestEntry{"big", std::vector<std::uint8_t>(4097, 7), kDeflated});
  const auto bytes = writer.finish();
  auto archive = ZipArchive::open(bytes, 10);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->read(archive->entries()[0], 4097));
  const auto refused = archive->read(archive->entries()[0], 4096);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "the entry is larger than allowed");
}

TEST(ZipReader, EveryTruncationAndFlippedByteFailsCleanly) {
  ZipWriter writer;
  writer.add("mimetype", "application/x-suite-photo+zip");
  writer.add(TestEntry{"thumbnail.png", noise(600, 3), kDeflated});
  writer.add("z", "zstd zstd zstd zstd", kZstd);
  const auto bytes = writer.finish();
  // Results are dropped on purpose, as a changed byte may sit in a field that does not affect
  // reading. The test passes when no call crashes or hangs.
  auto read_all = [](std::span<const std::uint8_t> b) {
    auto archive = ZipArchive::open(b, 10);
    if (!archive) return;
    for (const auto& e : archive->entries()) (void)archive->read(e, 1 << 20);
  };
  for (std::size_t n = 0; n < bytes.size(); ++n) read_all(std::span(bytes).first(n));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto changed = bytes;
    // The mask is not zero, so the byte always changes. A fresh copy each round keeps the damage
    // to one byte at a time.
    changed[i] ^= 0xA5;
    read_all(changed);
  }
}

}  // namespace
}  // namespace shell::zip
