/*
 * Lists folders and keywords with their photo counts and reads map points row by row. The two
 * lists come from the in-memory photo index when it is ready and has an answer, otherwise from
 * SQL, so a change to a query's filter or order has to be matched in the index.
 */
#include "photo_app/library/lists.h"

#include "photo_app/library/photo_index.h"

#include <sqlite3.h>

namespace photo_app::library {

namespace {

// Steps a parameterless statement through all its rows, reading each with `read`.
template <class T, class Read>
Result<std::vector<T>> read_all(Catalog& catalog, std::string_view sql, Read read) {
  auto stmt = catalog.db().prepare(sql);
  if (!stmt) return base::fail(stmt.error());
  // SQLite treats an unbound parameter as NULL, which would quietly give wrong rows instead of an
  // error.
  if (stmt->parameter_count() != 0)
    return base::fail(sqlite::Error{SQLITE_RANGE, "the statement takes parameters, none were given"});
  auto rows = sqlite::collect_rows<T>(*stmt, read);
  if (!rows) return base::fail(rows.error());
  return std::move(*rows);
}

}  // namespace

Result<std::vector<Folder>> list_folders(Catalog& catalog) {
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto listed = index->folders()) return std::move(*listed);
  // COUNT(p.id) skips the NULLs of the left join: a folder with three photos, one of them removed,
  // shows 2, and one with all removed counts 0 and is left out by HAVING.
  return read_all<Folder>(
      catalog,
      // "+p.removed" keeps SQLite from joining through the index on `removed`,
      // which holds one value for nearly every photo: it would scan the whole
      // table once per folder (90 s for 2,000 folders of 100,000 photos).
      "SELECT f.id, f.path, f.name, COUNT(p.id) FROM folders f LEFT JOIN photos p ON p.folder = f.id AND "
      "+p.removed = 0 GROUP BY f.id HAVING COUNT(p.id) > 0 ORDER BY f.name COLLATE NOCASE, f.path",
      [](const sqlite::Row& row) -> sqlite::Result<Folder> {
        Folder f;
        LF_READ(f.id, row.integer(0));
        LF_READ(f.path, row.text(1));
        LF_READ(f.name, row.text(2));
        LF_READ(f.count, row.u32(3));
        return f;
      });
}

Result<std::vector<KeywordCount>> keyword_counts(Catalog& catalog) {
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto counted = index->keyword_counts()) return std::move(*counted);
  // The inner joins leave out keywords without a remaining photo, and the links' primary key lets
  // each photo count once per keyword.
  return read_all<KeywordCount>(
      catalog,
      "SELECT k.name, COUNT(p.id) FROM keywords k JOIN photo_keywords pk ON pk.keyword = k.id JOIN photos p ON "
      "p.id = pk.photo AND p.removed = 0 GROUP BY k.id ORDER BY k.name COLLATE NOCASE",
      [](const sqlite::Row& row) -> sqlite::Result<KeywordCount> {
        KeywordCount k;
        LF_READ(k.name, row.text(0));
        LF_READ(k.count, row.u32(1));
        return k;
      });
}

// The caller's statement must select id, latitude and longitude in this order. An empty optional
// means the rows have ended, as distinct from an error.
sqlite::Result<std::optional<MapPointRow>> next_map_point(sqlite::Statement& rows) {
  auto row = rows.step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::optional<MapPointRow>{};
  MapPointRow point;
  LF_READ(point.id, (*row)->integer(0));
  LF_READ(point.lat, (*row)->real(1));
  LF_READ(point.lon, (*row)->real(2));
  return std::optional<MapPointRow>{point};
}

}  // namespace photo_app::library
