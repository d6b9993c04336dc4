/*
 * Checks the shared table of photo services: what its defaults answer, and that installing a table
 * replaces the members that are set while empty ones get their default. Installing an empty table
 * at the end restores the defaults.
 */
#include "photo_app/library/services.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

TEST(PhotoServices, DefaultsDoTheLeastAndInstallingKeepsWhatIsLeftEmpty) {
  settings::Settings s = settings::default_settings();
  EXPECT_EQ(photo_services().turned_size(s, 6000, 4000), (std::pair<std::uint32_t, std::uint32_t>{6000, 4000}));
  s.orientation.turns = 3;
  // Three turns swap the sides, giving 0 by 6000, and the zero side is raised to 1.
  EXPECT_EQ(photo_services().turned_size(s, 6000, 0), (std::pair<std::uint32_t, std::uint32_t>{1, 6000}));
  EXPECT_TRUE(photo_services().thumbnail_job("/nowhere").empty());

  PhotoServices mine;
  mine.thumbnail_job = [](const std::filesystem::path&) { return std::vector<std::int64_t>{7}; };
  set_photo_services(std::move(mine));
  EXPECT_EQ(photo_services().thumbnail_job("/x"), std::vector<std::int64_t>{7});
  EXPECT_TRUE(photo_services().turned_size) << "an empty member keeps its default";
  EXPECT_TRUE(photo_services().clean_stale_previews);
  set_photo_services({});
  EXPECT_TRUE(photo_services().thumbnail_job("/x").empty());
}

}  // namespace
}  // namespace photo_app::library
