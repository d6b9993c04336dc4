/*
 * Turns a source, a filter and a sort order into SQL over `photos` and returns the matching
 * entries, ids or counts. The list and count functions ask the photo index first; when there is
 * none ready or it declines, they build a statement from the same request and run it. Conditions
 * and parameters travel in two parallel lists: each step appends its text and its values together,
 * because the values are later bound by position. Single-entry loading goes straight to the
 * statement.
 */
#include "photo_app/library/query.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/photo_index.h"
#include "photo_app/library/text.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace photo_app::library {

namespace {

// The column order is a contract with read_photo_entry_into, which reads by position 0 to 11. A
// column added in the middle shifts every later read. The text ends in WHERE, so a condition has
// to follow.
constexpr std::string_view kSelectEntries =
    "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, p.edited, p.taken, "
    "p.copy_name, p.thumb FROM photos p WHERE ";

// Takes six parameters, all the same pattern. The outer parentheses keep the ORs together once the
// condition is joined to others with AND. EXISTS yields a photo once even when several of its
// keywords match, where a plain join would repeat it.
constexpr std::string_view kSearchCondition =
    "(p.file_name LIKE ? ESCAPE '\\' OR p.camera LIKE ? ESCAPE '\\' OR p.lens LIKE ? ESCAPE '\\' OR "
    "p.title LIKE ? ESCAPE '\\' OR p.caption LIKE ? ESCAPE '\\' OR EXISTS (SELECT 1 FROM photo_keywords pk "
    "JOIN keywords k ON k.id = pk.keyword WHERE pk.photo = p.id AND k.name LIKE ? ESCAPE '\\'))";

// AND binds tighter than OR in SQL, so a condition containing OR must bring its own parentheses.
// An empty list gives an empty string, which cannot stand after WHERE; the builders here start
// with "p.removed = 0".
std::string joined(const std::vector<std::string>& conditions) {
  std::string out;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (i) out += " AND ";
    out += conditions[i];
  }
  return out;
}

Status bind_all(sqlite::Statement& stmt, const std::vector<ParamValue>& params) {
  // SQLite treats a parameter left unbound as NULL, and a comparison with NULL is never true, so
  // too few values would silently give an empty list. The mismatch is reported as an error
  // instead.
  if (static_cast<std::size_t>(stmt.parameter_count()) != params.size())
    return base::fail(sqlite::Error{SQLITE_RANGE, "the statement takes " +
                                                               std::to_string(stmt.parameter_count()) +
                                                               " parameters, " + std::to_string(params.size()) +
                                                               " were given"});
  for (std::size_t k = 0; k < params.size(); ++k) {
    // SQLite numbers parameters from 1, the vector from 0.
    int index = static_cast<int>(k + 1);
    // The visit picks the bind overload for the type the variant holds, so an integer is bound as
    // an integer and a text as text.
    auto bound = std::visit([&](const auto& v) { return stmt.bind(index, v); }, params[k]);
    if (!bound) return base::fail(bound.error());
  }
  return {};
}

}  // namespace

std::string days_rule_cutoff(std::uint32_t days) {
  // The cap bounds the subtraction, and widening before the multiplication keeps it from
  // overflowing: 100000 days are 8,640,000,000 seconds, more than 32 bits hold. For 7 days the
  // span is 604,800.
  std::int64_t span = static_cast<std::int64_t>(std::min<std::uint32_t>(days, 100000)) * 86400;
  auto now = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // The cutoff is worked out from the clock on each call, so a rule on days moves on with time and
  // its parameter differs from one query to the next.
  return local_time_string(now - span, 0);
}

// Each order ends in p.id, which makes it total: photos that tie on everything else keep the same
// places from one run to the next. The result is pasted into the SQL, so it must stay fixed text.
std::string_view order_by_text(SortOrder sort) {
  switch (sort) {
    case SortOrder::taken_newest: return "p.taken DESC, p.file_name COLLATE NOCASE, p.id";
    case SortOrder::taken_oldest: return "p.taken ASC, p.file_name COLLATE NOCASE, p.id";
    case SortOrder::name: return "p.file_name COLLATE NOCASE, p.id";
    case SortOrder::edited: return "p.edited_at DESC, p.taken DESC, p.id";
    case SortOrder::rating: return "p.rating DESC, p.taken DESC, p.id";
    // Label 0 means no label and would sort first; reading it as 9 puts unlabelled photos behind
    // labels 1 to 5.
    case SortOrder::label: return "CASE p.label WHEN 0 THEN 9 ELSE p.label END, p.taken DESC, p.id";
  }
  return "p.taken DESC, p.file_name COLLATE NOCASE, p.id";
}

// Matches the word anywhere in a text and takes its characters literally. The pattern only works
// with ESCAPE '\', as the conditions here write it: the word 50%_a becomes %50\%\_a%. Without the
// escapes, % would match any run of characters and _ any single one.
std::string like_pattern(std::string_view word) {
  std::string out = "%";
  out.reserve(word.size() + 4);
  for (char c : word) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

std::vector<std::string> search_words(std::string_view search) {
  std::vector<std::string> words;
  for (auto w : split_white_space(search)) {
    // Words past the limit are dropped without an error. This bounds the statement too, since each
    // word adds a condition with six parameters.
    if (words.size() == kMaxSearchWords) break;
    words.emplace_back(w);
  }
  return words;
}

// Appends one condition for each rule that is set; all of them must hold. A rule set with nothing
// in it adds nothing, so such an album holds every photo not removed. Text and value must be
// appended in the same order, as binding goes by position.
void smart_rule_conditions(const Rules& rules, std::vector<std::string>& conditions,
                           std::vector<ParamValue>& params) {
  if (rules.min_rating != 0) {
    conditions.emplace_back("p.rating >= ?");
    // A minimum above 5 is lowered to 5, so a rule of 7 still finds the five-star photos.
    params.emplace_back(std::int64_t{std::min<std::uint8_t>(rules.min_rating, 5)});
  }
  if (rules.flag) {
    conditions.emplace_back("p.flag = ?");
    params.emplace_back(std::int64_t{*rules.flag == FlagRule::picked ? 1 : *rules.flag == FlagRule::rejected ? -1 : 0});
  }
  if (rules.label) {
    conditions.emplace_back("p.label = ?");
    params.emplace_back(static_cast<std::int64_t>(*rules.label));
  }
  // Trimmed first, so a keyword of white space alone counts as no rule instead of matching every
  // keyword. The match is on part of the name: sea also finds seaside, unlike the exact match for
  // a keyword source.
  if (auto keyword = trim_white_space(rules.keyword); !keyword.empty()) {
    conditions.emplace_back(
        "EXISTS (SELECT 1 FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword WHERE pk.photo = p.id AND "
        "k.name LIKE ? ESCAPE '\\')");
    params.emplace_back(like_pattern(keyword));
  }
  if (auto camera = trim_white_space(rules.camera); !camera.empty()) {
    conditions.emplace_back("p.camera LIKE ? ESCAPE '\\'");
    params.emplace_back(like_pattern(camera));
  }
  // The rule has three states: unset adds nothing, true asks for edited photos and false for
  // unedited ones. The test is on whether it is set, not on its value.
  if (rules.edited) {
    conditions.emplace_back("p.edited = ?");
    params.emplace_back(std::int64_t{*rules.edited ? 1 : 0});
  }
  if (rules.days) {
    conditions.emplace_back("p.taken >= ?");
    params.emplace_back(days_rule_cutoff(*rules.days));
  }
}

// Narrows the query to the source and leaves removed photos to the caller's own condition. It can
// fail only for an album, whose row has to be read before its conditions are known.
Status source_conditions(Catalog& catalog, const Source& source, std::vector<std::string>& conditions,
                         std::vector<ParamValue>& params) {
  struct Visitor {
    Catalog& catalog;
    std::vector<std::string>& conditions;
    std::vector<ParamValue>& params;
    Status operator()(const Source::AllPhotos&) { return {}; }
    Status operator()(const Source::LastImport&) {
      // With no imports MAX(id) is NULL and the comparison is never true, so the source is empty.
      conditions.emplace_back("p.batch = (SELECT MAX(id) FROM imports)");
      return {};
    }
    Status operator()(const Source::Picked&) {
      conditions.emplace_back("p.flag = 1");
      return {};
    }
    Status operator()(const Source::Edited&) {
      conditions.emplace_back("p.edited = 1");
      return {};
    }
    Status operator()(const Source::Copies&) {
      conditions.emplace_back("p.copy_of IS NOT NULL");
      return {};
    }
    Status operator()(const Source::Folder& f) {
      conditions.emplace_back("p.folder = ?");
      params.emplace_back(f.id);
      return {};
    }
    Status operator()(const Source::Keyword& k) {
      // The photos of one keyword (or album) are looked up through their
      // index; a correlated EXISTS would test every photo of the library.
      conditions.emplace_back(
          "p.id IN (SELECT pk.photo FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword WHERE k.name = ?)");
      params.emplace_back(k.name);
      return {};
    }
    Status operator()(const Source::Album& a) {
      auto album = load_album(catalog, a.id);
      if (!album) return base::fail(album.error());
      // An album that no longer exists gives the constant false condition: an empty list or a
      // count of 0, not an error.
      if (!*album) {
        conditions.emplace_back("0");
      } else if ((*album)->smart) {
        smart_rule_conditions((*album)->rules, conditions, params);
      } else {
        // A hand-made album is its rows in `collection_photos`; a smart one has its rules tested
        // against the photos at query time.
        conditions.emplace_back("p.id IN (SELECT cp.photo FROM collection_photos cp WHERE cp.collection = ?)");
        params.emplace_back(a.id);
      }
      return {};
    }
  };
  return std::visit(Visitor{catalog, conditions, params}, source.kind);
}

// Parameters come out in the order of their conditions: source, search words, rating, label. For a
// smart album with minimum rating 3, searched for sea and filtered to 4 stars, they are 3, six
// times %sea%, then 4. Both rating conditions apply, so a filter can narrow a source but never
// widen it.
Result<PhotoQuery> build_photo_query(Catalog& catalog, const Source& source, const Filter& filter, SortOrder sort) {
  PhotoQuery q;
  q.conditions.emplace_back("p.removed = 0");
  if (auto s = source_conditions(catalog, source, q.conditions, q.params); !s) return base::fail(s.error());
  // Each word adds its own condition, so every word must match somewhere, though different words
  // may match in different columns.
  for (const auto& word : search_words(filter.search)) {
    q.conditions.emplace_back(kSearchCondition);
    std::string pattern = like_pattern(word);
    for (int k = 0; k < 6; ++k) q.params.emplace_back(pattern);
  }
  if (filter.min_rating != 0) {
    q.conditions.emplace_back("p.rating >= ?");
    q.params.emplace_back(std::int64_t{filter.min_rating});
  }
  switch (filter.flag) {
    case FlagFilter::picked: q.conditions.emplace_back("p.flag = 1"); break;
    case FlagFilter::rejected: q.conditions.emplace_back("p.flag = -1"); break;
    case FlagFilter::not_rejected: q.conditions.emplace_back("p.flag <> -1"); break;
    case FlagFilter::any: break;
  }
  // Tests whether a label was chosen, not its value: label 0 is a real choice and finds unlabelled
  // photos.
  if (filter.label) {
    q.conditions.emplace_back("p.label = ?");
    q.params.emplace_back(std::int64_t{*filter.label});
  }
  if (filter.edited_only) q.conditions.emplace_back("p.edited = 1");
  q.order = order_by_text(sort);
  return q;
}

namespace {

// Reads straight into the list's own record: the list of a large library is
// long, and every copy of an entry costs.
sqlite::Status read_photo_entry_into(const sqlite::Row& row, PhotoEntry& e) {
  // Read at full width first, because the stored numbers may lie outside what the entry's fields
  // can express. They are narrowed below: a rating of 7 becomes 5, a flag of 4 becomes None.
  std::int64_t rating = 0, flag = 0, label = 0, edited = 0;
  LF_READ(e.id, row.integer(0));
  LF_READ(e.path, row.text(1));
  LF_READ(e.file_name, row.text(2));
  LF_READ(e.width, row.u32(3));
  LF_READ(e.height, row.u32(4));
  LF_READ(rating, row.integer(5));
  LF_READ(flag, row.integer(6));
  LF_READ(label, row.integer(7));
  LF_READ(edited, row.integer(8));
  LF_READ(e.taken, row.text(9));
  LF_READ(e.copy_name, row.text(10));
  LF_READ(e.thumb, row.text(11));
  e.rating = rating_from_stored(rating);
  e.flag = flag_from_stored(flag);
  e.label = label_from_stored(label);
  e.edited = edited != 0;
  // Not a column of the statement, so it is set here, which also clears an old value when a record
  // is reused.
  e.missing = false;
  return {};
}

}  // namespace

sqlite::Result<PhotoEntry> read_photo_entry(const sqlite::Row& row) {
  PhotoEntry e;
  if (auto read = read_photo_entry_into(row, e); !read) return base::fail(read.error());
  return e;
}

// Gives an empty optional when no row has the id, and an error only when the statement fails.
// There is no condition on p.removed, so a removed photo is found as well, unlike in the lists.
Result<std::optional<PhotoEntry>> load_photo_entry(Catalog& catalog, std::int64_t id) {
  static const std::string sql = std::string(kSelectEntries) + "p.id = ?1";
  auto stmt = catalog.db().cached(sql);
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::optional<PhotoEntry>{};
  auto entry = read_photo_entry(**row);
  if (!entry) return base::fail(entry.error());
  return std::optional<PhotoEntry>(std::move(*entry));
}

// Conditions and order become part of the SQL text while only `params` are bound, so values from
// outside belong in `params`, with a ? in the condition. The caller also has to exclude removed
// photos itself.
Result<std::vector<PhotoEntry>> run_photo_query(Catalog& catalog, const std::vector<std::string>& conditions,
                                                const std::vector<ParamValue>& params, std::string_view order) {
  std::string sql(kSelectEntries);
  sql += joined(conditions);
  sql += " ORDER BY ";
  sql += order;
  auto stmt = catalog.db().prepare(sql);
  if (!stmt) return base::fail(stmt.error());
  if (auto b = bind_all(*stmt, params); !b) return base::fail(b.error());
  std::vector<PhotoEntry> entries;
  for (;;) {
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return entries;
    // The row is read into an element already in the list. If a read fails, the whole list is
    // discarded with it, so no half-filled entry reaches the caller.
    if (auto read = read_photo_entry_into(**row, entries.emplace_back()); !read) return base::fail(read.error());
  }
}

// Runs on the statement alone, even when an index is ready; the overload taking a source and a
// filter is the one that tries the index.
Result<std::vector<std::int64_t>> query_photo_ids(Catalog& catalog, const PhotoQuery& query) {
  std::string sql = "SELECT p.id FROM photos p WHERE ";
  sql += joined(query.conditions);
  sql += " ORDER BY ";
  sql += query.order;
  // Asked again every half second while an import runs: keep it prepared.
  auto stmt = catalog.db().cached(sql);
  if (!stmt) return base::fail(stmt.error());
  if (auto b = bind_all(*stmt, query.params); !b) return base::fail(b.error());
  std::vector<std::int64_t> ids;
  for (;;) {
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return ids;
    auto id = (*row)->integer(0);
    if (!id) return base::fail(id.error());
    ids.push_back(*id);
  }
}

Result<std::vector<PhotoEntry>> query_photos(Catalog& catalog, const Source& source, const Filter& filter,
                                             SortOrder sort) {
  // Two layers of result: an empty optional means the index declined and the statement should run,
  // while a filled one is the final answer, even when it holds an error.
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto listed = index->list(catalog, source, filter, sort)) return std::move(*listed);
  auto q = build_photo_query(catalog, source, filter, sort);
  if (!q) return base::fail(q.error());
  return run_photo_query(catalog, q->conditions, q->params, q->order);
}

Status query_photos_into(Catalog& catalog, const Source& source, const Filter& filter, SortOrder sort,
                         std::vector<PhotoEntry>& entries) {
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto listed = index->list_into(catalog, source, filter, sort, entries)) return std::move(*listed);
  auto listed = query_photos(catalog, source, filter, sort);
  if (!listed) return base::fail(listed.error());
  // Assigned only once the whole list was read, so on a failure the caller's list stays as it was,
  // just as list_into promises.
  entries = std::move(*listed);
  return {};
}

Result<std::vector<std::int64_t>> query_photo_ids(Catalog& catalog, const Source& source, const Filter& filter,
                                                  SortOrder sort) {
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto listed = index->list_ids(catalog, source, filter, sort)) return std::move(*listed);
  auto q = build_photo_query(catalog, source, filter, sort);
  if (!q) return base::fail(q.error());
  return query_photo_ids(catalog, *q);
}

// Ids of removed or unknown photos bring no entry, so the result can be shorter than `ids` and
// must be matched by id, not by position.
Result<std::vector<PhotoEntry>> fetch_photo_entries(Catalog& catalog, const std::vector<std::int64_t>& ids) {
  if (PhotoIndex* index = ready_photo_index(catalog)) return index->entries(ids);
  std::vector<PhotoEntry> fetched;
  // SQLite limits the parameters of one statement, so a long id list is split into chunks with one
  // statement each. An empty list runs none.
  for (std::size_t start = 0; start < ids.size(); start += kFetchChunk) {
    const std::size_t end = std::min(ids.size(), start + kFetchChunk);
    std::string marks;
    std::vector<ParamValue> params;
    for (std::size_t i = start; i < end; ++i) {
      // Three ids give ?,?,? with a parameter for each.
      marks += i == start ? "?" : ",?";
      params.emplace_back(ids[i]);
    }
    auto chunk = run_photo_query(catalog, {"p.removed = 0", "p.id IN (" + marks + ")"}, params, "p.id");
    if (!chunk) return base::fail(chunk.error());
    std::move(chunk->begin(), chunk->end(), std::back_inserter(fetched));
  }
  return fetched;
}

namespace {

// Counts with the same source conditions the list uses, so the number agrees with an unfiltered
// list of that source.
Result<std::uint32_t> count_by_statement(Catalog& catalog, const Source& source) {
  std::vector<std::string> conditions{"p.removed = 0"};
  std::vector<ParamValue> params;
  if (auto s = source_conditions(catalog, source, conditions, params); !s) return base::fail(s.error());
  auto stmt = catalog.db().prepare("SELECT COUNT(*) FROM photos p WHERE " + joined(conditions));
  if (!stmt) return base::fail(stmt.error());
  if (auto b = bind_all(*stmt, params); !b) return base::fail(b.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::uint32_t{0};
  auto n = (*row)->u32(0);
  if (!n) return base::fail(n.error());
  return *n;
}

// The numbers are positions in the array of counts and must follow the order builtin_counts uses,
// or the two ways of counting would fill different slots.
Source builtin_source(std::size_t kind) {
  switch (kind) {
    case 0: return Source{Source::AllPhotos{}};
    case 1: return Source{Source::LastImport{}};
    case 2: return Source{Source::Picked{}};
    case 3: return Source{Source::Edited{}};
    default: return Source{Source::Copies{}};
  }
}

}  // namespace

Result<std::uint32_t> count_photos(Catalog& catalog, const Source& source) {
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto counted = index->count(catalog, source)) return std::move(*counted);
  return count_by_statement(catalog, source);
}

std::array<std::uint32_t, 5> count_builtin_sources(Catalog& catalog) {
  // One pass over the index for all five; the statements count one by one,
  // each failing alone.
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto counted = index->builtin_counts(catalog); counted && *counted) return **counted;
  std::array<std::uint32_t, 5> counts{};
  for (std::size_t kind = 0; kind < counts.size(); ++kind) {
    auto n = count_by_statement(catalog, builtin_source(kind));
    // A failed count becomes 0 and the others still run; the caller cannot tell it from an empty
    // source.
    counts[kind] = n ? *n : 0;
  }
  return counts;
}

// Writes into the albums passed in. The statements stop at the first failure, and albums before it
// keep their new counts while the rest keep their old ones.
Status count_albums(Catalog& catalog, std::vector<Album>& albums) {
  // All smart albums in one pass over the index.
  if (PhotoIndex* index = ready_photo_index(catalog))
    if (auto counted = index->count_albums(catalog, albums)) return std::move(*counted);
  for (Album& album : albums) {
    auto n = count_by_statement(catalog, Source{Source::Album{album.id}});
    if (!n) return base::fail(n.error());
    album.count = *n;
  }
  return {};
}

}  // namespace photo_app::library
