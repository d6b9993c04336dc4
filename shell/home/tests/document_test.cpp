/*
 * Builds zip containers in memory and checks when document_thumbnail hands back the bytes of
 * thumbnail.png and when it gives nothing. The entries pass through a ZipWriter into one byte
 * vector, so no case touches the disk. The first test fixes a container that qualifies, and the
 * refusal cases depart from it.
 */
#include "shell/home/document.h"

#include <gtest/gtest.h>

#include <random>

#include "shell/tests/zip_writer.h"

namespace shell::home {
namespace {

using zip::testing::bytes_of;
using zip::testing::TestEntry;
using zip::testing::ZipWriter;

// The length of the random prefix decides how well the result packs, since noise hardly shrinks
// and zeros almost vanish. The fixed seed gives the same bytes on every run.
std::vector<std::uint8_t> picture(std::size_t size, std::size_t random_bytes) {
  std::vector<std::uint8_t> out(size, 0);
  std::mt19937 random(7);
  for (std::size_t i = 0; i < random_bytes && i < size; ++i) out[i] = static_cast<std::uint8_t>(random());
  return out;
}

// The order of the vector is the order in the archive, which the "mimetype not first" case depends
// on.
std::vector<std::uint8_t> container(std::vector<TestEntry> entries) {
  ZipWriter writer;
  for (auto& e : entries) writer.add(std::move(e));
  return writer.finish();
}

// In zip, method 0 stores an entry as it is and 8 deflates it. The defaults qualify, so a case
// names only what it changes.
TestEntry mimetype(std::string_view text = "application/x-suite-photo+zip", std::uint16_t method = 0) {
  return TestEntry{"mimetype", bytes_of(text), method};
}

TEST(DocumentContainer, GivesTheThumbnailOfAQualifyingContainer) {
  const auto png = picture(3000, 3000);
  const auto bytes = container({mimetype(), TestEntry{"thumbnail.png", png, 8}});
  EXPECT_EQ(document_thumbnail(bytes), png);
}

TEST(DocumentContainer, RefusesContainersThatDoNotQualify) {
  const TestEntry thumbnail{"thumbnail.png", picture(100, 100), 0};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The long type has 20 + 120 + 4 = 144 characters.
  const Case cases[] = {
      {"not a zip", bytes_of("just text")},
      {"compressed mimetype", container({mimetype("application/x-suite-photo+zip", 8), thumbnail})},
      {"mimetype not first", container({thumbnail, mimetype()})},
      {"another family", container({mimetype("application/zip"), thumbnail})},
      {"no +zip", container({mimetype("application/x-suite-photo"), thumbnail})},
      {"mimetype too long", container({mimetype("application/x-suite-" + std::string(120, 'a') + "+zip"), thumbnail})},
      {"mimetype not UTF-8", container({mimetype("application/x-suite-\xff+zip"), thumbnail})},
      {"no thumbnail", container({mimetype()})},
  };
  for (const Case& c : cases) EXPECT_FALSE(document_thumbnail(c.bytes)) << c.what;
}

TEST(DocumentContainer, LargePreviewsMustNotBePackedTooTightly) {
  // 2 MiB is 2,097,152 bytes, so 1000 to 1 means about 2,097 packed bytes. The 4,096 noise bytes
  // below do not shrink, which holds the ratio near 512 to 1.
  const std::size_t size = 2 * 1024 * 1024;
  // Mostly zeros, packed by far more than 1000 to 1.
  const auto tight = container({mimetype(), TestEntry{"thumbnail.png", picture(size, 0), 8}});
  EXPECT_FALSE(document_thumbnail(tight));
  // Enough noise to keep it under 1000 to 1.
  const auto loose = container({mimetype(), TestEntry{"thumbnail.png", picture(size, 4096), 8}});
  EXPECT_TRUE(document_thumbnail(loose));
  // At most 1 MiB the ratio is not asked.
  const auto small = container({mimetype(), TestEntry{"thumbnail.png", picture(1024 * 1024, 0), 8}});
  EXPECT_TRUE(document_thumbnail(small));
  // Over 16 MiB never.
  const auto huge = container({mimetype(), TestEntry{"thumbnail.png", picture(16 * 1024 * 1024 + 1, 1 << 20), 0}});
  // Stored without compression, the ratio is 1 to 1, so the size alone must cause the refusal.
  EXPECT_FALSE(document_thumbnail(huge));
}

}  // namespace
}  // namespace shell::home
