/*
 * Builds the fixed library that the tool tests compare against. A table gives one row per photo; a
 * loop turns each row into a catalog entry, writes its JPEG beside the package and collects the
 * new id. Some photos get extra values by their position, such as exposure data or changed
 * settings. The table, the TripPhoto enum and the returned ids share one order, so a change to one
 * needs the others changed too. Many tests state exact counts and texts taken from these rows.
 */
#include "photo_app/ai/tests/trip_library.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"
#include "photo_app/previews/tests/fixture.h"
#include "photo_app/settings/settings.h"

namespace photo_app::ai::testing {

namespace fs = std::filesystem;
namespace lib = photo_app::library;

namespace {

// The values that differ from photo to photo. An empty `taken` or `camera` stands for an unknown
// one, and an empty `place` for a photo without a position.
struct Spec {
  const char* file;
  const char* taken;
  const char* camera;
  std::uint8_t rating;
  lib::Flag flag;
  lib::Label label;
  std::vector<std::string> keywords;
  std::optional<lib::Position> place;
  const char* title;
  const char* caption;
};

}  // namespace

// Returns the ids in table order, so ids[kCity] is the id of IMG_0004.jpg. The result is empty
// when the catalog cannot be opened.
std::vector<std::int64_t> make_trip_library(const fs::path& package, const fs::path& photos) {
  using lib::Flag;
  using lib::Label;
  // The array size comes from the enum, so a row too many does not compile. A row too few does
  // compile and leaves null text pointers that the loop would then use.
  const Spec specs[kTripPhotos] = {
      {"IMG_0001.jpg", "2024-05-01T09:15:00", "Fujifilm X-T5", 5, Flag::Pick, Label::Red, {"beach", "sunset"},
       lib::Position{43.6961, 7.2718}, "Sunset at the pier", ""},
      {"IMG_0002.jpg", "2024-05-01T18:40:00", "Fujifilm X-T5", 4, Flag::None, Label::None, {"beach"},
       lib::Position{43.7, 7.27}, "", ""},
      {"IMG_0003.jpg", "2024-05-02T07:00:00", "Fujifilm X-T5", 3, Flag::Reject, Label::Green, {"harbour"}, {}, "", ""},
      {"IMG_0004.jpg", "2024-04-30T23:59:59", "Canon EOS R6", 0, Flag::None, Label::None, {"city", "night"}, {}, "", ""},
      {"DSC_0100.jpg", "2023-12-24T12:00:00", "Canon EOS R6", 2, Flag::None, Label::Blue, {"market"}, {}, "",
       "Winter market, 50% off"},
      {"DSC_0101.jpg", "", "", 1, Flag::None, Label::None, {}, {}, "", ""},
      {"pier_100%.jpg", "2024-06-01T08:00:00", "Fujifilm X-T5", 0, Flag::None, Label::None, {"beach"},
       lib::Position{43.69, 7.28}, "", ""},
      {"IMG_0008.jpg", "2024-06-02T10:00:00", "Fujifilm X-T5", 2, Flag::Pick, Label::None, {"Beach Walk"}, {}, "", ""},
      {"IMG_0009.jpg", "2024-06-03T10:00:00", "Fujifilm X-T5", 0, Flag::None, Label::None, {}, {}, "", ""},
      {"IMG_0010.jpg", "2024-06-04T10:00:00", "Fujifilm X-T5", 0, Flag::None, Label::None, {"beach"}, {}, "", ""},
      {"IMG_0011.jpg", "2024-07-01T10:00:00", "Fujifilm X-T5", 5, Flag::None, Label::Purple, {}, {}, "Lighthouse", ""},
      {"IMG_0012.jpg", "2024-07-02T10:00:00", "Fujifilm X-T5", 0, Flag::None, Label::Yellow, {"sunset"}, {}, "", ""},
  };
  auto catalog = lib::open_or_create_catalog(package, lib::testing::kQuickOpen);
  EXPECT_TRUE(catalog.ok());
  // EXPECT_TRUE only records the failure and carries on, so the function has to leave here before
  // the catalog is dereferenced.
  if (!catalog) return {};
  // Encoded once and written for every photo, so all files have the same bytes and size.
  const imaging::Bytes jpeg = previews::testing::photo_jpeg(kPhotoWidth, kPhotoHeight);
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < kTripPhotos; ++i) {
    const Spec& s = specs[i];
    lib::NewPhoto p;
    p.path = photos / s.file;
    // kGone still gets its catalog row, size included; only its file is never written.
    if (i != kGone) previews::testing::write_bytes(p.path, jpeg);
    p.size = static_cast<std::int64_t>(jpeg.size());
    p.width = kPhotoWidth;
    p.height = kPhotoHeight;
    p.format = "Jpeg";
    p.taken = s.taken;
    p.camera = s.camera;
    if (i == kSunset) {
      p.lens = "XF23mmF1.4 R LM WR";
      p.shutter = "1/250";
      p.aperture = 2.8;
      p.iso = 200;
      p.focal = 23;
    }
    p.position = s.place;
    // Every photo starts from the default settings. The two changed below are the ones that
    // app_status counts as edited.
    p.meta.settings = settings::default_settings();
    if (i == kBrighter) p.meta.settings.exposure = 1.0f;
    if (i == kDaylight) {
      p.meta.settings.white_balance = settings::WhiteBalance::Daylight;
      p.meta.settings.vibrance = 20.0f;
    }
    p.meta.rating = s.rating;
    p.meta.flag = s.flag;
    p.meta.label = s.label;
    p.meta.keywords = s.keywords;
    p.meta.title = s.title;
    p.meta.caption = s.caption;
    auto id = lib::insert_photo(*catalog, p);
    EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message());
    // A failed insert adds 0 instead of being skipped, so the ids after it keep their positions.
    ids.push_back(id.ok() ? *id : 0);
  }
  return ids;
}

}  // namespace photo_app::ai::testing
