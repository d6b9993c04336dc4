/*
 * Checks the content hash of photo files and the fingerprint of settings against an outside
 * reference, the b3sum command. Test bytes come from pattern(), covered() rebuilds the part of
 * them that the hash reads, and b3sum() hashes that rebuilt file for the comparison. The command
 * has to be on the PATH: without it b3sum() returns an empty string and the comparisons fail.
 */
#include "photo_app/previews/hash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "photo_app/library/settings_text.h"
#include "photo_app/previews/tests/fixture.h"

namespace photo_app::previews {
namespace {

namespace fs = std::filesystem;

std::string b3sum(const fs::path& path) {
  std::string out;
  if (FILE* pipe = ::popen(("b3sum --no-names '" + path.string() + "'").c_str(), "r")) {
    // A digest is 64 hex digits and a newline, so one read into 256 bytes holds it whole.
    char line[256];
    if (std::fgets(line, sizeof line, pipe)) out = line;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string pattern(size_t size) {
  // The bytes depend on the index alone, so a size gives the same bytes on each run and a longer
  // pattern begins with the shorter one.
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = char((i * 2654435761u) >> 13);
  return s;
}

// The bytes the content hash covers, as b3sum would be given them.
std::string covered(const std::string& file) {
  // The size comes first as eight bytes, lowest first, then the head, then a tail that never
  // overlaps the head. A file of 65537 bytes has a tail of 1 byte; one of 131073 has a tail of
  // 65536, and its byte at 65536 is left out.
  std::string out;
  for (int i = 0; i < 8; ++i) out += char(uint64_t(file.size()) >> (8 * i));
  out += file.substr(0, 65536);
  if (file.size() > 65536) out += file.substr(file.size() - std::min<size_t>(file.size() - 65536, 65536));
  return out;
}

TEST(ContentHash, AgreesWithB3sum) {
  library::testing::TempDir dir;
  for (size_t size : {size_t(0), size_t(100), size_t(65536), size_t(65537), size_t(131072), size_t(131073),
                      size_t(3000000)}) {
    const std::string file = pattern(size);
    write(dir.path() / "photo", file);
    write(dir.path() / "covered", covered(file));
    auto hash = content_hash(dir.path() / "photo");
    ASSERT_TRUE(hash.ok()) << size;
    EXPECT_EQ(hash->size(), 32u);
    EXPECT_EQ(*hash, b3sum(dir.path() / "covered").substr(0, 32)) << size;
  }
}

// Import hashes on several threads at once, and the first hashes of a
// process are where BLAKE3 finds out what the processor can do.
TEST(ContentHash, FirstHashesOnManyThreadsAtOnceAgree) {
  const std::string bytes = pattern(3000);
  // The count has to equal the number of threads, or those that arrive would wait forever.
  std::latch start(8);
  // Sized before the threads start, so each one writes to its own string and the vector never
  // moves them.
  std::vector<std::string> hashes(8);
  std::vector<std::thread> threads;
  for (std::string& hash : hashes)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      hash = blake3_hex(bytes.data(), bytes.size());
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& hash : hashes) EXPECT_EQ(hash, hashes[0]);
  EXPECT_EQ(hashes[0].size(), 64u);
}

TEST(ContentHash, OnlySizeHeadAndTailCount) {
  library::testing::TempDir dir;
  const std::string base = pattern(10000000);
  auto hash_of = [&](const std::string& bytes) {
    write(dir.path() / "f", bytes);
    return content_hash(dir.path() / "f").value();
  };
  const std::string h = hash_of(base);
  std::string middle = base;
  // With 10000000 bytes the head ends at 65535 and the tail begins at 9934464, so this byte is in
  // neither.
  middle[5000000] ^= 1;
  EXPECT_EQ(hash_of(middle), h);
  for (size_t at : {size_t(0), size_t(65535), base.size() - 65536, base.size() - 1}) {
    std::string changed = base;
    changed[at] ^= 1;
    EXPECT_NE(hash_of(changed), h) << at;
  }
  EXPECT_NE(hash_of(base + "x"), h);
  for (char c : h) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));

  auto missing = content_hash(dir.path() / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_FALSE(content_hash(dir.path()).ok()) << "a folder cannot be read";
}

TEST(SettingsFingerprint, NamesTheSettingsTheThumbnailShows) {
  settings::Settings a = settings::default_settings();
  settings::Settings b = settings::default_settings();
  const std::string token = settings_fingerprint(a);
  ASSERT_EQ(token.size(), 12u);
  EXPECT_EQ(settings_fingerprint(b), token);
  a.exposure = 9;  // clamped to 5
  b.exposure = 5;
  EXPECT_EQ(settings_fingerprint(a), settings_fingerprint(b));
  EXPECT_NE(settings_fingerprint(a), token);
  EXPECT_EQ(settings_guard_text(a), library::settings_text(b));

  library::testing::TempDir dir;
  write(dir.path() / "json", settings_guard_text(a));
  // The token is the first 12 hex digits of the BLAKE3 hash of the guard text, which already holds
  // the clamped values.
  EXPECT_EQ(settings_fingerprint(a), b3sum(dir.path() / "json").substr(0, 12));
}

}  // namespace
}  // namespace photo_app::previews
