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
  std::unordered_set<std::int64_t> folders;        // rows of `folders` inserted, updated or deleted
  bool too_many = false;                           // more than could be listed: read everything again

  bool empty() const {
    return photos.empty() && keyword_links.empty() && !keywords && folders.empty() && !too_many;
  }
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

  // What was handed over since the last call; starts afresh.
  CatalogChanges take();

  // What connections other than the reader's own did that can change the
  // database under it (commits and checkpoints), counted as each begins and
  // as it is done: a change seen while nothing was begun or done since the
  // last look, and nothing is under way, came from outside this process.
  struct Work {
    std::uint64_t begun = 0, done = 0;
    friend bool operator==(const Work&, const Work&) = default;
  };
  Work foreign_work();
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
  Work work_;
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
  enum class Work { none, begun, done };
  // Hands the staged changes (when `changes`) to the readers, and counts
  // work begun or done for those that read through other connections.
  void hand_over(bool changes, Work work);
  void end_commit();
  void clear();

  sqlite3* db_;
  CatalogChanges staged_;
  std::size_t staged_rows_ = 0;
  // The last commit handed over what was staged; a later change starts a new staging.
  bool committed_ = false;
  // A commit was begun and not yet counted as done.
  bool commit_under_way_ = false;
  bool keyed_ = false;
  ChangeFeed::Key key_;
};

}  // namespace photo_app::library
