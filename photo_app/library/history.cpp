/*
 * Writes settings to the history and snapshots tables and reads snapshots back. Both inserts go
 * through insert_settings_row, so their statements must keep the same four parameters in the same
 * order. Snapshot failures reach the caller, history failures do not.
 */
#include "photo_app/library/history.h"

#include "photo_app/library/settings_text.h"
#include "photo_app/library/text.h"

namespace photo_app::library {

namespace {

sqlite::Status insert_settings_row(Catalog& catalog, std::string_view sql, std::int64_t photo, std::string_view text,
                                   const Settings& settings, std::int64_t at) {
  auto stmt = catalog.db().prepare(sql);
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, photo); !b) return b;
  // Cut after storable_text, so the limit applies to the text as it is stored.
  if (auto b = stmt->bind(2, first_chars(storable_text(text), kMaxHistoryLabelChars)); !b) return b;
  if (auto b = stmt->bind(3, settings_text(settings)); !b) return b;
  if (auto b = stmt->bind(4, at < 0 ? std::int64_t{0} : at); !b) return b;
  return stmt->run();
}

}  // namespace

void commit_history(Library& library, std::int64_t at) {
  if (library.undo.empty()) return;
  UndoStep& top = library.undo.back();
  // Read before it is cleared: a second call finds false and writes no rows twice. The step is
  // sealed even when it was not pending or holds no edits.
  const bool pending = top.pending;
  top.pending = false;
  top.sealed = true;
  auto* edits = std::get_if<UndoStep::Edits>(&top.kind);
  if (!pending || !edits) return;
  for (const PhotoChange& change : edits->changes) {
    // A photo whose settings ended where they began gets no row.
    if (settings::settings_eq(change.after.settings, change.before.settings)) continue;
    (void)insert_settings_row(library.catalog, kInsertHistory, change.id, top.label, change.after.settings, at);
  }
}

Result<std::vector<SettingsEntry>> load_snapshots(Catalog& catalog, std::int64_t photo) {
  auto stmt = catalog.db().cached(kSnapshotRows);
  if (!stmt) return base::fail(LibraryError(stmt.error()));
  if (auto b = stmt->bind(1, photo); !b) return base::fail(LibraryError(b.error()));
  auto rows = sqlite::collect_rows<SettingsEntry>(*stmt, read_settings_entry);
  if (!rows) return base::fail(LibraryError(rows.error()));
  return std::move(rows).value();
}

Status insert_snapshot(Catalog& catalog, std::int64_t photo, std::string_view name, const Settings& settings,
                       std::int64_t at) {
  if (auto r = insert_settings_row(catalog, kInsertSnapshot, photo, name, settings, at); !r)
    return base::fail(LibraryError(r.error()));
  return {};
}

}  // namespace photo_app::library
