/*
 * Writes photos and their folders to the SQLite catalog and changes single columns of rows already
 * there. insert_photo checks the path, has ensure_folder find or create the parent's row, then
 * stores the photo with its keywords in one transaction. find_duplicate is a separate lookup that
 * insert_photo does not make, so a caller that wants no second row for the same hash must ask
 * first. Each function stops at its first failure and hands it back as a result.
 */
#include "photo_app/library/add_photos.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/save.h"
#include "photo_app/library/settings_text.h"
#include "photo_app/library/text.h"

#include <sqlite3.h>

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

// The path as UTF-8 text, or the refusal with a readable form of it.
Result<std::string> path_text(const fs::path& path) {
  const std::string& bytes = path.native();
  if (!sqlite::is_valid_utf8(bytes)) {
    std::string shown;
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7f) {
        shown += static_cast<char>(c);
      } else {
        static constexpr char hex[] = "0123456789abcdef";
        // Byte 0xe9 is shown as \xe9: its high half 14 picks 'e' and its low half 9 picks '9'. The
        // loop variable is unsigned so that such a byte never gives a negative index.
        shown += "\\x";
        shown += hex[c >> 4];
        shown += hex[c & 15];
      }
    }
    return base::fail(LibraryError::bad_path(shown));
  }
  return bytes;
}

}  // namespace

// Returns the id of the folder's row and makes the row if there is none. An insert refused as a
// duplicate is no failure: when another connection adds the folder between the first look and the
// insert, the second look finds that row.
Result<std::int64_t> ensure_folder(Catalog& catalog, const fs::path& folder) {
  auto text = path_text(folder);
  if (!text) return base::fail(text.error());
  auto& db = catalog.db();
  auto find = [&]() -> sqlite::Result<std::optional<std::int64_t>> {
    auto stmt = db.cached("SELECT id FROM folders WHERE path = ?1");
    if (!stmt) return base::fail(stmt.error());
    if (auto b = stmt->bind(1, *text); !b) return base::fail(b.error());
    return sqlite::first_integer(*stmt);
  };
  // Most photos land in a folder already known: look before taking the write lock.
  auto known = find();
  if (!known) return base::fail(known.error());
  if (*known) return **known;

  // A path ending in a slash, the root included, has an empty filename(), so the whole text
  // becomes the name: "/" is named "/", while "/a/b" is named "b".
  auto last = folder.filename();
  std::string name = last.empty() ? *text : last.native();
  {
    auto stmt = db.cached("INSERT OR IGNORE INTO folders (path, name) VALUES (?1, ?2)");
    if (!stmt) return base::fail(stmt.error());
    if (auto b = stmt->bind(1, *text); !b) return base::fail(b.error());
    if (auto b = stmt->bind(2, name); !b) return base::fail(b.error());
    if (auto r = stmt->run(); !r) return base::fail(r.error());
  }
  // Looked up by path because an ignored insert leaves last_insert_rowid() at the id of some
  // earlier row.
  auto made = find();
  if (!made) return base::fail(made.error());
  if (!*made) return base::fail(sqlite::Error{SQLITE_NOTFOUND, "query returned no rows"});
  return **made;
}

Result<std::int64_t> insert_photo(Catalog& catalog, const NewPhoto& photo) {
  auto path = path_text(photo.path);
  if (!path) return base::fail(path.error());
  fs::path parent = photo.path.parent_path();
  // A bare name such as "a.jpg" has no parent and is filed under the root.
  if (parent.empty()) parent = "/";
  // Made before the transaction below begins, so undoing a failed photo insert does not take the
  // folder row with it.
  auto folder = ensure_folder(catalog, parent);
  if (!folder) return base::fail(folder.error());
  const fs::path last = photo.path.filename();
  const std::string file_name = last == "." || last == ".." ? std::string() : last.native();

  const std::int64_t now = unix_now();
  const PhotoMeta& meta = photo.meta;
  const bool unedited = settings_unedited(meta.settings);
  const std::string settings = settings_text(meta.settings);
  // Texts from tags and sidecars may hold bytes that are not UTF-8.
  const std::string format = storable_text(photo.format), taken = storable_text(photo.taken),
                    camera = storable_text(photo.camera), lens = storable_text(photo.lens),
                    shutter = storable_text(photo.shutter),
                    title = storable_text(meta.title), caption = storable_text(meta.caption);

  auto& db = catalog.db();
  std::int64_t new_id = 0;
  auto inserted = sqlite::in_transaction(db, [&]() -> sqlite::Status {
    auto stmt = db.cached(
        "INSERT INTO photos (folder, path, file_name, size, modified, hash, width, height, format,\n"
        "taken, camera, lens, iso, aperture, shutter, focal, lat, lon, imported, batch,\n"
        "rating, flag, label, title, caption, settings, edited, edited_at)\n"
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20,\n"
        "?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28)");
    if (!stmt) return base::fail(stmt.error());
    std::optional<double> lat, lon;
    if (photo.position) {
      lat = photo.position->lat;
      lon = photo.position->lon;
    }
    std::optional<std::int64_t> iso;
    if (photo.iso) iso = std::int64_t{*photo.iso};
    sqlite::Status b;
    int n = 0;
    // The first failed bind stays in `b` and turns the later calls into no-ops, so one check after
    // the list is enough. `n` numbers the placeholders by call order, so the calls must follow the
    // column list exactly: the 28th fills edited_at.
    auto bind = [&](const auto& value) {
      if (b) b = stmt->bind(++n, value);
    };
    bind(*folder);
    bind(*path);
    bind(file_name);
    bind(photo.size);
    bind(photo.modified);
    bind(photo.hash);
    bind(std::int64_t{photo.width});
    bind(std::int64_t{photo.height});
    bind(format);
    bind(taken);
    bind(camera);
    bind(lens);
    bind(iso);
    bind(photo.aperture);
    bind(shutter);
    bind(photo.focal);
    bind(lat);
    bind(lon);
    bind(now);
    bind(photo.batch);
    bind(std::int64_t{rating_from_stored(meta.rating)});
    bind(flag_to_stored(meta.flag));
    bind(label_to_stored(meta.label));
    bind(first_chars(title, kMaxTextChars));
    bind(first_chars(caption, kMaxTextChars));
    bind(settings);
    bind(std::int64_t{unedited ? 0 : 1});
    // An unedited photo gets 0 here; otherwise the time equals `imported`, as both use the same
    // `now`.
    bind(unedited ? std::int64_t{0} : now);
    if (!b) return b;
    if (auto r = stmt->run(); !r) return r;
    // Read before save_keywords runs, since any further insert on this connection would replace
    // the value.
    new_id = db.last_insert_rowid();
    // A failure here fails the whole transaction, so no photo row is kept without its keywords.
    return save_keywords(catalog, new_id, meta.keywords);
  });
  if (!inserted) return base::fail(inserted.error());
  return new_id;
}

// Gives one photo with this hash that is not removed and has no copy_of, or an empty optional.
// There is no ORDER BY, so which of several matches comes back is not fixed.
sqlite::Result<std::optional<std::int64_t>> find_duplicate(Catalog& catalog, std::string_view hash) {
  // Asked once a file: found by the hash's index. "removed = 0" holds for
  // nearly every photo, and its own index would have the planner walk them all.
  auto stmt =
      catalog.db().cached("SELECT id FROM photos WHERE hash = ?1 AND +removed = 0 AND copy_of IS NULL LIMIT 1");
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, hash); !b) return base::fail(b.error());
  return sqlite::first_integer(*stmt);
}

// Stores the token only while the row's settings still equal the given text. If they have changed,
// or the id is unknown, no row matches and the result is false, not an error.
sqlite::Result<bool> set_thumb(Catalog& catalog, std::int64_t id, std::string_view token,
                               std::string_view settings_text) {
  auto stmt = catalog.db().cached("UPDATE photos SET thumb = ?2 WHERE id = ?1 AND settings = ?3");
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
  if (auto b = stmt->bind(2, token); !b) return base::fail(b.error());
  if (auto b = stmt->bind(3, settings_text); !b) return base::fail(b.error());
  if (auto r = stmt->run(); !r) return base::fail(r.error());
  return catalog.db().changes() > 0;
}

// Sets or clears the mark, depending on `removed`. An id without a row updates nothing and does
// not stop the others.
sqlite::Status set_removed(Catalog& catalog, const std::vector<std::int64_t>& ids, bool removed) {
  if (ids.empty()) return {};
  auto& db = catalog.db();
  // Marks that stopped part-way would be purged for good at the next opening.
  return sqlite::in_transaction(db, [&]() -> sqlite::Status {
    auto stmt = db.cached("UPDATE photos SET removed = ?2 WHERE id = ?1");
    if (!stmt) return base::fail(stmt.error());
    for (std::int64_t id : ids) {
      if (auto b = stmt->bind(1, id); !b) return b;
      if (auto b = stmt->bind(2, std::int64_t{removed ? 1 : 0}); !b) return b;
      if (auto r = stmt->run(); !r) return r;
    }
    return {};
  });
}

}  // namespace photo_app::library
