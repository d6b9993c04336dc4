// Sidecars beside real photo files of a real catalog.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "photo_app/imaging/sidecars.h"
#include "photo_app/imaging/xmp.h"
#include "photo_app/imaging/tests/fixtures.h"
#include "photo_app/library/save.h"
#include "photo_app/library/tests/fixture.h"

namespace photo_app::imaging {

// Checks write_sidecars against real files: each test puts photos in a folder with matching
// catalog rows, asks for sidecars by id, and then looks both at the returned counts and at what is
// on disk. The fixture moves the catalog it inherits into a Library, because that is what
// write_sidecars takes, so after SetUp the tests go through library.catalog or conn(). Metadata
// must be saved to the row before write is called, and read_sidecar_for reads the result back. The
// printer lets gtest show a failed comparison of counts as a pair, written first.
void PrintTo(const SidecarCounts& c, std::ostream* os) { *os << "(" << c.written << ", " << c.not_written << ")"; }

namespace {

namespace fs = std::filesystem;
using library::testing::read_file;
using library::testing::write_file;

class Sidecars : public library::testing::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The inherited catalog is moved from here on; a test that used it directly would work on an
    // empty shell.
    library.catalog = std::move(catalog);
    photos = dir.path() / "photos";
    fs::create_directories(photos);
  }
  library::sqlite::Connection& conn() { return library.catalog.db(); }

  // The bytes are no real JPEG, so these tests rest on the path and the row alone. A failed insert
  // is recorded without stopping the test, and the id is then 0.
  std::int64_t add_photo(const std::string& name) {
    write_file(photos / name, "jpeg bytes");
    auto id = library::insert_photo(library.catalog, photo((photos / name).string()));
    EXPECT_TRUE(id.ok());
    return id.ok() ? *id : 0;
  }

  SidecarCounts write(std::vector<std::int64_t> ids) { return write_sidecars(&library, ids); }

  library::Library library;
  fs::path photos;
};

TEST_F(Sidecars, WritesTheRecordBesideThePhoto) {
  const auto id = add_photo("IMG_1.JPG");
  library::PhotoMeta meta;
  meta.title = "Harbour";
  meta.caption = "At dawn";
  meta.keywords = {"sea", "boats"};
  meta.settings = settings::default_settings();
  meta.settings.exposure = 0.5f;
  meta.rating = 4;
  meta.flag = library::Flag::Reject;
  meta.label = library::Label::Green;
  ASSERT_TRUE(library::save_photo_meta(library.catalog, id, meta).ok());

  EXPECT_EQ(write({id}), (SidecarCounts{1, 0}));
  const auto info = read_sidecar_for(photos / "IMG_1.JPG");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Harbour");
  EXPECT_EQ(info->description, "At dawn");
  // Keywords come back in alphabetical order, not in the order given.
  EXPECT_EQ(info->keywords, (std::vector<std::string>{"boats", "sea"}));
  EXPECT_EQ(info->rating, 4);
  EXPECT_EQ(info->flag, library::Flag::Reject);
  EXPECT_EQ(info->label, 3);
  ASSERT_TRUE(info->settings);
  EXPECT_EQ(info->settings->exposure, 0.5f);
  EXPECT_FALSE(fs::exists(photos / "IMG_1.xmp")) << "never the name with the extension replaced";
  // A second, independent reader confirms that the number 3 above is written out as Green.
  EXPECT_EQ(testing::run_output("exiftool -s3 -XMP:Rating -XMP:Label '" + (photos / "IMG_1.JPG.xmp").string() + "'"),
            "4\nGreen\n");

  // Our own sidecar is replaced.
  meta.rating = 2;
  ASSERT_TRUE(library::save_photo_meta(library.catalog, id, meta).ok());
  EXPECT_EQ(write({id}), (SidecarCounts{1, 0}));
  EXPECT_EQ(read_sidecar_for(photos / "IMG_1.JPG")->rating, 2);
  // The two entries are the photo and its one sidecar.
  EXPECT_EQ(std::distance(fs::directory_iterator(photos), fs::directory_iterator()), 2) << "no temporary file left";
}

// Three files that hold the sidecar's name must survive: one without our namespace, one too big to
// read, and a link to nothing.
TEST_F(Sidecars, OtherProgramsSidecarsStayAsTheyAre) {
  const auto foreign = add_photo("A.JPG");
  const auto big = add_photo("B.JPG");
  const auto dangling = add_photo("C.JPG");
  const std::string theirs = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><!-- another program --></x:xmpmeta>";
  write_file(photos / "A.JPG.xmp", theirs);
  // This one does carry our namespace, but 5 MiB is above the 4 MiB that the reader accepts.
  write_file(photos / "B.JPG.xmp", std::string(kPhotoNamespace) + std::string(5 << 20, ' '));
  // An existence check follows links and would report this name as free, hence the checks below on
  // the link and on its target.
  fs::create_symlink("nowhere.xmp", photos / "C.JPG.xmp");
  EXPECT_EQ(write({foreign, big, dangling}), (SidecarCounts{0, 3}));
  EXPECT_EQ(read_file(photos / "A.JPG.xmp"), theirs);
  EXPECT_EQ(fs::file_size(photos / "B.JPG.xmp"), kPhotoNamespace.size() + (5u << 20));
  EXPECT_TRUE(fs::is_symlink(photos / "C.JPG.xmp"));
  EXPECT_FALSE(fs::exists(photos / "nowhere.xmp"));
}

TEST_F(Sidecars, CopiesMissingRowsAndUnwritableFolders) {
  const auto original = add_photo("O.JPG");
  const auto copy = add_photo("copy.JPG");
  library::testing::exec(conn(), "UPDATE photos SET copy_of = " + std::to_string(original) + " WHERE id = " +
                                     std::to_string(copy));
  EXPECT_EQ(write({copy}), (SidecarCounts{0, 0})) << "a virtual copy is neither counted";
  EXPECT_FALSE(fs::exists(photos / "copy.JPG.xmp"));
  // An id without a row counts as not written and does not keep the other photo from its sidecar.
  EXPECT_EQ(write({original, 99999}), (SidecarCounts{1, 1}));
  EXPECT_EQ(write_sidecars(nullptr, std::vector<std::int64_t>{original}), (SidecarCounts{0, 0}));
  EXPECT_EQ(write({}), (SidecarCounts{0, 0}));

  // A folder that is gone, and one that cannot be written.
  const auto gone = add_photo("G.JPG");
  // Only the row changes, so the catalog now names a folder that does not exist.
  library::testing::exec(conn(), "UPDATE photos SET path = '" + (dir.path() / "gone/G.JPG").string() +
                                     "' WHERE id = " + std::to_string(gone));
  EXPECT_EQ(write({gone}), (SidecarCounts{0, 1}));
  // Root ignores permission bits, so the locked folder would prove nothing there.
  if (::geteuid() != 0) {
    const auto locked = add_photo("L.JPG");
    ::chmod(photos.c_str(), 0555);
    EXPECT_EQ(write({locked}), (SidecarCounts{0, 1}));
    ::chmod(photos.c_str(), 0755);
    EXPECT_FALSE(fs::exists(photos / "L.JPG.xmp"));
  }
}

}  // namespace
}  // namespace photo_app::imaging
