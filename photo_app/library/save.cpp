/*
 * Writes edited photo records to the catalog, a whole batch in one transaction with a savepoint
 * around each photo. A single save is a batch of one, so both take the same path: prepare the
 * statements, take the write lock, save photo by photo, commit, then delete outdated preview
 * files. A photo's own failure undoes just its savepoint, while a failure of the connection or the
 * transaction turns every status into that error. The keyword writer relies on its caller's
 * transaction to undo a half-done replacement.
 */
#include "photo_app/library/save.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/settings_text.h"
#include "photo_app/library/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace photo_app::library {

// Control characters are dropped without counting towards the limit: "a", tab, "b" becomes "ab"
// and uses 2 of the 100 characters.
std::optional<std::string> clean_keyword(std::string_view text) {
  const std::string valid = storable_text(text);
  std::string_view trimmed = trim_white_space(valid);
  std::string kept;
  std::size_t chars = 0, i = 0;
  while (i < trimmed.size() && chars < kMaxKeywordChars) {
    std::size_t at = i;
    char32_t c = next_char(trimmed, i);
    if (c <= 0x1f || (c >= 0x7f && c <= 0x9f)) continue;
    kept.append(trimmed.substr(at, i - at));
    ++chars;
  }
  // Trimmed again because a dropped control character or the cut at the limit can leave white
  // space at an end: "a", space, U+0001 would otherwise be kept as "a" and a space.
  std::string_view result = trim_white_space(kept);
  if (result.empty()) return std::nullopt;
  return std::string(result);
}

// Compares bytes, so letters outside A to Z must match exactly: "Tree" equals "tree", but "É" and
// "é" differ.
bool same_keyword(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string> parse_keywords(std::string_view text) {
  std::vector<std::string> keywords;
  std::size_t start = 0;
  // For "a;b" start runs 0, 2, 4 and the loop ends at 4 > 3. A text ending in a separator yields
  // one last empty piece, which cleaning drops.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    if (auto keyword = clean_keyword(text.substr(start, end - start))) {
      // The first spelling wins: "Sea, sea" keeps "Sea".
      const bool repeated = std::any_of(keywords.begin(), keywords.end(),
                                        [&](const std::string& kept) { return same_keyword(kept, *keyword); });
      if (!repeated) keywords.push_back(std::move(*keyword));
    }
    start = end + 1;
  }
  return keywords;
}

// Deletes all links of the photo before adding the new ones, so after a failure part-way the
// caller must roll back to get the old links back. Rows of the keywords table stay even when their
// last link goes.
sqlite::Status save_keywords(Catalog& catalog, std::int64_t id, const std::vector<std::string>& keywords) {
  auto& db = catalog.db();
  {
    auto del = db.cached("DELETE FROM photo_keywords WHERE photo = ?1");
    if (!del) return base::fail(del.error());
    if (auto b = del->bind(1, id); !b) return b;
    if (auto r = del->run(); !r) return r;
  }
  if (keywords.empty()) return {};
  auto insert_name = db.cached("INSERT OR IGNORE INTO keywords (name) VALUES (?1)");
  if (!insert_name) return base::fail(insert_name.error());
  auto find_name = db.cached("SELECT id FROM keywords WHERE name = ?1");
  if (!find_name) return base::fail(find_name.error());
  auto link = db.cached("INSERT OR IGNORE INTO photo_keywords (photo, keyword) VALUES (?1, ?2)");
  if (!link) return base::fail(link.error());

  std::size_t written = 0;
  for (const auto& raw : keywords) {
    // The limit counts names that survive cleaning; a repeated name counts too, although its
    // second link is ignored.
    if (written == kMaxKeywords) break;
    auto name = clean_keyword(raw);
    if (!name) continue;
    if (auto b = insert_name->bind(1, *name); !b) return b;
    if (auto r = insert_name->run(); !r) return r;

    // Looked up by name because an insert ignored for an existing name gives no new row id to use.
    if (auto b = find_name->bind(1, *name); !b) return b;
    auto found = sqlite::first_integer(*find_name);
    // Reset before the result is checked, so the error return and the next round's bind both find
    // the statement idle.
    find_name->reset();
    if (!found) return base::fail(found.error());
    if (!*found) return base::fail(sqlite::Error{SQLITE_NOTFOUND, "query returned no rows"});
    const std::int64_t keyword_id = **found;

    if (auto b = link->bind(1, id); !b) return b;
    if (auto b = link->bind(2, keyword_id); !b) return b;
    if (auto r = link->run(); !r) return r;
    ++written;
  }
  return {};
}

Status save_photo_meta(Catalog& catalog, std::int64_t id, const PhotoMeta& meta) {
  return save_photo_meta(catalog, id, meta, unix_now());
}

Status save_photo_meta(Catalog& catalog, std::int64_t id, const PhotoMeta& meta, std::int64_t edited_at) {
  const MetaWrite write{id, &meta};
  // One write always gives one status, on the failure paths too, so front() has an element.
  return std::move(save_photo_metas(catalog, std::span(&write, 1), edited_at).front());
}

namespace {

// The statements of a batch, taken from the connection's cache once.
struct SaveStatements {
  sqlite::Statement read, fields, settings, savepoint, release, rollback;

  // Runs before the transaction opens, so a statement that fails to prepare leaves nothing to roll
  // back.
  static sqlite::Result<SaveStatements> prepare(sqlite::Connection& db) {
    SaveStatements s;
    const std::pair<sqlite::Statement*, std::string_view> texts[] = {
        {&s.read, "SELECT settings, thumb FROM photos WHERE id = ?1"},
        {&s.fields, "UPDATE photos SET rating = ?2, flag = ?3, label = ?4, title = ?5, caption = ?6 WHERE id = ?1"},
        {&s.settings, "UPDATE photos SET settings = ?2, edited = ?3, edited_at = ?4, thumb = '' WHERE id = ?1"},
        {&s.savepoint, "SAVEPOINT photo_save"},
        {&s.release, "RELEASE photo_save"},
        {&s.rollback, "ROLLBACK TO photo_save"},
    };
    for (auto& [stmt, sql] : texts) {
      auto cached = db.cached(sql);
      if (!cached) return base::fail(cached.error());
      *stmt = std::move(*cached);
    }
    return s;
  }
};

// What one photo's save left behind: the preview to delete once committed.
struct SavedPhoto {
  bool settings_changed = false;
  std::string stored_thumb;
};

// Undoes nothing itself on failure: it must run inside an open savepoint that the caller rolls
// back.
Result<SavedPhoto> save_one(Catalog& catalog, SaveStatements& s, std::int64_t id, const PhotoMeta& meta,
                            std::int64_t edited_at) {
  SavedPhoto saved;
  std::string stored_settings;
  {
    if (auto b = s.read.bind(1, id); !b) return base::fail(b.error());
    auto row = s.read.step();
    if (!row) {
      s.read.reset();
      return base::fail(row.error());
    }
    if (!*row) {
      s.read.reset();
      return base::fail(LibraryError::no_such_photo());
    }
    // Both columns are read before the reset, which ends the row, and their errors are checked
    // after it, so no return leaves the statement mid-row.
    auto settings = (*row)->text(0);
    auto thumb = (*row)->text(1);
    s.read.reset();
    if (!settings) return base::fail(settings.error());
    if (!thumb) return base::fail(thumb.error());
    stored_settings = std::move(*settings);
    saved.stored_thumb = std::move(*thumb);
  }
  const std::string new_settings = settings_text(meta.settings);
  // Compares stored text with sanitised text: a value out of range that sanitises to what is
  // stored counts as no change, and the edited mark, time and preview stay.
  saved.settings_changed = new_settings != stored_settings;

  const std::string title = storable_text(meta.title);
  const std::string caption = storable_text(meta.caption);
  auto written = [&]() -> sqlite::Status {
    if (auto b = s.fields.bind(1, id); !b) return b;
    if (auto b = s.fields.bind(2, std::int64_t{rating_from_stored(meta.rating)}); !b) return b;
    if (auto b = s.fields.bind(3, flag_to_stored(meta.flag)); !b) return b;
    if (auto b = s.fields.bind(4, label_to_stored(meta.label)); !b) return b;
    if (auto b = s.fields.bind(5, first_chars(title, kMaxTextChars)); !b) return b;
    if (auto b = s.fields.bind(6, first_chars(caption, kMaxTextChars)); !b) return b;
    if (auto r = s.fields.run(); !r) return r;
    if (saved.settings_changed) {
      if (auto b = s.settings.bind(1, id); !b) return b;
      if (auto b = s.settings.bind(2, new_settings); !b) return b;
      // Settings brought back to unedited store 0 here, yet still record the time and drop the
      // preview.
      if (auto b = s.settings.bind(3, std::int64_t{settings_unedited(meta.settings) ? 0 : 1}); !b) return b;
      if (auto b = s.settings.bind(4, edited_at < 0 ? std::int64_t{0} : edited_at); !b) return b;
      if (auto r = s.settings.run(); !r) return r;
    }
    // Most edits leave the keywords alone: rewriting their links would only churn the table.
    auto stored_keywords = load_photo_keywords(catalog, id);
    if (!stored_keywords) return base::fail(stored_keywords.error());
    // An exact comparison, order and letter case included; anything else goes through the full
    // delete and insert.
    if (*stored_keywords == meta.keywords) return {};
    return save_keywords(catalog, id, meta.keywords);
  }();
  if (!written) return base::fail(written.error());
  return saved;
}

// A failure that says nothing about the one photo but about the catalog or
// its transaction: the rest of the batch would fail the same way.
bool fails_the_batch(const LibraryError& error, const sqlite::Connection& db) {
  // SQLite can end the whole transaction itself on some errors, which takes the savepoint with it,
  // so there is nothing left to roll back to.
  if (!db.in_transaction()) return true;
  if (error.kind != LibraryError::Kind::Read) return false;
  switch (error.sqlite.primary()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOTADB:
      return true;
    // A constraint failure, for example, lands here and costs only its own photo.
    default:
      return false;
  }
}

}  // namespace

// Every write's meta must point to a record. No transaction may be open on the connection, since
// SQLite refuses a nested BEGIN and every write would then get that error.
std::vector<Status> save_photo_metas(Catalog& catalog, std::span<const MetaWrite> writes, std::int64_t edited_at) {
  std::vector<Status> statuses;
  statuses.reserve(writes.size());
  if (writes.empty()) return statuses;
  auto& db = catalog.db();
  // Successes already noted are discarded as well: if the third of three writes abandons the
  // batch, all three statuses carry its error.
  auto fail_all = [&](const LibraryError& error) {
    statuses.clear();
    for (std::size_t i = 0; i < writes.size(); ++i) statuses.emplace_back(base::fail(error));
    return std::move(statuses);
  };

  auto stmts = SaveStatements::prepare(db);
  if (!stmts) return fail_all(stmts.error());
  // The write lock first: a writer elsewhere makes the batch wait at its start
  // instead of failing it halfway, and what it reads stays what it writes over.
  if (auto begun = db.exec("BEGIN IMMEDIATE"); !begun) return fail_all(begun.error());
  auto abandon = [&](const LibraryError& error) {
    // ROLLBACK is an error when SQLite has already ended the transaction, hence the check. Its own
    // result is ignored so that the first error is the one reported.
    if (db.in_transaction()) (void)db.exec("ROLLBACK");
    return fail_all(error);
  };

  std::vector<SavedPhoto> previews;
  std::vector<std::int64_t> preview_ids;
  for (const MetaWrite& write : writes) {
    if (auto opened = stmts->savepoint.run(); !opened) return abandon(opened.error());
    auto saved = save_one(catalog, *stmts, write.id, *write.meta, edited_at);
    if (!saved) {
      if (fails_the_batch(saved.error(), db)) return abandon(saved.error());
      // ROLLBACK TO undoes the photo's changes but leaves the savepoint open; without the release,
      // savepoints would pile up with each refused photo.
      if (auto undone = stmts->rollback.run(); !undone) return abandon(undone.error());
      if (auto closed = stmts->release.run(); !closed) return abandon(closed.error());
      statuses.emplace_back(base::fail(saved.error()));
      continue;
    }
    if (auto closed = stmts->release.run(); !closed) return abandon(closed.error());
    if (saved->settings_changed) {
      preview_ids.push_back(write.id);
      previews.push_back(std::move(*saved));
    }
    statuses.emplace_back();
  }
  if (auto committed = db.exec("COMMIT"); !committed) return abandon(committed.error());

  // The previews of changed settings are stale now; their files go only after the commit.
  for (std::size_t i = 0; i < previews.size(); ++i) {
    // A file that cannot be removed leaves the status a success, because the record is already
    // committed.
    if (auto old = preview_path(catalog.package, preview_ids[i], previews[i].stored_thumb)) {
      std::error_code ignored;
      std::filesystem::remove(*old, ignored);
    }
  }
  return statuses;
}

}  // namespace photo_app::library
