// Texts that are not valid UTF-8 (a damaged sidecar or tag, a caller's bytes)
// are stored with U+FFFD, so the strict row readers keep reading the photo.

#include "photo_app/library/add_photos.h"
#include "photo_app/library/lists.h"
#include "photo_app/library/save.h"
#include "photo_app/library/text.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

using testing::scalar;

// E9 opens a three-byte sequence but a space follows it, and FF occurs nowhere in UTF-8. Each of
// the two becomes one U+FFFD (EF BF BD) in kMended, while the space between them survives.
constexpr std::string_view kBad = "Caf\xe9 \xff";
constexpr std::string_view kMended = "Caf\xef\xbf\xbd \xef\xbf\xbd";

class ValidTextTest : public testing::LibraryTest {};

TEST_F(ValidTextTest, SavedTextsAndKeywordsStayReadable) {
  const std::int64_t id = add(photo("/p/a.jpg"));
  PhotoMeta meta = *load_photo_meta(catalog, id);
  meta.title = kBad;
  meta.caption = std::string("ok ") + std::string(kBad);
  meta.keywords = {std::string(kBad), "sea"};
  // Saving has to succeed: bad bytes are mended on the way in, not refused.
  ASSERT_TRUE(save_photo_meta(catalog, id, meta).ok());

  auto row = load_photo_row(catalog, id);
  // An ASSERT, not an EXPECT, so that a failed read ends the test before `row` is dereferenced.
  ASSERT_TRUE(row.ok()) << row.error().message();
  EXPECT_EQ(row->meta.title, kMended);
  EXPECT_EQ(row->meta.caption, "ok " + std::string(kMended));
  auto counts = keyword_counts(catalog);
  ASSERT_TRUE(counts.ok()) << counts.error().message();
  ASSERT_EQ(counts->size(), 2u);
  EXPECT_EQ((*counts)[0].name, kMended);
}

TEST_F(ValidTextTest, ImportedTextsStayReadable) {
  // The bad bytes arrive with the new photo here, so adding it must mend them without a later
  // save.
  const std::int64_t id = add("/p/b.jpg", [](NewPhoto& p) {
    p.camera = kBad;
    p.lens = kBad;
    // C3 opens a two-byte sequence that the end of the text cuts off; below, 80 is a continuation
    // byte without a lead, and FE is never valid.
    p.taken = "2024\xc3";
    p.shutter = "1/\x80";
    p.format = "Jp\xfe";
    p.meta.title = kBad;
    p.meta.keywords = {std::string(kBad)};
  });
  auto row = load_photo_row(catalog, id);
  ASSERT_TRUE(row.ok()) << row.error().message();
  EXPECT_EQ(row->camera, kMended);
  EXPECT_EQ(row->lens, kMended);
  EXPECT_EQ(row->taken, "2024\xef\xbf\xbd");
  EXPECT_EQ(row->shutter, "1/\xef\xbf\xbd");
  EXPECT_EQ(row->meta.title, kMended);
  EXPECT_EQ(row->meta.keywords, std::vector<std::string>{std::string(kMended)});
  EXPECT_TRUE(keyword_counts(catalog).ok());
}

TEST(StorableText, ValidTextIsUnchanged) {
  // Covers two-byte letters and a four-byte emoji, which must come back byte for byte.
  EXPECT_EQ(storable_text("Árvíztűrő tükörfúrógép 🙂"), "Árvíztűrő tükörfúrógép 🙂");
  EXPECT_EQ(storable_text(""), "");
  // An overlong form and a lone continuation byte are not characters.
  EXPECT_EQ(storable_text("\xc0\xaf"), "\xef\xbf\xbd\xef\xbf\xbd");
}

}  // namespace
}  // namespace photo_app::library
