// open_paths over real folders and the window's own host: packages, sample
// photos and everything else.
#include "photo_app/editor/window/open_paths.h"

#include "photo_app/editor/open_library.h"
#include "photo_app/editor/window/tests/window_fixture.h"

namespace photo_app::editor::window {
namespace {

namespace fs = std::filesystem;
using testing::WindowTest;

// The fixture swaps three host services for recorders, so a test sees which route open_paths took
// without any import running. Packages do open for real, and the tests read that result back from
// the editor's library.
class OpenPathsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Counts the question and answers it truthfully, but never opens a library itself. Files given
    // while none is open therefore get a false here.
    host_services.ensure_library_open = [this](Editor& e) {
      ++ensure_calls;
      return e.library.has_value();
    };
    host_services.start_import_job = [this](Editor&, const commands::Paths& paths, const std::optional<fs::path>&) {
      imports.push_back(paths);
      // The count after the push is the job's id: the first is 1, and numbering restarts once a
      // test clears the list.
      return std::optional<std::uint64_t>(imports.size());
    };
    host_services.import_then = [this](Editor&, const fs::path& path, std::function<void(Editor&)> follow_up) {
      imports_then.push_back(path);
      // Only whether a follow-up was passed is kept; the function itself is never run.
      follow_ups.push_back(static_cast<bool>(follow_up));
    };
    make_window();
    add_photos(package("Other"), 1);
    photo = dir.path() / "photos" / "Trip-p0.png";
  }
  fs::path folder(const std::string& name) {
    fs::create_directories(dir.path() / name);
    return dir.path() / name;
  }
  fs::path sample(const std::string& name) {
    const fs::path file = data_dir / "samples" / "Summer in Quebec" / name;
    library::testing::write_file(file, "jpeg");
    return file;
  }
  void run(const std::vector<fs::path>& paths) { open_paths(editor(), paths); }
  // An empty path stands for no open library, so a comparison with a package fails instead of
  // reading an empty optional.
  fs::path open_package() { return editor().library ? lib().catalog.package : fs::path(); }

  fs::path photo;
  int ensure_calls = 0;
  std::vector<commands::Paths> imports;
  std::vector<fs::path> imports_then;
  std::vector<bool> follow_ups;
};

TEST_F(OpenPathsTest, APackageOpensAndNothingElseIsLookedAt) {
  // The photo comes first in the list, yet the package decides: the photo is dropped and
  // ensure_library_open is not asked.
  run({photo, package("Trip"), package("Other")});
  EXPECT_EQ(open_package(), package("Trip"));
  EXPECT_TRUE(imports.empty());
  EXPECT_EQ(ensure_calls, 0);

  run({package("Other"), package("Trip")});
  EXPECT_EQ(open_package(), package("Other")) << "the first package in list order";
}

TEST_F(OpenPathsTest, NamesThatOnlyLookLikePackagesAreImportedAsFolders) {
  open(package("Trip"));
  // In turn: text after the extension, a name that is nothing but the extension, upper case, and a
  // path whose last part is "..", although a folder inside it ends in ".lumfold.d".
  const std::vector<fs::path> cases = {
      folder("Trip.lumfold.bak"),
      folder(".lumfold"),
      folder("Trip.LUMFOLD"),
      folder("Trip.lumfold.d/.."),
  };
  for (const fs::path& path : cases) {
    imports.clear();
    run({path});
    ASSERT_EQ(imports.size(), 1u) << path;
    // Path equality compares the spelling, so the case ending in ".." must arrive just as it was
    // given, not normalised.
    EXPECT_EQ(imports[0], commands::Paths{path});
    EXPECT_EQ(open_package(), package("Trip"));
  }
  // A plain file carrying the extension is no package either.
  library::testing::write_file(dir.path() / "Notes.lumfold", "text");
  imports.clear();
  run({dir.path() / "Notes.lumfold"});
  EXPECT_EQ(imports.size(), 1u);
  // A package named with a trailing separator still opens.
  run({fs::path(package("Other").string() + "/")});
  // Compares the folders on disk, since a path with a trailing separator is not equal to the same
  // path without one.
  EXPECT_TRUE(fs::equivalent(open_package(), package("Other")));
}

TEST_F(OpenPathsTest, ALoneSamplePhotoIsImportedWithItsFolder) {
  const fs::path lavender = sample("Lavender field.jpg");
  run({lavender});
  // The request carries the photo's own path, not its folder's, and is made although no library is
  // open yet.
  EXPECT_EQ(imports_then, std::vector<fs::path>{lavender});
  EXPECT_EQ(follow_ups, std::vector<bool>{false}) << "no follow-up";
  EXPECT_TRUE(imports.empty());

  // With a second path, in another letter case, or not one level below the
  // samples folder, it is an ordinary photo.
  open(package("Trip"));
  run({lavender, photo});
  const fs::path lower = sample("lavender field.jpg");
  run({lower});
  // Two folders below "samples", where sample() puts its files just one below.
  const fs::path deeper = data_dir / "samples" / "a" / "b" / "Lavender field.jpg";
  library::testing::write_file(deeper, "jpeg");
  run({deeper});
  ASSERT_EQ(imports.size(), 3u);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(imports[0], (commands::Paths{lavender, photo}));
  EXPECT_EQ(imports[1], commands::Paths{lower});
  EXPECT_EQ(imports[2], commands::Paths{deeper});
  EXPECT_EQ(imports_then.size(), 1u);
}

TEST_F(OpenPathsTest, FilesWaitForALibraryAndGoInOneImport) {
  run({});
  EXPECT_EQ(ensure_calls, 0) << "an empty list does nothing";

  run({photo, folder("more")});
  // One question for the whole list, not one for each path.
  EXPECT_EQ(ensure_calls, 1);
  EXPECT_TRUE(imports.empty()) << "no library could be opened";

  open(package("Trip"));
  run({photo, folder("more")});
  ASSERT_EQ(imports.size(), 1u);
  // The folder is passed on as a folder, not expanded into the files it holds.
  EXPECT_EQ(imports[0], (commands::Paths{photo, dir.path() / "more"}));
}

TEST(FindNamedFile, TheFirstIdenticalCopyInListingOrder) {
  library::testing::TempDir dir;
  const std::string bytes = "the sample's bytes";
  const std::vector<std::uint8_t> expected(bytes.begin(), bytes.end());
  const auto a = dir.path() / "a", b = dir.path() / "b", c = dir.path() / "c", d = dir.path() / "d";
  library::testing::write_file(a / "Lavender field.jpg", "the sample's bytez");  // same size, other bytes
  library::testing::write_file(b / "Lavender field.jpg", "short");
  library::testing::write_file(c / "Lavender field.jpg", bytes);
  library::testing::write_file(d / "Lavender field.jpg", bytes);
  const auto missing = dir.path() / "gone";
  // The missing folder is passed over, a and b differ in their bytes, and d wins over c because it
  // stands earlier in the list, not by name.
  EXPECT_EQ(find_named_file({missing, a, b, d, c}, "Lavender field.jpg", expected), d / "Lavender field.jpg");
  EXPECT_EQ(find_named_file({a, b}, "Lavender field.jpg", expected), std::nullopt);
  EXPECT_EQ(find_named_file({}, "Lavender field.jpg", expected), std::nullopt);
}

}  // namespace
}  // namespace photo_app::editor::window
