/*
 * Checks what the photo application tells the shell about itself: which paths it opens, which task
 * cards and guides its start screen offers, and which settings pages it adds. The hosts are called
 * directly, without a main window. Language and the active guide are process-wide, so the tests
 * that change them put them back at the end.
 */
#include "shell/app/photo_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QWidget>

#include "shell/app/home_provider.h"
#include "shell/app/tests/application.h"
#include "shell/language.h"
#include "shell/learn/progress.h"
#include "shell/tests/support.h"

namespace shell::app {
namespace {

TEST(PhotoHost, WhichFilesTheApplicationOpens) {
  // The last extension decides, in upper or lower case: two.dots.png opens, a.jpg.txt does not. A
  // name that is nothing but ".jpg" has no extension, and a stray non-ASCII byte in one matches no
  // format.
  const std::pair<const char*, bool> cases[] = {
      {"/tmp/IMG_1.JPG", true},   {"/tmp/a.jpeg", true},     {"/tmp/a.Jpe", true},       {"/tmp/b.png", true},
      {"/tmp/c.tif", true},       {"/tmp/c.TIFF", true},     {"/tmp/d.webp", true},      {"/tmp/e.heic", true},
      {"/tmp/e.heif", true},      {"/tmp/e.hif", true},      {"/tmp/f.gif", true},       {"/tmp/g.bmp", true},
      {"/tmp/notes.txt", false},  {"/tmp/.jpg", false},      {"/tmp/no-dot", false},     {"/tmp/..", false},
      {"/tmp/a.jpg.txt", false},  {"/tmp/raw.CR2", false},   {"/tmp/a.jp\xff", false},   {"/tmp/Trip.lumfold", false},
      {"/tmp/two.dots.png", true}, {"/tmp/a.", false},
  };
  for (const auto& [path, opens] : cases) EXPECT_EQ(can_open_photo(path), opens) << path;
}

// The start screen's host: a library package dropped there is no file it
// opens, not even a real one; its guides show the Learn page.
TEST(PhotoHome, OpensPhotosOnlyAndHasGuides) {
  shell::testing::TempHome home;
  const std::filesystem::path package = home.root() / "Lib.lumfold";
  std::filesystem::create_directories(package);
  PhotoHome photo;
  EXPECT_FALSE(photo.can_open(package));
  // Neither this package nor the photo below was created, so the answers come from the names.
  EXPECT_FALSE(photo.can_open(home.root() / "Empty.lumfold"));
  EXPECT_TRUE(photo.can_open(home.root() / "IMG_1.JPG"));
  EXPECT_EQ(photo.guide_count(), 13u);

  // Every task card puts up its guide, even with no main window to move.
  testing::application();
  QWidget window;
  const std::vector<home::StartItem> tasks = photo.tasks();
  ASSERT_EQ(tasks.size(), 7u);
  for (const auto& task : tasks) {
    ASSERT_TRUE(task.action && *task.action) << task.id;
    (*task.action)(window);
    // The active guide is shared, so comparing its id with the card's shows that this action
    // replaced the guide of the card before.
    const learn::Guide* guide = learn::active_guide();
    ASSERT_NE(guide, nullptr) << task.id;
    EXPECT_EQ(guide->id, task.id);
    EXPECT_EQ(guide->title, task.title);
    EXPECT_FALSE(guide->skills.empty());
  }
  learn::clear_guide();
}

TEST(PhotoHost, TwoSettingsPagesAndNothingForOthers) {
  PhotoAppHost host;
  const auto pages = host.settings_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].id, "Library");
  EXPECT_EQ(pages[0].number, 932u);
  EXPECT_EQ(pages[1].id, "Editing");
  EXPECT_EQ(pages[1].number, 1442u);
  EXPECT_EQ(pages[0].title(), "Library");
  // title is called again after the switch: pages was fetched under index 0 and is not fetched
  // anew, yet gives the Spanish text.
  set_language_index(3);
  EXPECT_EQ(pages[0].title(), "Biblioteca") << "read anew, in the current language";
  EXPECT_EQ(pages[1].title(), "Edición");
  set_language_index(0);

  EXPECT_TRUE(host.settings_page_content("Library", nullptr).empty()) << "no rows until they are handed in";
  int asked = 0;
  // Counts how often the host passes a request on. Of the two requests below, "Editing" gets here
  // and "General" does not, so asked ends at 1.
  host.set_page_rows([&](std::string_view, QWidget*) {
    ++asked;
    return std::vector<QWidget*>{};
  });
  (void)host.settings_page_content("Editing", nullptr);
  (void)host.settings_page_content("General", nullptr);
  EXPECT_EQ(asked, 1) << "only the application's own pages";

  EXPECT_EQ(host.document_handler(), &host);
  EXPECT_TRUE(host.uses_reduce_motion());
  EXPECT_TRUE(host.new_entries().empty());
  EXPECT_TRUE(host.template_entries().empty());
  EXPECT_TRUE(host.tool_entries().empty());
  EXPECT_FALSE(host.custom_label());
  EXPECT_FALSE(host.start_subtitle());
  EXPECT_FALSE(host.recent_thumbnail("/tmp/a.lumfold"));
  EXPECT_EQ(host.guide_extra("import", nullptr), nullptr);
}

}  // namespace
}  // namespace shell::app
