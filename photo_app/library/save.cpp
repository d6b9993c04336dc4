#include "photo_app/library/save.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/settings_text.h"
#include "photo_app/library/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace photo_app::library {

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
  std::string_view result = trim_white_space(kept);
  if (result.empty()) return std::nullopt;
  return std::string(result);
}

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
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",;", start);
    if (end == std::string_view::npos) end = text.size();
    if (auto keyword = clean_keyword(text.substr(start, end - start))) {
      const bool repeated = std::any_of(keywords.begin(), keywords.end(),
                                        [&](const std::string& kept) { return same_keyword(kept, *keyword); });
      if (!repeated) keywords.push_back(std::move(*keyword));
    }
    start = end + 1;
  }
  return keywords;
}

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
    if (written == kMaxKeywords) break;
    auto name = clean_keyword(raw);
    if (!name) continue;
    if (auto b = insert_name->bind(1, *name); !b) return b;
    if (auto r = insert_name->run(); !r) return r;

    if (auto b = find_name->bind(1, *name); !b) return b;
    auto found = sqlite::first_integer(*find_name);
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
  auto& db = catalog.db();
  std::string stored_settings, stored_thumb;
  {
    auto stmt = db.cached("SELECT settings, thumb FROM photos WHERE id = ?1");
    if (!stmt) return base::fail(stmt.error());
    if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return base::fail(LibraryError::no_such_photo());
    auto s = (*row)->text(0);
    if (!s) return base::fail(s.error());
    auto t = (*row)->text(1);
    if (!t) return base::fail(t.error());
    stored_settings = std::move(*s);
    stored_thumb = std::move(*t);
  }
  const std::string new_settings = settings_text(meta.settings);
  const std::string title = storable_text(meta.title);
  const std::string caption = storable_text(meta.caption);
  const bool settings_changed = new_settings != stored_settings;

  auto saved = sqlite::in_transaction(db, [&]() -> sqlite::Status {
    {
      auto stmt = db.cached("UPDATE photos SET rating = ?2, flag = ?3, label = ?4, title = ?5, caption = ?6 WHERE id = ?1");
      if (!stmt) return base::fail(stmt.error());
      if (auto b = stmt->bind(1, id); !b) return b;
      if (auto b = stmt->bind(2, std::int64_t{rating_from_stored(meta.rating)}); !b) return b;
      if (auto b = stmt->bind(3, flag_to_stored(meta.flag)); !b) return b;
      if (auto b = stmt->bind(4, label_to_stored(meta.label)); !b) return b;
      if (auto b = stmt->bind(5, first_chars(title, kMaxTextChars)); !b) return b;
      if (auto b = stmt->bind(6, first_chars(caption, kMaxTextChars)); !b) return b;
      if (auto r = stmt->run(); !r) return r;
    }
    if (settings_changed) {
      auto stmt = db.cached("UPDATE photos SET settings = ?2, edited = ?3, edited_at = ?4, thumb = '' WHERE id = ?1");
      if (!stmt) return base::fail(stmt.error());
      if (auto b = stmt->bind(1, id); !b) return b;
      if (auto b = stmt->bind(2, new_settings); !b) return b;
      if (auto b = stmt->bind(3, std::int64_t{settings_unedited(meta.settings) ? 0 : 1}); !b) return b;
      if (auto b = stmt->bind(4, edited_at < 0 ? std::int64_t{0} : edited_at); !b) return b;
      if (auto r = stmt->run(); !r) return r;
    }
    return save_keywords(catalog, id, meta.keywords);
  });
  if (!saved) return base::fail(saved.error());

  if (settings_changed) {
    if (auto old = preview_path(catalog.package, id, stored_thumb)) {
      std::error_code ignored;
      std::filesystem::remove(*old, ignored);
    }
  }
  return {};
}

}  // namespace photo_app::library
