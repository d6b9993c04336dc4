// The pre-update hook's declarations come only with this switch; the
// system's SQLite is built with the hook.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "photo_app/library/change_journal.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace photo_app::library {

namespace {

// Past this many rows a reader reads the catalog afresh instead.
constexpr std::size_t kMostListed = 1u << 21;
// What SQLite's own write-ahead-log hook does, which ours replaces.
constexpr int kAutoCheckpointFrames = 1000;

// The process-wide list through which connections find readers. It holds weak pointers so that
// being listed keeps no feed alive; `lock` guards the list, while each feed's own lock guards what
// is in the feed.
struct Registry {
  std::mutex lock;
  std::vector<std::weak_ptr<ChangeFeed>> feeds;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives every connection, closed at exit or not
  return *r;
}

bool file_key(sqlite3* db, ChangeFeed::Key& key) {
  auto file = ChangeFeed::file_of(db);
  if (!file) return false;
  key = *file;
  return true;
}

// Once too_many is set it stays set until the reader takes the changes, and the two row sets are
// dropped as no longer complete. The limit applies to their sum: 1,500,000 photos and 700,000
// links exceed 2,097,152. Keywords and folders are merged in either case.
void merge(CatalogChanges& into, const CatalogChanges& from) {
  if (into.too_many || from.too_many) {
    into.too_many = true;
    into.photos.clear();
    into.keyword_links.clear();
  } else {
    into.photos.insert(from.photos.begin(), from.photos.end());
    into.keyword_links.insert(from.keyword_links.begin(), from.keyword_links.end());
    if (into.photos.size() + into.keyword_links.size() > kMostListed) {
      into.too_many = true;
      into.photos.clear();
      into.keyword_links.clear();
    }
  }
  into.keywords = into.keywords || from.keywords;
  into.folders.insert(from.folders.begin(), from.folders.end());
}

}  // namespace

// --- ChangeFeed ------------------------------------------------------------

std::optional<ChangeFeed::Key> ChangeFeed::file_of(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  // SQLite gives null or an empty name for in-memory and temporary databases.
  if (!file || !*file) return std::nullopt;
  struct stat info {};
  if (::stat(file, &info) != 0) return std::nullopt;
  // Device and inode identify the file itself, so connections that opened it through different
  // paths still match.
  return Key{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

ChangeFeed::Work ChangeFeed::foreign_work() {
  std::lock_guard guard(lock_);
  return work_;
}

std::shared_ptr<ChangeFeed> ChangeFeed::follow(sqlite3* db, sqlite3* own) {
  Key key;
  if (!file_key(db, key)) return nullptr;
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<ChangeFeed> feed(new ChangeFeed(key, own));
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  std::erase_if(r.feeds, [](const std::weak_ptr<ChangeFeed>& f) { return f.expired(); });
  r.feeds.push_back(feed);
  return feed;
}

ChangeFeed::~ChangeFeed() {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  std::erase_if(r.feeds, [this](const std::weak_ptr<ChangeFeed>& f) {
    auto held = f.lock();
    return !held || held.get() == this;
  });
}

CatalogChanges ChangeFeed::take() {
  std::lock_guard guard(lock_);
  CatalogChanges taken = std::move(pending_);
  // A moved-from set has no guaranteed content, and moving a bool merely copies it: without this
  // reset too_many would stay set for good.
  pending_ = CatalogChanges{};
  return taken;
}

void ChangeFeed::set_own(sqlite3* own) {
  std::lock_guard guard(lock_);
  own_ = own;
}

// --- ChangeWatch -----------------------------------------------------------

std::unique_ptr<ChangeWatch> ChangeWatch::install(sqlite3* db) {
  // SQLite keeps the raw pointer as the hooks' context, so the watch must live until its
  // destructor has removed them. A later call to sqlite3_wal_autocheckpoint on this connection
  // would displace on_wal.
  std::unique_ptr<ChangeWatch> watch(new ChangeWatch(db));
  sqlite3_preupdate_hook(db, &ChangeWatch::on_change, watch.get());
  sqlite3_commit_hook(db, &ChangeWatch::on_commit, watch.get());
  sqlite3_rollback_hook(db, &ChangeWatch::on_rollback, watch.get());
  sqlite3_wal_hook(db, &ChangeWatch::on_wal, watch.get());
  return watch;
}

ChangeWatch::~ChangeWatch() {
  // Balances a commit still counted as begun; otherwise readers would see work under way forever.
  // The connection must still be open here.
  end_commit();
  sqlite3_preupdate_hook(db_, nullptr, nullptr);
  sqlite3_commit_hook(db_, nullptr, nullptr);
  sqlite3_rollback_hook(db_, nullptr, nullptr);
  sqlite3_wal_hook(db_, nullptr, nullptr);
}

// Leaves commit_under_way_ alone: that flag belongs to end_commit, which callers run first.
void ChangeWatch::clear() {
  staged_ = CatalogChanges{};
  staged_rows_ = 0;
  committed_ = false;
}


// SQLite calls this before each row change, while the old values can still be read. Attached and
// temporary databases are passed over.
void ChangeWatch::on_change(void* self, sqlite3* db, int op, const char* database, const char* table,
                            long long old_key, long long new_key) {
  auto* watch = static_cast<ChangeWatch*>(self);
  if (std::strcmp(database, "main") != 0) return;
  // A commit without a write-ahead log handed its changes over already.
  if (watch->committed_) {
    watch->end_commit();
    watch->clear();
  }
  CatalogChanges& staged = watch->staged_;
  if (staged.too_many) return;
  // Counts row changes, not distinct rows, and in every table of the main database: updating one
  // photo twice adds two.
  if (++watch->staged_rows_ > kMostListed) {
    staged.too_many = true;
    staged.photos.clear();
    staged.keyword_links.clear();
    return;
  }
  if (std::strcmp(table, "photos") == 0) {
    // An insert has no old key and a delete no new one. An update that moves row 5 to 9 lists
    // both; an ordinary one gives the same key twice, which the set absorbs.
    if (op != SQLITE_INSERT) staged.photos.insert(old_key);
    if (op != SQLITE_DELETE) staged.photos.insert(new_key);
  } else if (std::strcmp(table, "photo_keywords") == 0) {
    // The links are keyed by their photo (column 0), not by their row id.
    sqlite3_value* photo = nullptr;
    // Moving a link from photo 3 to photo 8 must refresh both. The value belongs to SQLite and is
    // valid only during this callback, so the number is taken out at once. Column 0 relies on
    // `photo` coming first in the table's definition.
    if (op != SQLITE_INSERT && sqlite3_preupdate_old(db, 0, &photo) == SQLITE_OK && photo)
      staged.keyword_links.insert(sqlite3_value_int64(photo));
    if (op != SQLITE_DELETE && sqlite3_preupdate_new(db, 0, &photo) == SQLITE_OK && photo)
      staged.keyword_links.insert(sqlite3_value_int64(photo));
  } else if (std::strcmp(table, "keywords") == 0) {
    staged.keywords = true;
  } else if (std::strcmp(table, "folders") == 0) {
    if (op != SQLITE_INSERT) staged.folders.insert(old_key);
    if (op != SQLITE_DELETE) staged.folders.insert(new_key);
  }
}

// Runs before the commit is complete, so the staged rows are kept for on_wal to hand over again.
// If it runs again with the earlier commit still open, no second begun is counted, since a single
// done will close both.
int ChangeWatch::on_commit(void* self) {
  auto* watch = static_cast<ChangeWatch*>(self);
  if (!watch->commit_under_way_) {
    watch->hand_over(true, Work::begun);
    watch->commit_under_way_ = true;
  } else {
    watch->hand_over(true, Work::none);
  }
  watch->committed_ = true;
  return 0;  // let the commit go on
}

void ChangeWatch::on_rollback(void* self) {
  auto* watch = static_cast<ChangeWatch*>(self);
  // Rows that on_commit already handed over are not taken back; they cost the readers at most a
  // needless reread.
  watch->end_commit();  // a commit that failed
  watch->clear();
}

void ChangeWatch::end_commit() {
  if (!commit_under_way_) return;
  commit_under_way_ = false;
  hand_over(false, Work::done);
}

int ChangeWatch::on_wal(void* self, sqlite3* db, const char* database, int frames) {
  auto* watch = static_cast<ChangeWatch*>(self);
  // Now other connections see the commit: hand it over once more.
  watch->hand_over(true, Work::none);
  // Must follow the handover, so that a reader who sees the commit done also finds its rows; clear
  // comes last because it empties what was staged.
  watch->end_commit();
  watch->clear();
  // `frames` is the log's present length in pages. A checkpoint that fails is not reported: the
  // log stays long, so a later commit tries again.
  if (frames >= kAutoCheckpointFrames) {
    watch->hand_over(false, Work::begun);
    (void)sqlite3_wal_checkpoint(db, database);
    watch->hand_over(false, Work::done);
  }
  // Any other code would be passed on as the error of the statement that committed.
  return SQLITE_OK;
}

void ChangeWatch::hand_over(bool changes, Work work) {
  // Begun and done are counted even when nothing was staged, since a commit may touch tables that
  // are not followed.
  if ((!changes || staged_.empty()) && work == Work::none) return;
  // Looked up until it succeeds, then kept for the life of the connection.
  if (!keyed_) keyed_ = file_key(db_, key_);
  if (!keyed_) return;
  Registry& r = registry();
  // Holds the feeds alive past the registry lock. If one of these pointers is the last owner,
  // ~ChangeFeed runs when the vector goes and takes that lock itself.
  std::vector<std::shared_ptr<ChangeFeed>> feeds;
  {
    std::lock_guard guard(r.lock);
    for (const auto& weak : r.feeds)
      if (auto feed = weak.lock(); feed && feed->key_ == key_) feeds.push_back(std::move(feed));
  }
  for (const auto& feed : feeds) {
    std::lock_guard guard(feed->lock_);
    if (changes) merge(feed->pending_, staged_);
    // The reader's own connection adds rows to its feed but never to the work counts.
    if (feed->own_ != db_) {
      if (work == Work::begun) ++feed->work_.begun;
      if (work == Work::done) ++feed->work_.done;
    }
  }
}

}  // namespace photo_app::library
