// open_paths over real folders: packages, sample photos and everything else.
#include "photo_app/editor/open_paths.h"

#include "photo_app/editor/tests/fixture.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::EditorTest;

// Starts each test with two packages and one loose photo on disk but no library open, so a test
// that needs one opens it first.
class OpenPathsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    make_editor();
    add_photos(package("Trip"), 2);
    add_photos(package("Other"), 1);
    photo = dir.path() / "photos" / "a.jpg";
    library::testing::write_file(photo, "jpeg");
  }
  fs::path folder(const std::string& name) {
    fs::create_directories(dir.path() / name);
    return dir.path() / name;
  }
  // Writes a file exactly one folder below the samples folder, the depth at which a lone photo
  // counts as a sample.
  fs::path sample(const std::string& name) {
    const fs::path file = data_dir / "samples" / "Summer in Quebec" / name;
    library::testing::write_file(file, "jpeg");
    return file;
  }
  // An empty path stands for no open library, so the comparisons need no null check of their own.
  fs::path open_package() const { return editor->library ? editor->library->catalog.package : fs::path(); }
  fs::path photo;
};

TEST_F(OpenPathsTest, APackageOpensAndNothingElseIsLookedAt) {
  // The loose photo comes first on purpose: a package later in the list still wins, and neither
  // the photo nor the second package is handled.
  open_paths(*editor, {photo, package("Trip"), package("Other")});
  EXPECT_EQ(open_package(), package("Trip"));
  EXPECT_TRUE(host->imports.empty());
  EXPECT_EQ(host->ensure_calls, 0);

  open_paths(*editor, {package("Other"), package("Trip")});
  EXPECT_EQ(open_package(), package("Other")) << "the first package in list order";
}

TEST_F(OpenPathsTest, NamesThatOnlyLookLikePackagesAreImportedAsFolders) {
  open(package("Trip"));
  // Each folder misses the package name in its own way: another extension after it, a leading dot
  // that makes the whole name a stem, capital letters, and a path whose last part is "..".
  const std::vector<fs::path> cases = {
      folder("Trip.lumfold.bak"), folder(".lumfold"), folder("Trip.LUMFOLD"), folder("Trip.lumfold.d/.."),
  };
  for (const fs::path& path : cases) {
    // The recorded imports are cleared for each case, so the size of 1 and index 0 below belong to
    // this path alone.
    host->imports.clear();
    open_paths(*editor, {path});
    ASSERT_EQ(host->imports.size(), 1u) << path;
    EXPECT_EQ(host->imports[0], std::vector<fs::path>{path});
    EXPECT_EQ(open_package(), package("Trip"));
  }
  // A plain file carrying the extension is no package either.
  library::testing::write_file(dir.path() / "Notes.lumfold", "text");
  host->imports.clear();
  open_paths(*editor, {dir.path() / "Notes.lumfold"});
  EXPECT_EQ(host->imports.size(), 1u);
  // A package named with a trailing separator still opens.
  open_paths(*editor, {fs::path(package("Other").string() + "/")});
  // The paths are compared as places on disk, because the opened one may still carry the trailing
  // separator.
  EXPECT_TRUE(fs::equivalent(open_package(), package("Other")));
}

TEST_F(OpenPathsTest, ALoneSamplePhotoIsImportedWithItsFolder) {
  const fs::path lavender = sample("Lavender field.jpg");
  open_paths(*editor, {lavender});
  // The sample goes to imports_then, which the host records apart from ordinary imports, so both
  // lists are checked.
  EXPECT_EQ(host->imports_then, std::vector<fs::path>{lavender});
  EXPECT_FALSE(host->follow_ups.back()) << "no follow-up";
  EXPECT_TRUE(host->imports.empty());

  // With a second path, or in another letter case, or not one level below
  // the samples folder, it is an ordinary photo.
  host->ensure_answer = [](Editor&) { return true; };
  open_paths(*editor, {lavender, photo});
  const fs::path lower = sample("lavender field.jpg");
  open_paths(*editor, {lower});
  // This file has the sample's exact name but lies two folders below samples, so the depth alone
  // rules it out.
  const fs::path deeper = data_dir / "samples" / "a" / "b" / "Lavender field.jpg";
  library::testing::write_file(deeper, "jpeg");
  open_paths(*editor, {deeper});
  ASSERT_EQ(host->imports.size(), 3u);
  EXPECT_EQ(host->imports[0], (std::vector<fs::path>{lavender, photo}));
  EXPECT_EQ(host->imports[1], std::vector<fs::path>{lower});
  EXPECT_EQ(host->imports[2], std::vector<fs::path>{deeper});
  // Still just the entry from the first call: none of the three later calls took the sample route.
  EXPECT_EQ(host->imports_then.size(), 1u);
}

TEST_F(OpenPathsTest, FilesWaitForALibraryAndGoInOneImport) {
  open_paths(*editor, {});
  EXPECT_EQ(host->ensure_calls, 0) << "an empty list does nothing";

  host->ensure_answer = [](Editor&) { return false; };  // no library can be opened or made
  // The host is asked once for the whole list and not once per path, and a refusal drops the list.
  open_paths(*editor, {photo, folder("more")});
  EXPECT_EQ(host->ensure_calls, 1);
  EXPECT_TRUE(host->imports.empty()) << "no library could be opened";

  host->ensure_answer = {};
  open(package("Trip"));
  open_paths(*editor, {photo, folder("more")});
  ASSERT_EQ(host->imports.size(), 1u);
  // Files and folders travel together in one import, in the order they were given.
  EXPECT_EQ(host->imports[0], (std::vector<fs::path>{photo, dir.path() / "more"}));
}

// A match needs the same name and the same bytes. Folders are tried in the order of the list and
// not by name, so d wins over c here although both hold identical copies.
TEST(FindNamedFile, TheFirstIdenticalCopyInListingOrder) {
  library::testing::TempDir dir;
  const std::string bytes = "the sample's bytes";
  const std::vector<std::uint8_t> expected(bytes.begin(), bytes.end());
  const auto a = dir.path() / "a", b = dir.path() / "b", c = dir.path() / "c", d = dir.path() / "d";
  library::testing::write_file(a / "Lavender field.jpg", "the sample's bytez");  // same size, other bytes
  library::testing::write_file(b / "Lavender field.jpg", "short");
  library::testing::write_file(c / "Lavender field.jpg", bytes);
  library::testing::write_file(d / "Lavender field.jpg", bytes);
  // This folder is never created; it stands first in the list to show that a missing folder is
  // passed over and does not end the search.
  const auto missing = dir.path() / "gone";
  EXPECT_EQ(find_named_file({missing, a, b, d, c}, "Lavender field.jpg", expected), d / "Lavender field.jpg");
  EXPECT_EQ(find_named_file({a, b}, "Lavender field.jpg", expected), std::nullopt);
  EXPECT_EQ(find_named_file({}, "Lavender field.jpg", expected), std::nullopt);
}

}  // namespace
}  // namespace photo_app::editor
