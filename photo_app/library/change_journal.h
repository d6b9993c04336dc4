#pragma once
// Which catalog rows the connections of this process have changed: every
// connection reports the photos rows, the photos whose keyword links and the
// keyword and folder rows its transactions touch, once they committed, to the
// readers that follow the same database file. The window's photo index keeps
// itself in step with them instead of reading the catalog again.
//
// A connection stages what its statements change (SQLite's pre-update hook)
// and hands it over when its transaction commits: at the commit, and again
// once the commit has reached the write-ahead log, where other connections
// see it; a reader that read a row in between therefore reads it once more.
// A transaction rolled back hands over nothing.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

struct sqlite3;

namespace photo_app::library {

struct CatalogChanges {
  std::unordered_set<std::int64_t> photos;         // rows of `photos` inserted, updated or deleted
  std::unordered_set<std::int64_t> keyword_links;  // photos whose `photo_keywords` rows changed
  bool keywords = false;                           // rows of `keywords` changed
  bool folders = false;                            // rows of `folders` changed
  bool too_many = false;                           // more than could be listed: read everything again
  // Commits of connections other than the reader's own, counted when they
  // begin to commit: a change of the database that none of them explains
  // came from outside this process.
  std::uint64_t foreign_commits = 0;

  bool empty() const { return photos.empty() && keyword_links.empty() && !keywords && !folders && !too_many; }
};

// One reader's share of the changes committed to one database file from the
// moment it began to follow it.
class ChangeFeed {
 public:
  // Follows the database file of `db` (none for a database without a file).
  // Commits made through `own` count as the reader's own.
  static std::shared_ptr<ChangeFeed> follow(sqlite3* db, sqlite3* own);
  ~ChangeFeed();
  ChangeFeed(const ChangeFeed&) = delete;
  ChangeFeed& operator=(const ChangeFeed&) = delete;

  // What was handed over since the last call; starts afresh (the count of
  // foreign commits goes on).
  CatalogChanges take();
  std::uint64_t foreign_commits();
  // The commits of the reader's own connection from now on are its own.
  void set_own(sqlite3* own);

  struct Key {
    std::uint64_t device = 0, inode = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  const Key& file() const { return key_; }
  // The file of `db`'s main database; none without one.
  static std::optional<Key> file_of(sqlite3* db);

 private:
  friend class ChangeWatch;
  explicit ChangeFeed(Key key, sqlite3* own) : key_(key), own_(own) {}
  Key key_;
  std::mutex lock_;
  sqlite3* own_;
  CatalogChanges pending_;
};

// The hooks of one connection; made by sqlite::Connection when it opens and
// removed before it closes.
class ChangeWatch {
 public:
  static std::unique_ptr<ChangeWatch> install(sqlite3* db);
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

 private:
  explicit ChangeWatch(sqlite3* db) : db_(db) {}
  static void on_change(void* self, sqlite3* db, int op, const char* database, const char* table,
                        long long old_key, long long new_key);
  static int on_commit(void* self);
  static void on_rollback(void* self);
  static int on_wal(void* self, sqlite3* db, const char* database, int frames);
  void hand_over(bool counted);
  void clear();

  sqlite3* db_;
  CatalogChanges staged_;
  std::size_t staged_rows_ = 0;
  // The last commit handed over what was staged; a later change starts a new staging.
  bool committed_ = false;
  bool keyed_ = false;
  ChangeFeed::Key key_;
};

}  // namespace photo_app::library
