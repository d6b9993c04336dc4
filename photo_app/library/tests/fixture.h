/*
 * Gives the library's tests their files, connections and ready-made photos. The free functions
 * report failures through gtest, so tests can call them without checking results. LibraryTest
 * builds on them: SetUp opens a new package inside its TempDir, and add passes a photo to
 * insert_photo on that catalog.
 */
#pragma once
// Shared test ground: a fresh folder per test and a few helpers that build
// library packages on real SQLite files.

#include "photo_app/library/catalog.h"
#include "photo_app/library/sqlite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace photo_app::library::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. The pointer
    // it returns points into that buffer, which is why the path is copied out before the
    // constructor ends.
    std::string tmpl = (std::filesystem::temp_directory_path() / "lf-library-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    // ASSERT cannot be used in a constructor, and with an empty path the tests would write into
    // the current folder.
    if (!made) std::abort();
    path_ = made;
  }
  ~TempDir() {
    // The overload with an error code keeps the destructor from throwing when something cannot be
    // removed.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Replaces a file that already exists. The temporary stream closes at the end of its statement, so
// the bytes are handed over before the function returns.
inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Opens the file without the library's own steps, so a test can prepare or inspect a catalog that
// has not been upgraded.
inline std::unique_ptr<sqlite::Connection> connect(const std::filesystem::path& file) {
  auto conn = sqlite::Connection::open(file);
  EXPECT_TRUE(conn.ok()) << (conn.ok() ? "" : conn.error().message);
  return std::move(conn).value();
}

// ASSERT returns from this helper only, so the calling test goes on after a failure.
inline void exec(sqlite::Connection& conn, const std::string& sql) {
  auto r = conn.exec(sql);
  ASSERT_TRUE(r.ok()) << sql << ": " << r.error().message;
}

// The first column of the first row as text ("NULL" for null), for quick checks.
inline std::string scalar(sqlite::Connection& conn, const std::string& sql) {
  auto stmt = conn.prepare(sql);
  EXPECT_TRUE(stmt.ok()) << sql;
  if (!stmt) return "<error>";
  auto row = stmt->step();
  EXPECT_TRUE(row.ok()) << sql;
  if (!row || !*row) return "<none>";
  if ((*row)->is_null(0)) return "NULL";
  // Integers come back as decimal text, so tests compare with strings such as "1".
  if (auto i = (*row)->integer(0)) return std::to_string(*i);
  if (auto t = (*row)->text(0)) return *t;
  return "<other>";
}

inline std::int64_t count(sqlite::Connection& conn, const std::string& sql) {
  return std::stoll(scalar(conn, sql));
}

}  // namespace photo_app::library::testing

#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"

namespace photo_app::library::testing {

// Lock waits short enough for tests.
inline constexpr OpenOptions kQuickOpen{std::chrono::milliseconds(50)};

// A library package with a freshly created catalog, and a builder of photos.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = open_or_create_catalog(package(), kQuickOpen);
    ASSERT_TRUE(c.ok()) << c.error().message();
    catalog = std::move(c).value();
  }
  std::filesystem::path package() const { return dir.path() / "L.lumfold"; }
  sqlite::Connection& db() { return catalog.db(); }

  static NewPhoto photo(const std::string& path) {
    NewPhoto p;
    p.path = path;
    p.size = 1000;
    p.width = 6000;
    p.height = 4000;
    p.format = "Jpeg";
    p.meta.settings = settings::default_settings();
    return p;
  }
  // Returns 0 after a failed insert, which has then already been reported.
  std::int64_t add(const NewPhoto& p) {
    auto id = insert_photo(catalog, p);
    EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message());
    return id.ok() ? *id : 0;
  }
  // Lets a test alter the standard photo before it is inserted.
  template <class Change>
  std::int64_t add(const std::string& path, Change&& change) {
    NewPhoto p = photo(path);
    change(p);
    return add(p);
  }

  // Members are destroyed in reverse order, so the catalog closes before its folder is deleted.
  // Keep dir first.
  TempDir dir;
  Catalog catalog;
};

}  // namespace photo_app::library::testing
