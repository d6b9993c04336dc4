#pragma once
// The columns of `photos` that the photo list, its filters and search and the
// sidebar's counts read, with the photos' keyword links, the keyword names
// and the folders, held in memory for the window's catalog. A photo row
// carries its settings text inline, so every pass over `photos` reads about
// two kilobytes a photo; here the list of a million photos is a walk over a
// presorted order of compact records.
//
// The index answers exactly as the catalog's statements would: it keeps the
// stored values (a rating of 7 sorts above 5 and reads as 5), compares and
// matches text by SQLite's own rules, reads albums, album members, keyword
// and folder rows through the statements the catalog uses, and follows every
// change that this process's connections commit (change_journal.h). Where it
// could not be sure, it declines and the caller runs the statement: rows of
// another storage class than ours write or with text SQLite would read
// otherwise, a search word whose LIKE pattern SQLite refuses, a catalog
// changed from outside this process (read again first), and any query asked
// while the connection is inside a transaction.
//
// One thread at a time, like the catalog it serves.

#include "photo_app/library/albums.h"
#include "photo_app/library/catalog.h"
#include "photo_app/library/lists.h"
#include "photo_app/library/query.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;

namespace photo_app::library {

class PhotoIndex {
 public:
  // Reads the catalog on `conn` in one read transaction. The changes
  // committed from the moment the reading starts are taken in afterwards.
  static Result<std::unique_ptr<PhotoIndex>> build(sqlite::Connection& conn);
  ~PhotoIndex();
  PhotoIndex(const PhotoIndex&) = delete;
  PhotoIndex& operator=(const PhotoIndex&) = delete;

  // Takes in what was committed since, through `conn`, the window's
  // connection; false when the index cannot answer now.
  bool bring_up_to_date(sqlite::Connection& conn);

  // How many times the whole catalog was read: once, unless the index lost
  // track (a change from outside the process, or too many at once).
  std::uint64_t readings() const;

  // Whether the index describes the database file `db` has open (the file
  // may have been set aside and replaced since it was read).
  bool describes(sqlite3* db) const;

  // Each gives what the catalog's statement gives; none where the index
  // declines. Call after bring_up_to_date returned true.
  std::optional<Result<std::vector<PhotoEntry>>> list(Catalog& catalog, const Source& source, const Filter& filter,
                                                      SortOrder sort);
  // The same list written over `entries` (which keep the room their texts
  // had); on a failure `entries` stays as it was.
  std::optional<Status> list_into(Catalog& catalog, const Source& source, const Filter& filter, SortOrder sort,
                                  std::vector<PhotoEntry>& entries);
  std::optional<Result<std::vector<std::int64_t>>> list_ids(Catalog& catalog, const Source& source,
                                                            const Filter& filter, SortOrder sort);
  std::optional<Result<std::uint32_t>> count(Catalog& catalog, const Source& source);
  // The counts of the five built-in sources, in the order of Source's kinds.
  std::optional<Result<std::array<std::uint32_t, 5>>> builtin_counts(Catalog& catalog);
  // Fills the count of every album of the list.
  std::optional<Status> count_albums(Catalog& catalog, std::vector<Album>& albums);
  std::optional<Result<std::vector<Folder>>> folders();
  std::optional<Result<std::vector<KeywordCount>>> keyword_counts();
  // The list entries of these photos, not removed ones, in the order given.
  std::vector<PhotoEntry> entries(const std::vector<std::int64_t>& ids);

  struct Data;

 private:
  explicit PhotoIndex(std::unique_ptr<Data> data);
  std::unique_ptr<Data> data_;
};

// The index of a package read on a thread of its own while the window opens
// the catalog (its check reads the whole file too). Empty when the catalog is
// not one the index can be read from beside the opening: missing, of another
// version, or not in write-ahead-log mode.
class PreparedPhotoIndex {
 public:
  PreparedPhotoIndex() = default;
  static PreparedPhotoIndex start(const std::filesystem::path& package);
  PreparedPhotoIndex(PreparedPhotoIndex&&) noexcept;
  PreparedPhotoIndex& operator=(PreparedPhotoIndex&&) noexcept;
  ~PreparedPhotoIndex();  // waits for the reading

  // Waits for the reading; the index when it describes the catalog file that
  // `catalog` has open.
  std::unique_ptr<PhotoIndex> take(const Catalog& catalog);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

// Gives the catalog its index: the prepared one when it fits, else one read
// now on the catalog's own connection. Nothing happens when it has one.
void attach_photo_index(Catalog& catalog, PreparedPhotoIndex prepared = {});

// The catalog's index when it can answer now, brought up to date; none otherwise.
PhotoIndex* ready_photo_index(Catalog& catalog);

}  // namespace photo_app::library
