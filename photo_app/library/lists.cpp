#include "photo_app/library/lists.h"

#include <sqlite3.h>

namespace photo_app::library {

namespace {

// Steps a parameterless statement through all its rows, reading each with `read`.
template <class T, class Read>
Result<std::vector<T>> read_all(Catalog& catalog, std::string_view sql, Read read) {
  auto stmt = catalog.db().prepare(sql);
  if (!stmt) return base::fail(stmt.error());
  if (stmt->parameter_count() != 0)
    return base::fail(sqlite::Error{SQLITE_RANGE, "the statement takes parameters, none were given"});
  auto rows = sqlite::collect_rows<T>(*stmt, read);
  if (!rows) return base::fail(rows.error());
  return std::move(*rows);
}

}  // namespace

Result<std::vector<Folder>> list_folders(Catalog& catalog) {
  return read_all<Folder>(
      catalog,
      "SELECT f.id, f.path, f.name, COUNT(p.id) FROM folders f LEFT JOIN photos p ON p.folder = f.id AND "
      "p.removed = 0 GROUP BY f.id HAVING COUNT(p.id) > 0 ORDER BY f.name COLLATE NOCASE, f.path",
      [](const sqlite::Row& row) -> sqlite::Result<Folder> {
        auto id = row.integer(0);
        if (!id) return base::fail(id.error());
        auto path = row.text(1);
        if (!path) return base::fail(path.error());
        auto name = row.text(2);
        if (!name) return base::fail(name.error());
        auto count = row.u32(3);
        if (!count) return base::fail(count.error());
        return Folder{*id, std::move(*path), std::move(*name), *count};
      });
}

Result<std::vector<KeywordCount>> keyword_counts(Catalog& catalog) {
  return read_all<KeywordCount>(
      catalog,
      "SELECT k.name, COUNT(p.id) FROM keywords k JOIN photo_keywords pk ON pk.keyword = k.id JOIN photos p ON "
      "p.id = pk.photo AND p.removed = 0 GROUP BY k.id ORDER BY k.name COLLATE NOCASE",
      [](const sqlite::Row& row) -> sqlite::Result<KeywordCount> {
        auto name = row.text(0);
        if (!name) return base::fail(name.error());
        auto count = row.u32(1);
        if (!count) return base::fail(count.error());
        return KeywordCount{std::move(*name), *count};
      });
}

sqlite::Result<std::optional<MapPointRow>> next_map_point(sqlite::Statement& rows) {
  auto row = rows.step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::optional<MapPointRow>{};
  auto id = (*row)->integer(0);
  if (!id) return base::fail(id.error());
  auto lat = (*row)->real(1);
  if (!lat) return base::fail(lat.error());
  auto lon = (*row)->real(2);
  if (!lon) return base::fail(lon.error());
  return std::optional<MapPointRow>{MapPointRow{*id, *lat, *lon}};
}

}  // namespace photo_app::library
