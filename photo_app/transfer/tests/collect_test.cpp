/*
 * Checks which files the import collector lists, in what order, and what it only counts. Each test
 * builds a small tree in a temporary folder, passes chosen paths to collect_import_files and
 * compares the list with the raw and truncated results. Entries found inside a folder meet
 * stricter rules than paths chosen directly.
 */
#include "photo_app/transfer/collect.h"

#include <fstream>

#include "photo_app/transfer/tests/fixture.h"

namespace photo_app::transfer {
namespace {

using namespace testing;

// The content is no real image, so these tests show that collecting goes by path and not by what a
// file holds.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// Paths are made relative to the root, which keeps the expected lists free of the temporary
// folder's name.
std::vector<std::string> names(const ImportFiles& found, const fs::path& root) {
  std::vector<std::string> out;
  for (const fs::path& p : found.files) out.push_back(p.lexically_relative(root).string());
  return out;
}

TEST(CollectImportFiles, OrderExtensionsAndRawFiles) {
  TempDir dir;
  const fs::path root = dir.path() / "card";
  for (const char* name : {"b.jpg", "A.JPG", "c.txt", ".hidden.jpg", "d.CR2", "photo.JPE", "photo.exr", "photo.psd",
                           "photo", "sub/a.png", "sub/.git/x.jpg", "Trip.lumfold/inside.jpg", "Z.heic", "e.webp"})
    touch(root / name);
  fs::create_directories(root / "empty");
  const ImportFiles found = collect_import_files({root});
  // Capitals sort before small letters, and extensions match in either case. The raw file appears
  // only in the count below.
  EXPECT_EQ(names(found, root), (std::vector<std::string>{"A.JPG", "Z.heic", "b.jpg", "e.webp", "photo.JPE",
                                                          "sub/a.png"}));
  EXPECT_EQ(found.raw_skipped, 1u);
  EXPECT_FALSE(found.truncated);

  // Chosen directly, hidden files and packages are taken, and a file chosen
  // beside its folder is listed twice; a missing path is passed over.
  const ImportFiles chosen = collect_import_files(
      {root / ".hidden.jpg", root / "Trip.lumfold", root / "nothing.jpg", root / "b.jpg", root / "d.CR2", root / "sub"});
  EXPECT_EQ(names(chosen, root), (std::vector<std::string>{".hidden.jpg", "Trip.lumfold/inside.jpg", "b.jpg",
                                                           "sub/a.png"}));
  EXPECT_EQ(chosen.raw_skipped, 1u);
}

TEST(CollectImportFiles, LinksInsideFoldersAreNotFollowed) {
  TempDir dir;
  const fs::path root = dir.path() / "card";
  touch(dir.path() / "elsewhere/real.jpg");
  touch(dir.path() / "elsewhere/deeper/b.jpg");
  fs::create_directories(root);
  fs::create_symlink(dir.path() / "elsewhere/real.jpg", root / "link.jpg");
  fs::create_directory_symlink(dir.path() / "elsewhere", root / "linked-folder");
  EXPECT_TRUE(collect_import_files({root}).files.empty());
  const ImportFiles direct = collect_import_files({root / "link.jpg", root / "linked-folder"});
  // The linked folder adds two files to the linked one. They keep the path through the link, and
  // the subfolder deeper sorts ahead of real.jpg.
  ASSERT_EQ(direct.files.size(), 3u) << "links chosen directly are followed";
  EXPECT_EQ(direct.files[0], root / "link.jpg");
  EXPECT_EQ(direct.files[1], root / "linked-folder/deeper/b.jpg");
}

TEST(CollectImportFiles, DepthLimit) {
  TempDir dir;
  fs::path deep = dir.path() / "root";
  // Each round goes one folder deeper and leaves one photo there, so the 33rd lies just past the
  // limit.
  for (int depth = 1; depth <= 33; ++depth) {
    deep /= "d";
    touch(deep / ("at-" + std::to_string(depth) + ".jpg"));
  }
  const ImportFiles found = collect_import_files({dir.path() / "root"});
  ASSERT_EQ(found.files.size(), 32u);
  EXPECT_EQ(found.files.back().filename(), "at-32.jpg");
}

TEST(CollectImportFiles, StopsWhenTheListIsFull) {
  TempDir dir;
  const fs::path root = dir.path() / "many";
  for (const char* name : {"a/1.jpg", "a/2.jpg", "a/3.jpg", "a/4.jpg", "b/later.jpg"}) touch(root / name);
  touch(dir.path() / "raw.NEF");
  touch(dir.path() / "single.jpg");
  // With room for three, the fourth photo in a sets truncated, and neither b nor single.jpg adds
  // anything.
  const ImportFiles found =
      collect_import_files({root, root / "b", dir.path() / "raw.NEF", dir.path() / "single.jpg"}, 3);
  EXPECT_EQ(names(found, root), (std::vector<std::string>{"a/1.jpg", "a/2.jpg", "a/3.jpg"}));
  EXPECT_TRUE(found.truncated);
  EXPECT_EQ(found.raw_skipped, 1u) << "a raw file chosen after the list filled is still counted";

  // The tree holds five photos, so truncated means that something was left out, not merely that
  // the list is full.
  EXPECT_FALSE(collect_import_files({root}, 5).truncated) << "exactly full is not cut";
}

}  // namespace
}  // namespace photo_app::transfer
