#include "photo_app/library/photo_index.h"

#include "photo_app/library/change_journal.h"
#include "photo_app/library/in_ranges.h"
#include "photo_app/library/text.h"
#include "photo_app/library/text_rules.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace photo_app::library {

namespace {

constexpr std::string_view kRowColumns =
    "SELECT id, folder, path, file_name, width, height, taken, camera, lens, batch, rating, flag, label, title, "
    "caption, copy_of, copy_name, edited, edited_at, thumb, removed FROM photos";
constexpr std::string_view kLinksBetween =
    "SELECT photo, keyword FROM photo_keywords WHERE photo BETWEEN ?1 AND ?2 ORDER BY photo, keyword";
constexpr std::string_view kKeywords = "SELECT id, name FROM keywords ORDER BY name COLLATE NOCASE";
constexpr std::string_view kFolders = "SELECT id, path, name FROM folders ORDER BY name COLLATE NOCASE, path";
constexpr std::string_view kLastImport = "SELECT MAX(id) FROM imports";
constexpr std::string_view kKeywordNamed = "SELECT id FROM keywords WHERE name = ?1";
constexpr std::string_view kAlbumMembers = "SELECT photo FROM collection_photos WHERE collection = ?1";
constexpr std::string_view kAllMembers = "SELECT collection, photo FROM collection_photos";

// Row ids above this are kept by no dense table here; such a catalog is
// left to its statements.
constexpr std::int64_t kMostId = std::int64_t{1} << 26;
constexpr std::uint32_t kNoSlot = UINT32_MAX;

// --- Text arena ----------------------------------------------------------------

// Texts in chunks that never move, so that growing never copies what is there.
class Arena {
 public:
  static constexpr std::uint32_t kChunkBits = 26;  // 64 MiB
  static constexpr std::uint32_t kChunk = 1u << kChunkBits;

  // Room for `size` bytes (at most a chunk); none when the arena is full.
  std::optional<std::uint32_t> put(std::string_view a, std::string_view b = {}, std::string_view c = {},
                                   std::string_view d = {}, std::string_view e = {}, std::string_view f = {}) {
    const std::size_t size = a.size() + b.size() + c.size() + d.size() + e.size() + f.size();
    if (size > kChunk) return std::nullopt;
    if (chunks_.empty() || used_ + size > kChunk) {
      if (chunks_.size() >= (std::size_t{1} << (32 - kChunkBits))) return std::nullopt;
      chunks_.push_back(std::unique_ptr<char[]>(new char[kChunk]));  // untouched pages cost nothing
      used_ = 0;
    }
    const std::uint32_t at = static_cast<std::uint32_t>(((chunks_.size() - 1) << kChunkBits) | used_);
    char* out = chunks_.back().get() + used_;
    for (std::string_view part : {a, b, c, d, e, f}) {
      if (!part.empty()) std::memcpy(out, part.data(), part.size());
      out += part.size();
    }
    used_ += static_cast<std::uint32_t>(size);
    live_ += size;
    return at;
  }
  std::string_view at(std::uint32_t offset, std::uint32_t size) const { return {pointer(offset), size}; }
  const char* pointer(std::uint32_t offset) const {
    return chunks_[offset >> kChunkBits].get() + (offset & (kChunk - 1));
  }
  void forget(std::size_t size) {
    live_ -= size;
    garbage_ += size;
  }
  std::size_t live() const { return live_; }
  std::size_t garbage() const { return garbage_; }

  // Takes over another arena's chunks after its own; what to add to the
  // other's offsets, or none when the two do not fit in one arena.
  std::optional<std::uint32_t> absorb(Arena&& other) {
    if (chunks_.size() + other.chunks_.size() > (std::size_t{1} << (32 - kChunkBits))) return std::nullopt;
    const auto shift = static_cast<std::uint32_t>(chunks_.size() << kChunkBits);
    if (other.chunks_.empty()) return shift;
    for (auto& chunk : other.chunks_) chunks_.push_back(std::move(chunk));
    used_ = other.used_;
    live_ += other.live_;
    garbage_ += other.garbage_;
    other = Arena{};
    return shift;
  }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::uint32_t used_ = 0;
  std::size_t live_ = 0, garbage_ = 0;
};

// --- Rows --------------------------------------------------------------------

enum TextField { kPath, kFileName, kTaken, kCopyName, kThumb, kTextFields };

// One photo as stored: the values the conditions, orders and list entries
// read, unconverted (a rating of 7 stays 7).
struct Row {
  std::int64_t id = 0, folder = 0, batch = 0, edited_at = 0, copy_of = 0;
  std::int32_t rating = 0, flag = 0, label = 0, edited = 0, removed = 0;
  std::uint32_t width = 0, height = 0;
  // path, file_name, taken, copy_name and thumb, then the folded search text
  // (file name, camera, lens, title, caption, each ended by a NUL, which no
  // plain text holds, so that no word matches across two of them).
  std::uint32_t text = 0;
  std::uint32_t length[kTextFields] = {};
  std::uint32_t search_length = 0;
  std::uint32_t camera_at = 0, camera_length = 0;  // within the search text
  std::uint32_t links = 0, link_count = 0;         // keyword ids in `links`
  bool has_copy_of = false;
  bool live = false;

  std::uint32_t text_size() const {
    std::uint32_t n = search_length;
    for (std::uint32_t l : length) n += l;
    return n;
  }
};

// A stored row's columns read by the rules of its kind; false when one holds
// a value of another storage class than ours write, or text SQLite would
// compare or match otherwise. The texts point into the statement's row.
struct ReadRow {
  Row row;
  std::string_view texts[kTextFields];
  std::string search;  // folded, built afresh for each row
};

bool int32_column(const sqlite::Row& r, int column, std::int32_t& out) {
  auto v = r.integer(column);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(*v);
  return true;
}

void append_folded(std::string& out, std::string_view text) {
  const std::size_t at = out.size();
  out.append(text);
  for (std::size_t i = at; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + ('a' - 'A'));
  out += '\0';
}

bool read_row(const sqlite::Row& r, ReadRow& out) {
  Row& row = out.row;
  row = Row{};
  auto id = r.integer(0);
  auto folder = r.integer(1);
  auto width = r.u32(4);
  auto height = r.u32(5);
  auto batch = r.integer(9);
  auto edited_at = r.integer(18);
  if (!id || !folder || !width || !height || !batch || !edited_at) return false;
  row.id = *id;
  row.folder = *folder;
  row.width = *width;
  row.height = *height;
  row.batch = *batch;
  row.edited_at = *edited_at;
  if (!int32_column(r, 10, row.rating) || !int32_column(r, 11, row.flag) || !int32_column(r, 12, row.label) ||
      !int32_column(r, 17, row.edited) || !int32_column(r, 20, row.removed))
    return false;
  if (!r.is_null(15)) {
    auto copy_of = r.integer(15);
    if (!copy_of) return false;
    row.has_copy_of = true;
    row.copy_of = *copy_of;
  }
  // Read as the list reads them (valid UTF-8); compared and matched ones plain.
  const int text_columns[kTextFields] = {2, 3, 6, 16, 19};
  for (int f = 0; f < kTextFields; ++f) {
    auto t = r.text_view(text_columns[f]);
    if (!t) return false;
    out.texts[f] = *t;
    row.length[f] = static_cast<std::uint32_t>(t->size());
  }
  if (!is_plain_text(out.texts[kFileName]) || !is_plain_text(out.texts[kTaken])) return false;
  out.search.clear();
  append_folded(out.search, out.texts[kFileName]);
  const int searched_columns[4] = {7, 8, 13, 14};  // camera, lens, title, caption
  for (int f = 0; f < 4; ++f) {
    auto t = r.text_view(searched_columns[f]);
    if (!t || !is_plain_text(*t)) return false;
    if (f == 0) {
      row.camera_at = static_cast<std::uint32_t>(out.search.size());
      row.camera_length = static_cast<std::uint32_t>(t->size());
    }
    append_folded(out.search, *t);
  }
  row.search_length = static_cast<std::uint32_t>(out.search.size());
  row.live = true;
  return row.id >= 0 && row.id < kMostId && row.folder >= 0 && row.folder < kMostId;
}

// --- Orders ------------------------------------------------------------------

// The six sort orders as field lists: what their ORDER BY texts compare.
enum class Field : std::uint8_t { TakenDesc, TakenAsc, NameAsc, EditedAtDesc, RatingDesc, LabelAsc, IdAsc };

struct OrderSpec {
  Field fields[3];
  int count;
};

constexpr OrderSpec kOrders[kSortOrderCount] = {
    {{Field::TakenDesc, Field::NameAsc, Field::IdAsc}, 3},     // taken_newest
    {{Field::TakenAsc, Field::NameAsc, Field::IdAsc}, 3},      // taken_oldest
    {{Field::NameAsc, Field::IdAsc, Field::IdAsc}, 2},         // name
    {{Field::EditedAtDesc, Field::TakenDesc, Field::IdAsc}, 3},  // edited
    {{Field::RatingDesc, Field::TakenDesc, Field::IdAsc}, 3},  // rating
    {{Field::LabelAsc, Field::TakenDesc, Field::IdAsc}, 3},    // label
};

constexpr int words_of(Field f) {
  switch (f) {
    case Field::TakenDesc:
    case Field::TakenAsc: return 3;  // "2024-03-09T17:05:00" fits
    case Field::NameAsc: return 2;
    default: return 1;
  }
}

// A photo's place in one order, as words compared in turn; a text longer
// than its words is compared in full when the words tie.
struct Item {
  std::uint64_t word[6];
  std::uint32_t slot;
  std::uint8_t long_fields;  // bit i: field i did not fit its words
};

std::uint64_t signed_word(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63); }

// Big-endian words of the text, zero past its end; whether it fit.
bool text_words(std::string_view text, int words, std::uint64_t* out) {
  for (int w = 0; w < words; ++w) {
    std::uint64_t v = 0;
    for (int b = 0; b < 8; ++b) {
      const std::size_t i = static_cast<std::size_t>(w * 8 + b);
      v = (v << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    out[w] = v;
  }
  return text.size() <= static_cast<std::size_t>(words) * 8;
}

}  // namespace

// --- The index's data -------------------------------------------------------------

struct PhotoIndex::Data {
  Arena arena;
  std::vector<Row> rows;
  std::vector<std::uint32_t> slot_of;  // by photo id
  std::vector<std::int64_t> links;     // keyword ids, runs per row
  std::size_t link_garbage = 0;

  struct Keyword {
    std::int64_t id = 0;
    std::string name, folded;
  };
  std::vector<Keyword> keywords;  // in the order of name COLLATE NOCASE
  std::int64_t most_keyword_id = 0;

  struct FolderRow {
    std::int64_t id = 0;
    std::string path, name, folded;
  };
  std::vector<FolderRow> folders;  // in the order of name COLLATE NOCASE, path
  // Every folder's name and path are plain: a changed folder can be put in
  // its place by the order's own comparison.
  bool folders_plain = true;

  struct Order {
    std::vector<std::uint32_t> slots;
    std::vector<std::uint32_t> dirty;  // slots to place again
  };
  Order orders[kSortOrderCount];

  // The counts the sidebar shows, kept as rows come and go: the photos
  // listed (live, not removed) in all, picked, edited, virtual copies, by
  // import run, by folder and by keyword.
  struct Counts {
    std::uint32_t all = 0, picked = 0, edited = 0, copies = 0;
    std::unordered_map<std::int64_t, std::uint32_t> by_batch;
    std::vector<std::uint32_t> by_folder, by_keyword;  // by id
  } counts;
  std::vector<std::uint8_t> shown;  // by slot: live and not removed
  std::vector<std::int64_t> ids;    // by slot

  std::shared_ptr<ChangeFeed> feed;
  std::uint64_t readings = 1;
  // The schema cookie is the file's; the data version is a connection's own.
  std::optional<std::int64_t> schema_version, data_version;
  sqlite3* data_version_of = nullptr;
  ChangeFeed::Work foreign_work;
  bool usable = true;

  // --- texts of a row ---
  std::string_view text(const Row& row, int field) const {
    std::uint32_t at = row.text;
    for (int f = 0; f < field; ++f) at += row.length[f];
    return arena.at(at, row.length[field]);
  }
  std::string_view search(const Row& row) const {
    std::uint32_t at = row.text;
    for (std::uint32_t l : row.length) at += l;
    return arena.at(at, row.search_length);
  }
  std::string_view folded_name(const Row& row) const {
    std::string_view s = search(row);
    return s.substr(0, s.find('\0'));
  }
  std::string_view camera(const Row& row) const { return search(row).substr(row.camera_at, row.camera_length); }

  // --- rows ---
  bool store(std::uint32_t slot, ReadRow& read) {
    Row& row = rows[slot];
    const std::uint32_t links_at = row.links, link_count = row.link_count;
    const bool had_text = row.live;
    bool same_text = had_text && row.text_size() == read.row.text_size();
    if (same_text) {
      for (int f = 0; f < kTextFields && same_text; ++f) same_text = text(row, f) == read.texts[f];
      same_text = same_text && search(row) == std::string_view(read.search);
    }
    std::uint32_t at = row.text;
    if (!same_text) {
      auto put = arena.put(read.texts[0], read.texts[1], read.texts[2], read.texts[3], read.texts[4], read.search);
      if (!put) return false;
      if (had_text) arena.forget(row.text_size());
      at = *put;
    }
    row = read.row;
    row.text = at;
    row.links = links_at;
    row.link_count = link_count;
    return true;
  }

  std::uint32_t slot(std::int64_t id) const {
    return id >= 0 && static_cast<std::uint64_t>(id) < slot_of.size() ? slot_of[static_cast<std::size_t>(id)]
                                                                      : kNoSlot;
  }

  // None for an id too far past the others for a table by id.
  std::uint32_t new_slot(std::int64_t id) {
    if (id < 0 || id >= kMostId || static_cast<std::size_t>(id) > 16 * (rows.size() + 65536)) return kNoSlot;
    if (static_cast<std::uint64_t>(id) >= slot_of.size()) slot_of.resize(static_cast<std::size_t>(id) + 1, kNoSlot);
    const auto s = static_cast<std::uint32_t>(rows.size());
    rows.emplace_back();
    shown.push_back(0);
    ids.push_back(id);
    slot_of[static_cast<std::size_t>(id)] = s;
    return s;
  }

  void set_links(std::uint32_t slot, const std::vector<std::int64_t>& ids) {
    Row& row = rows[slot];
    if (ids.size() <= row.link_count) {
      std::copy(ids.begin(), ids.end(), links.begin() + row.links);
      link_garbage += row.link_count - ids.size();
    } else {
      link_garbage += row.link_count;
      row.links = static_cast<std::uint32_t>(links.size());
      links.insert(links.end(), ids.begin(), ids.end());
    }
    row.link_count = static_cast<std::uint32_t>(ids.size());
  }

  static void add(std::vector<std::uint32_t>& by_id, std::int64_t id, int sign) {
    const auto at = static_cast<std::size_t>(id);
    if (at >= by_id.size()) by_id.resize(at + 1, 0);
    by_id[at] = static_cast<std::uint32_t>(by_id[at] + sign);
  }

  // Adds (sign 1) or takes away (-1) what the row adds to the counts.
  void count(const Row& row, int sign) {
    if (!row.live || row.removed != 0) return;
    auto add_to = [sign](std::uint32_t& n) { n = static_cast<std::uint32_t>(n + sign); };
    add_to(counts.all);
    if (row.flag == 1) add_to(counts.picked);
    if (row.edited == 1) add_to(counts.edited);
    if (row.has_copy_of) add_to(counts.copies);
    add_to(counts.by_batch[row.batch]);
    add(counts.by_folder, row.folder, sign);
    for (std::uint32_t i = 0; i < row.link_count; ++i) add(counts.by_keyword, links[row.links + i], sign);
  }

  // After the row of `slot` changed from `before`: the counts, whether it
  // is listed, and the orders it may have to move in.
  void changed(std::uint32_t slot, const Row& before) {
    count(before, -1);
    const Row& row = rows[slot];
    count(row, 1);
    shown[slot] = row.live && row.removed == 0;
    mark_moved(slot, &before, row);
  }

  void relink(std::uint32_t slot, const std::vector<std::int64_t>& keyword_ids) {
    count(rows[slot], -1);
    set_links(slot, keyword_ids);
    count(rows[slot], 1);
  }

  bool has_link_in(const Row& row, const std::vector<bool>& ids) const {
    for (std::uint32_t i = 0; i < row.link_count; ++i) {
      const std::int64_t k = links[row.links + i];
      if (k >= 0 && static_cast<std::uint64_t>(k) < ids.size() && ids[static_cast<std::size_t>(k)]) return true;
    }
    return false;
  }

  // The keyword ids whose names hold the folded word.
  std::vector<bool> keywords_holding(std::string_view folded_word) const {
    std::vector<bool> ids(static_cast<std::size_t>(most_keyword_id) + 1, false);
    for (const Keyword& k : keywords)
      if (contains_folded(k.folded, folded_word)) ids[static_cast<std::size_t>(k.id)] = true;
    return ids;
  }

  // --- orders ---
  Item item(int order, std::uint32_t slot) const {
    const Row& row = rows[slot];
    Item it{};
    it.slot = slot;
    int w = 0;
    const OrderSpec& spec = kOrders[order];
    for (int f = 0; f < spec.count; ++f) {
      switch (spec.fields[f]) {
        case Field::TakenAsc:
        case Field::TakenDesc: {
          if (!text_words(text(row, kTaken), 3, it.word + w)) it.long_fields |= std::uint8_t(1u << f);
          if (spec.fields[f] == Field::TakenDesc)
            for (int i = 0; i < 3; ++i) it.word[w + i] = ~it.word[w + i];
          break;
        }
        case Field::NameAsc:
          if (!text_words(folded_name(row), 2, it.word + w)) it.long_fields |= std::uint8_t(1u << f);
          break;
        case Field::EditedAtDesc: it.word[w] = ~signed_word(row.edited_at); break;
        case Field::RatingDesc: it.word[w] = ~signed_word(row.rating); break;
        case Field::LabelAsc: it.word[w] = signed_word(row.label == 0 ? 9 : row.label); break;
        case Field::IdAsc: it.word[w] = signed_word(row.id); break;
      }
      w += words_of(spec.fields[f]);
    }
    return it;
  }

  // Negative when `a` comes first in the order.
  int compare(int order, const Item& a, const Item& b) const {
    const OrderSpec& spec = kOrders[order];
    int w = 0;
    for (int f = 0; f < spec.count; ++f) {
      const int n = words_of(spec.fields[f]);
      for (int i = 0; i < n; ++i)
        if (a.word[w + i] != b.word[w + i]) return a.word[w + i] < b.word[w + i] ? -1 : 1;
      if ((a.long_fields | b.long_fields) & (1u << f)) {
        const Row& ra = rows[a.slot];
        const Row& rb = rows[b.slot];
        int c = 0;
        switch (spec.fields[f]) {
          case Field::TakenAsc: c = compare_binary(text(ra, kTaken), text(rb, kTaken)); break;
          case Field::TakenDesc: c = -compare_binary(text(ra, kTaken), text(rb, kTaken)); break;
          case Field::NameAsc: c = compare_binary(folded_name(ra), folded_name(rb)); break;
          default: break;
        }
        if (c != 0) return c;
      }
      w += n;
    }
    return 0;
  }

  // Calls `visit` with each row of the order in turn. The rows and their
  // texts lie scattered in memory: each is asked for a little ahead, so
  // that it has arrived when its turn comes.
  template <class Visit>
  void walk(const std::vector<std::uint32_t>& slots, std::size_t begin, std::size_t end, Visit&& visit) const {
    constexpr std::size_t kRowsAhead = 16, kTextsAhead = 8;
    for (std::size_t i = begin; i < end; ++i) {
      if (i + kRowsAhead < end) __builtin_prefetch(&rows[slots[i + kRowsAhead]]);
      if (i + kTextsAhead < end) __builtin_prefetch(arena.pointer(rows[slots[i + kTextsAhead]].text));
      visit(slots[i], rows[slots[i]]);
    }
  }

  void sort_order(int order) {
    std::vector<Item> items;
    items.reserve(rows.size());
    for (std::uint32_t s = 0; s < rows.size(); ++s)
      if (rows[s].live) items.push_back(item(order, s));
    std::sort(items.begin(), items.end(),
              [&](const Item& a, const Item& b) { return compare(order, a, b) < 0; });
    Order& o = orders[order];
    o.slots.clear();
    o.slots.reserve(items.size());
    for (const Item& it : items) o.slots.push_back(it.slot);
    o.dirty.clear();
  }

  // Puts the photos changed since the order was last used in their places:
  // the others keep theirs, so each changed one is found by halving.
  void settle(int order) {
    Order& o = orders[order];
    if (o.dirty.empty()) return;
    std::sort(o.dirty.begin(), o.dirty.end());
    o.dirty.erase(std::unique(o.dirty.begin(), o.dirty.end()), o.dirty.end());
    if (o.dirty.size() > o.slots.size() / 8 + 64) return sort_order(order);
    std::vector<bool> moved(rows.size(), false);
    for (std::uint32_t s : o.dirty) moved[s] = true;
    std::erase_if(o.slots, [&](std::uint32_t s) { return moved[s]; });
    std::vector<Item> placed;
    placed.reserve(o.dirty.size());
    for (std::uint32_t s : o.dirty)
      if (rows[s].live) placed.push_back(item(order, s));
    std::sort(placed.begin(), placed.end(), [&](const Item& a, const Item& b) { return compare(order, a, b) < 0; });
    std::vector<std::uint32_t> merged;
    merged.reserve(o.slots.size() + placed.size());
    auto from = o.slots.begin();
    for (const Item& it : placed) {
      auto at = std::partition_point(from, o.slots.end(),
                                     [&](std::uint32_t s) { return compare(order, item(order, s), it) < 0; });
      merged.insert(merged.end(), from, at);
      merged.push_back(it.slot);
      from = at;
    }
    merged.insert(merged.end(), from, o.slots.end());
    o.slots = std::move(merged);
    o.dirty.clear();
  }

  void mark_moved(std::uint32_t slot, const Row* before, const Row& after) {
    for (int order = 0; order < kSortOrderCount; ++order) {
      bool moves = before == nullptr || !before->live || !after.live;
      if (!moves) {
        for (int f = 0; f < kOrders[order].count && !moves; ++f) {
          switch (kOrders[order].fields[f]) {
            case Field::TakenAsc:
            case Field::TakenDesc: moves = before->length[kTaken] != after.length[kTaken]; break;
            case Field::NameAsc: moves = before->length[kFileName] != after.length[kFileName]; break;
            case Field::EditedAtDesc: moves = before->edited_at != after.edited_at; break;
            case Field::RatingDesc: moves = before->rating != after.rating; break;
            case Field::LabelAsc: moves = before->label != after.label; break;
            case Field::IdAsc: break;
          }
        }
        // Same lengths: the texts themselves.
        if (!moves && before->text != after.text) moves = true;
      }
      if (moves) orders[order].dirty.push_back(slot);
    }
  }
};

namespace {

using Data = PhotoIndex::Data;

// --- Reading the catalog -----------------------------------------------------------

sqlite::Result<std::int64_t> pragma_value(sqlite::Connection& conn, std::string_view pragma) {
  auto stmt = conn.cached(pragma);
  if (!stmt) return base::fail(stmt.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::int64_t{0};
  auto v = (*row)->integer(0);
  stmt->reset();
  if (!v) return base::fail(v.error());
  return *v;
}

sqlite::Status read_keywords(sqlite::Connection& conn, Data& d, bool& plain) {
  auto stmt = conn.prepare(kKeywords);
  if (!stmt) return base::fail(stmt.error());
  d.keywords.clear();
  d.most_keyword_id = 0;
  for (;;) {
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return {};
    auto id = (*row)->integer(0);
    auto name = (*row)->text(1);
    if (!id || !name || *id < 0 || *id >= kMostId || !is_plain_text(*name)) {
      plain = false;
      return {};
    }
    d.most_keyword_id = std::max(d.most_keyword_id, *id);
    d.keywords.push_back({*id, *name, folded_ascii(*name)});
  }
}

sqlite::Status read_folders(sqlite::Connection& conn, Data& d, bool& plain) {
  auto stmt = conn.prepare(kFolders);
  if (!stmt) return base::fail(stmt.error());
  d.folders.clear();
  d.folders_plain = true;
  for (;;) {
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return {};
    auto id = (*row)->integer(0);
    auto path = (*row)->text(1);
    auto name = (*row)->text(2);
    if (!id || !path || !name) {
      plain = false;
      return {};
    }
    d.folders_plain = d.folders_plain && is_plain_text(*path) && is_plain_text(*name);
    std::string folded = folded_ascii(*name);
    d.folders.push_back({*id, std::move(*path), std::move(*name), std::move(folded)});
  }
}

// The folders of these ids read again, each put in its place of the order
// "name COLLATE NOCASE, path"; all of them read again where a text is not plain.
sqlite::Status take_in_folders(sqlite::Connection& conn, Data& d, const std::unordered_set<std::int64_t>& ids,
                               bool& plain) {
  if (!d.folders_plain || ids.size() > 64) return read_folders(conn, d, plain);
  auto stmt = conn.cached("SELECT id, path, name FROM folders WHERE id = ?1");
  if (!stmt) return base::fail(stmt.error());
  auto before = [](const Data::FolderRow& a, const Data::FolderRow& b) {
    const int c = compare_binary(a.folded, b.folded);
    return c != 0 ? c < 0 : compare_binary(a.path, b.path) < 0;
  };
  for (std::int64_t id : ids) {
    std::erase_if(d.folders, [id](const Data::FolderRow& f) { return f.id == id; });
    if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) {
      stmt->reset();
      continue;
    }
    auto path = (*row)->text(1);
    auto name = (*row)->text(2);
    stmt->reset();
    if (!path || !name) {
      plain = false;
      return {};
    }
    if (!is_plain_text(*path) || !is_plain_text(*name)) return read_folders(conn, d, plain);
    Data::FolderRow folder{id, std::move(*path), std::move(*name), {}};
    folder.folded = folded_ascii(folder.name);
    d.folders.insert(std::upper_bound(d.folders.begin(), d.folders.end(), folder, before), std::move(folder));
  }
  return {};
}

// The photos of one range of ids with their links, read on one connection.
struct Part {
  std::int64_t from = 0, to = 0;  // ids, both included
  std::vector<Row> rows;
  Arena arena;
  std::vector<std::int64_t> links;
  bool plain = true;
  std::optional<sqlite::Error> failure;
};

void read_part(sqlite::Connection& conn, Part& part) {
  auto fail = [&](const sqlite::Error& e) { part.failure = e; };
  {
    auto stmt = conn.prepare(std::string(kRowColumns) + " WHERE id BETWEEN ?1 AND ?2");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind(1, part.from); !b) return fail(b.error());
    if (auto b = stmt->bind(2, part.to); !b) return fail(b.error());
    ReadRow read;
    for (;;) {
      auto row = stmt->step();
      if (!row) return fail(row.error());
      if (!*row) break;
      if (!read_row(**row, read)) {
        part.plain = false;
        return;
      }
      auto at = part.arena.put(read.texts[0], read.texts[1], read.texts[2], read.texts[3], read.texts[4], read.search);
      if (!at) {
        part.plain = false;
        return;
      }
      read.row.text = *at;
      part.rows.push_back(read.row);
    }
  }
  // The links in photo order, beside the rows in id order.
  auto stmt = conn.prepare("SELECT photo, keyword FROM photo_keywords WHERE photo BETWEEN ?1 AND ?2 ORDER BY photo");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind(1, part.from); !b) return fail(b.error());
  if (auto b = stmt->bind(2, part.to); !b) return fail(b.error());
  std::size_t next = 0;
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) return;
    auto photo = (*row)->integer(0);
    auto keyword = (*row)->integer(1);
    if (!photo || !keyword || *keyword < 0 || *keyword >= kMostId) {
      part.plain = false;
      return;
    }
    while (next < part.rows.size() && part.rows[next].id < *photo) ++next;
    if (next == part.rows.size() || part.rows[next].id != *photo) continue;  // a link without its photo
    Row& owner = part.rows[next];
    if (owner.link_count == 0) owner.links = static_cast<std::uint32_t>(part.links.size());
    part.links.push_back(*keyword);
    ++owner.link_count;
  }
}

// A connection of its own for a helper that reads beside the others: it
// only reads and leaves the write-ahead log alone.
std::unique_ptr<sqlite::Connection> reading_connection(const std::filesystem::path& file) {
  auto conn = sqlite::Connection::open(file, {.create = false, .checkpoint_on_close = false});
  if (!conn) return nullptr;
  if (!(*conn)->set_busy_timeout(10000) || !(*conn)->exec("PRAGMA query_only = 1")) return nullptr;
  return std::move(*conn);
}

// Reads every photo of the catalog: past a few hundred thousand photos,
// ranges of ids on helper connections beside `conn`'s own. Every helper's
// view starts after the index began to follow the catalog's changes, so
// whatever it misses comes again as a change.
sqlite::Status read_photos(sqlite::Connection& conn, Data& d) {
  std::int64_t lowest = 0, highest = -1;
  {
    auto stmt = conn.prepare("SELECT MIN(id), MAX(id) FROM photos");
    if (!stmt) return base::fail(stmt.error());
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (*row && !(*row)->is_null(0)) {
      auto lo = (*row)->integer(0);
      auto hi = (*row)->integer(1);
      if (!lo || !hi) return base::fail(!lo ? lo.error() : hi.error());
      lowest = *lo;
      highest = *hi;
    }
  }
  if (highest < lowest) return {};
  if (lowest < 0 || highest >= kMostId) {
    d.usable = false;
    return {};
  }
  const char* file = sqlite3_db_filename(conn.handle(), "main");
  constexpr std::int64_t kIdsPerPart = 50000;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::int64_t span = highest - lowest + 1;
  const std::size_t parts =
      file && *file ? std::clamp<std::size_t>(static_cast<std::size_t>(span / kIdsPerPart), 1, std::min<std::size_t>(8, cores))
                    : 1;
  std::vector<Part> read(parts);
  for (std::size_t p = 0; p < parts; ++p) {
    read[p].from = lowest + span * static_cast<std::int64_t>(p) / static_cast<std::int64_t>(parts);
    read[p].to = lowest + span * static_cast<std::int64_t>(p + 1) / static_cast<std::int64_t>(parts) - 1;
  }
  std::vector<std::thread> helpers;
  for (std::size_t p = 1; p < parts; ++p)
    helpers.emplace_back([&part = read[p], path = std::filesystem::path(file)] {
      auto helper = reading_connection(path);
      if (!helper) {
        part.failure = sqlite::Error{SQLITE_CANTOPEN, "a reading connection could not be opened"};
        return;
      }
      sqlite::ReadScope reading(*helper);
      read_part(*helper, part);
    });
  read_part(conn, read[0]);
  for (std::thread& t : helpers) t.join();

  std::size_t total = 0;
  for (const Part& part : read) {
    if (part.failure) return base::fail(*part.failure);
    if (!part.plain) d.usable = false;
    total += part.rows.size();
  }
  if (!d.usable) return {};
  if (static_cast<std::size_t>(highest) > 16 * (total + 65536)) {  // ids too sparse for a table by id
    d.usable = false;
    return {};
  }
  d.rows.reserve(total + total / 8);
  d.slot_of.assign(static_cast<std::size_t>(highest) + 1, kNoSlot);
  for (Part& part : read) {
    auto shift = d.arena.absorb(std::move(part.arena));
    if (!shift) {
      d.usable = false;
      return {};
    }
    const auto link_base = static_cast<std::uint32_t>(d.links.size());
    d.links.insert(d.links.end(), part.links.begin(), part.links.end());
    for (Row& row : part.rows) {
      row.text += *shift;
      row.links += link_base;
      d.slot_of[static_cast<std::size_t>(row.id)] = static_cast<std::uint32_t>(d.rows.size());
      d.rows.push_back(row);
      d.shown.push_back(row.live && row.removed == 0);
      d.ids.push_back(row.id);
      d.count(row, 1);
    }
  }
  return {};
}

sqlite::Status read_all(sqlite::Connection& conn, Data& d) {
  if (auto read = read_photos(conn, d); !read || !d.usable) return read;
  bool plain = true;
  if (auto read = read_keywords(conn, d, plain); !read) return read;
  if (auto read = read_folders(conn, d, plain); !read) return read;
  if (!plain) d.usable = false;
  return {};
}

sqlite::Result<std::optional<std::int64_t>> last_import(sqlite::Connection& conn) {
  auto stmt = conn.cached(kLastImport);
  if (!stmt) return base::fail(stmt.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  if (!*row || (*row)->is_null(0)) return std::optional<std::int64_t>{};
  auto id = (*row)->integer(0);
  if (!id) return base::fail(id.error());
  return std::optional<std::int64_t>{*id};
}

// --- What a list holds -------------------------------------------------------------

// The conditions of a smart album's rules, ready to test photos with.
struct RuleTest {
  std::optional<std::int32_t> min_rating, flag, label, edited;
  std::optional<std::vector<bool>> keyword;  // the keyword ids whose names hold the rule's text
  std::optional<std::string> camera;         // folded
  std::optional<std::string> taken_from;     // the days rule

  bool matches(const Data& d, const Row& row) const {
    if (min_rating && row.rating < *min_rating) return false;
    if (flag && row.flag != *flag) return false;
    if (label && row.label != *label) return false;
    if (edited && row.edited != *edited) return false;
    if (taken_from && compare_binary(d.text(row, kTaken), *taken_from) < 0) return false;
    if (camera && !contains_folded(d.camera(row), *camera)) return false;
    if (keyword && !d.has_link_in(row, *keyword)) return false;
    return true;
  }
};

// A word LIKE can look for as plain text; none when SQLite would read it otherwise.
std::optional<std::string> like_word(sqlite::Connection& conn, std::string_view word) {
  if (!is_plain_text(word) || like_pattern(word).size() > like_pattern_limit(conn.handle())) return std::nullopt;
  return folded_ascii(word);
}

std::optional<RuleTest> rule_test(const Data& d, sqlite::Connection& conn, const Rules& rules) {
  RuleTest t;
  if (rules.min_rating != 0) t.min_rating = std::min<std::int32_t>(rules.min_rating, 5);
  if (rules.flag) t.flag = *rules.flag == FlagRule::picked ? 1 : *rules.flag == FlagRule::rejected ? -1 : 0;
  if (rules.label) t.label = static_cast<std::int32_t>(*rules.label);
  if (auto keyword = trim_white_space(rules.keyword); !keyword.empty()) {
    auto word = like_word(conn, keyword);
    if (!word) return std::nullopt;
    t.keyword = d.keywords_holding(*word);
  }
  if (auto camera = trim_white_space(rules.camera); !camera.empty()) {
    t.camera = like_word(conn, camera);
    if (!t.camera) return std::nullopt;
  }
  if (rules.edited) t.edited = *rules.edited ? 1 : 0;
  if (rules.days) t.taken_from = days_rule_cutoff(*rules.days);
  return t;
}

struct Selection {
  enum class Kind { all, none, last_import, picked, edited, copies, folder, keyword, members, rules } kind = Kind::all;
  std::int64_t value = 0;
  std::vector<bool> set;  // keyword: keyword ids; members: slots
  RuleTest rules;
  struct Word {
    std::string folded;
    std::vector<bool> keywords;
  };
  std::vector<Word> words;
  std::optional<std::int32_t> min_rating, label;
  FlagFilter flag = FlagFilter::any;
  bool edited_only = false;

  // Every photo not removed.
  bool everything() const {
    return kind == Kind::all && words.empty() && !min_rating && !label && flag == FlagFilter::any && !edited_only;
  }

  bool matches(const Data& d, const Row& row) const {
    if (row.removed != 0) return false;
    switch (kind) {
      case Kind::all: break;
      case Kind::none: return false;
      case Kind::last_import:
        if (row.batch != value) return false;
        break;
      case Kind::picked:
        if (row.flag != 1) return false;
        break;
      case Kind::edited:
        if (row.edited != 1) return false;
        break;
      case Kind::copies:
        if (!row.has_copy_of) return false;
        break;
      case Kind::folder:
        if (row.folder != value) return false;
        break;
      case Kind::keyword:
        if (!d.has_link_in(row, set)) return false;
        break;
      case Kind::members:
        if (!set[d.slot(row.id)]) return false;
        break;
      case Kind::rules:
        if (!rules.matches(d, row)) return false;
        break;
    }
    if (min_rating && row.rating < *min_rating) return false;
    switch (flag) {
      case FlagFilter::any: break;
      case FlagFilter::picked:
        if (row.flag != 1) return false;
        break;
      case FlagFilter::rejected:
        if (row.flag != -1) return false;
        break;
      case FlagFilter::not_rejected:
        if (row.flag == -1) return false;
        break;
    }
    if (label && row.label != *label) return false;
    if (edited_only && row.edited != 1) return false;
    if (!words.empty()) {
      const std::string_view searched = d.search(row);
      for (const Word& w : words)
        if (!contains_folded(searched, w.folded) && !d.has_link_in(row, w.keywords)) return false;
    }
    return true;
  }
};

// The photos of a plain album, as slots.
sqlite::Result<std::vector<bool>> album_members(const Data& d, sqlite::Connection& conn, std::int64_t album) {
  std::vector<bool> members(d.rows.size(), false);
  auto stmt = conn.cached(kAlbumMembers);
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, album); !b) return base::fail(b.error());
  for (;;) {
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return members;
    // Only an integer equals a photo id.
    if (auto photo = (*row)->integer(0); photo)
      if (const std::uint32_t s = d.slot(*photo); s != kNoSlot) members[s] = true;
  }
}

// None: the index declines (the statement decides); an error: the statement's.
std::optional<Result<Selection>> select(const Data& d, Catalog& catalog, const Source& source, const Filter& filter) {
  using R = std::optional<Result<Selection>>;
  sqlite::Connection& conn = catalog.db();
  Selection s;
  struct Visitor {
    const Data& d;
    Catalog& catalog;
    sqlite::Connection& conn;
    Selection& s;
    // True when the source could be turned into a test.
    std::optional<Status> operator()(const Source::AllPhotos&) { return Status{}; }
    std::optional<Status> operator()(const Source::LastImport&) {
      auto last = last_import(conn);
      if (!last) return Status{base::fail(LibraryError(last.error()))};
      if (*last) {
        s.kind = Selection::Kind::last_import;
        s.value = **last;
      } else {
        s.kind = Selection::Kind::none;  // "p.batch = NULL" holds for no photo
      }
      return Status{};
    }
    std::optional<Status> operator()(const Source::Picked&) {
      s.kind = Selection::Kind::picked;
      return Status{};
    }
    std::optional<Status> operator()(const Source::Edited&) {
      s.kind = Selection::Kind::edited;
      return Status{};
    }
    std::optional<Status> operator()(const Source::Copies&) {
      s.kind = Selection::Kind::copies;
      return Status{};
    }
    std::optional<Status> operator()(const Source::Folder& f) {
      s.kind = Selection::Kind::folder;
      s.value = f.id;
      return Status{};
    }
    std::optional<Status> operator()(const Source::Keyword& k) {
      // The name is compared as the column compares (COLLATE NOCASE): by SQLite.
      auto stmt = conn.cached(kKeywordNamed);
      if (!stmt) return Status{base::fail(LibraryError(stmt.error()))};
      if (auto b = stmt->bind(1, k.name); !b) return Status{base::fail(LibraryError(b.error()))};
      s.kind = Selection::Kind::keyword;
      s.set.assign(static_cast<std::size_t>(d.most_keyword_id) + 1, false);
      for (;;) {
        auto row = stmt->step();
        if (!row) return Status{base::fail(LibraryError(row.error()))};
        if (!*row) return Status{};
        auto id = (*row)->integer(0);
        if (id && *id >= 0 && *id <= d.most_keyword_id) s.set[static_cast<std::size_t>(*id)] = true;
      }
    }
    std::optional<Status> operator()(const Source::Album& a) {
      auto album = load_album(catalog, a.id);
      if (!album) return Status{base::fail(LibraryError(album.error()))};
      if (!*album) {
        s.kind = Selection::Kind::none;
      } else if ((*album)->smart) {
        auto test = rule_test(d, conn, (*album)->rules);
        if (!test) return std::nullopt;
        s.kind = Selection::Kind::rules;
        s.rules = std::move(*test);
      } else {
        auto members = album_members(d, conn, a.id);
        if (!members) return Status{base::fail(LibraryError(members.error()))};
        s.kind = Selection::Kind::members;
        s.set = std::move(*members);
      }
      return Status{};
    }
  };
  auto sourced = std::visit(Visitor{d, catalog, conn, s}, source.kind);
  if (!sourced) return std::nullopt;
  if (!*sourced) return R{base::fail(sourced->error())};
  for (const std::string& word : search_words(filter.search)) {
    auto folded = like_word(conn, word);
    if (!folded) return std::nullopt;
    Selection::Word w{std::move(*folded), {}};
    w.keywords = d.keywords_holding(w.folded);
    s.words.push_back(std::move(w));
  }
  if (filter.min_rating != 0) s.min_rating = filter.min_rating;
  s.flag = filter.flag;
  if (filter.label) s.label = *filter.label;
  s.edited_only = filter.edited_only;
  return R{std::move(s)};
}

// The ids, sorted, as runs of consecutive ids: an import's photos come in
// one run, so each run is read by one statement.
std::vector<std::pair<std::int64_t, std::int64_t>> id_runs(const std::unordered_set<std::int64_t>& ids) {
  std::vector<std::int64_t> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  for (std::int64_t id : sorted) {
    if (!runs.empty() && runs.back().second + 1 == id)
      runs.back().second = id;
    else
      runs.emplace_back(id, id);
  }
  return runs;
}

// Steps through the rows of a statement over a run of ids, ordered by the
// id in column 0: `each(id, row)` for every row, and `each(id, nullptr)` for
// every id of the run without one, all in id order. False on a failure or
// when `each` returns false.
template <class Each>
bool walk_run(sqlite::Statement& stmt, std::int64_t first, std::int64_t last, Each&& each) {
  struct Reset {
    sqlite::Statement& stmt;
    ~Reset() { stmt.reset(); }
  } reset{stmt};
  if (!stmt.bind(1, first) || !stmt.bind(2, last)) return false;
  // Offsets from `first`, so that no id past the run is ever formed.
  const auto offset = [first](std::int64_t id) {
    return static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first);
  };
  const std::uint64_t end = offset(last) + 1;  // a run never spans every id
  std::uint64_t next = 0;                      // the first offset not yet handed on
  auto absent_until = [&](std::uint64_t until) {
    for (; next < until; ++next)
      if (!each(static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + next),
                static_cast<const sqlite::Row*>(nullptr)))
        return false;
    return true;
  };
  for (;;) {
    auto row = stmt.step();
    if (!row) return false;
    if (!*row) return absent_until(end);
    auto id = (*row)->integer(0);
    if (!id || *id < first || *id > last) return false;
    const std::uint64_t at = offset(*id);
    // Several rows of one id (a photo's links) follow each other.
    if (at + 1 != next) {
      if (at < next || !absent_until(at)) return false;
      next = at + 1;
    }
    if (!each(*id, &**row)) return false;
  }
}

// Reads the rows of these photos again; false when one can no longer be kept.
bool take_in_rows(Data& d, sqlite::Connection& conn, const std::unordered_set<std::int64_t>& ids,
                  std::unordered_set<std::int64_t>& new_photos) {
  static const std::string rows_between = std::string(kRowColumns) + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id";
  auto stmt = conn.cached(rows_between);
  if (!stmt) return false;
  ReadRow read;
  auto take_in = [&](std::int64_t id, const sqlite::Row* found) {
    std::uint32_t s = d.slot(id);
    if (!found) {
      if (s == kNoSlot || !d.rows[s].live) return true;
      const Row before = d.rows[s];
      d.arena.forget(before.text_size());
      d.link_garbage += before.link_count;
      d.rows[s].live = false;
      d.changed(s, before);
      d.rows[s].link_count = 0;
      return true;
    }
    // The texts read point into the statement's row until its next step.
    if (!read_row(*found, read)) return false;
    if (s == kNoSlot) {
      s = d.new_slot(id);
      if (s == kNoSlot) return false;
      new_photos.insert(id);
    } else if (!d.rows[s].live) {
      new_photos.insert(id);
    }
    const Row before = d.rows[s];
    if (!d.store(s, read)) return false;
    d.changed(s, before);
    return true;
  };
  for (const auto& [first, last] : id_runs(ids))
    if (!walk_run(*stmt, first, last, take_in)) return false;
  return true;
}

bool take_in_links(Data& d, sqlite::Connection& conn, const std::unordered_set<std::int64_t>& photos) {
  auto stmt = conn.cached(kLinksBetween);
  if (!stmt) return false;
  std::vector<std::int64_t> ids;
  std::int64_t photo = -1;  // whose links `ids` holds
  auto relink = [&] {
    const std::uint32_t s = d.slot(photo);
    if (s != kNoSlot && d.rows[s].live) d.relink(s, ids);
    ids.clear();
  };
  auto take_in = [&](std::int64_t id, const sqlite::Row* found) {
    if (id != photo) {
      if (photo >= 0) relink();
      photo = id;
    }
    if (!found) return true;
    auto k = found->integer(1);
    if (!k || *k < 0 || *k >= kMostId) return false;
    ids.push_back(*k);
    return true;
  };
  for (const auto& [first, last] : id_runs(photos)) {
    if (!walk_run(*stmt, first, last, take_in)) return false;
    if (photo >= 0) relink();
    photo = -1;
  }
  return true;
}

// Texts and links written over leave garbage behind; past half of what is
// kept, everything is copied afresh.
void tidy(Data& d) {
  const bool texts = d.arena.garbage() > d.arena.live() / 2 + (std::size_t{16} << 20);
  const bool links = d.link_garbage > d.links.size() / 2 + (std::size_t{1} << 20);
  if (!texts && !links) return;
  Arena arena;
  std::vector<std::int64_t> kept_links;
  kept_links.reserve(d.links.size() - d.link_garbage);
  for (Row& row : d.rows) {
    if (!row.live) continue;
    std::string_view all = d.arena.at(row.text, row.text_size());
    auto put = arena.put(all);
    if (!put) return;  // keeps the old arena
    row.text = *put;
    const std::uint32_t at = static_cast<std::uint32_t>(kept_links.size());
    kept_links.insert(kept_links.end(), d.links.begin() + row.links, d.links.begin() + row.links + row.link_count);
    row.links = at;
  }
  d.arena = std::move(arena);
  d.links = std::move(kept_links);
  d.link_garbage = 0;
}

}  // namespace

// --- PhotoIndex -------------------------------------------------------------------

PhotoIndex::PhotoIndex(std::unique_ptr<Data> data) : data_(std::move(data)) {}
PhotoIndex::~PhotoIndex() = default;

Result<std::unique_ptr<PhotoIndex>> PhotoIndex::build(sqlite::Connection& conn) {
  auto d = std::make_unique<Data>();
  // Following first: a change committed while the rows are read comes again.
  d->feed = ChangeFeed::follow(conn.handle(), nullptr);
  if (!d->feed) d->usable = false;
  {
    sqlite::ReadScope reading(conn);
    if (d->usable) {
      if (auto read = read_all(conn, *d); !read) return base::fail(LibraryError(read.error()));
      auto schema = pragma_value(conn, "PRAGMA schema_version");
      auto version = pragma_value(conn, "PRAGMA data_version");
      if (!schema || !version) return base::fail(LibraryError(!schema ? schema.error() : version.error()));
      d->schema_version = *schema;
      d->data_version = *version;
      d->data_version_of = conn.handle();
    }
  }
  if (d->usable) {
    std::vector<std::thread> sorters;
    for (int order = 1; order < kSortOrderCount; ++order)
      sorters.emplace_back([&d, order] { d->sort_order(order); });
    d->sort_order(0);
    for (std::thread& t : sorters) t.join();
  }
  return std::unique_ptr<PhotoIndex>(new PhotoIndex(std::move(d)));
}

std::uint64_t PhotoIndex::readings() const { return data_->readings; }

bool PhotoIndex::describes(sqlite3* db) const {
  auto file = ChangeFeed::file_of(db);
  return data_->feed && file && *file == data_->feed->file();
}

bool PhotoIndex::bring_up_to_date(sqlite::Connection& conn) {
  // Reads everything again; what changed until now counts as seen.
  auto read_again = [&] {
    auto fresh = build(conn);
    if (!fresh) {
      data_->usable = false;
      return false;
    }
    const std::uint64_t readings = data_->readings;
    data_ = std::move((*fresh)->data_);
    data_->readings = readings + 1;
    if (!data_->usable) return false;
    data_->feed->set_own(conn.handle());
    data_->foreign_work = data_->feed->foreign_work();
    return true;
  };
  Data& d = *data_;
  if (!d.usable) return false;
  // Inside a transaction the connection sees its own view; the statement follows it.
  if (conn.in_transaction()) return false;
  d.feed->set_own(conn.handle());
  CatalogChanges changes = d.feed->take();
  if (changes.too_many) return read_again();
  std::unordered_set<std::int64_t> new_photos;
  if (!changes.photos.empty() && !take_in_rows(d, conn, changes.photos, new_photos)) d.usable = false;
  // A photo that came in brings its links with it.
  changes.keyword_links.insert(new_photos.begin(), new_photos.end());
  if (d.usable && !changes.keyword_links.empty() && !take_in_links(d, conn, changes.keyword_links)) d.usable = false;
  bool plain = true;
  if (d.usable && changes.keywords && !read_keywords(conn, d, plain)) d.usable = false;
  if (d.usable && !changes.folders.empty() && !take_in_folders(conn, d, changes.folders, plain)) d.usable = false;
  if (!plain) d.usable = false;
  if (!d.usable) return false;
  tidy(d);

  // A table changed shape (nothing of ours does that to an open catalog):
  // from now on the statements answer.
  auto schema = pragma_value(conn, "PRAGMA schema_version");
  if (!schema || (d.schema_version && *schema != *d.schema_version)) {
    d.usable = false;
    return false;
  }
  d.schema_version = *schema;
  // A commit that no connection of this process began: read everything again.
  auto version = pragma_value(conn, "PRAGMA data_version");
  if (!version) {
    d.usable = false;
    return false;
  }
  const ChangeFeed::Work work = d.feed->foreign_work();
  const bool explained = work != d.foreign_work || work.begun != work.done;
  d.foreign_work = work;
  // A version read on another connection (the reading beside the opening)
  // says nothing here: from now on this one's counts.
  const bool comparable = d.data_version_of == conn.handle();
  if (comparable && *version != *d.data_version && !explained) return read_again();
  d.data_version = *version;
  d.data_version_of = conn.handle();
  return true;
}

namespace {

// The rows of the order that the selection holds, in order: each range of
// the order looked at by a hand of its own.
std::vector<std::uint32_t> matching(const Data& d, int order, const Selection& selected) {
  const std::vector<std::uint32_t>& slots = d.orders[order].slots;
  if (selected.everything()) {
    // Only whether each is listed, from a byte per photo: one pass is
    // quicker than the hands would be to start.
    std::vector<std::uint32_t> out;
    out.reserve(d.counts.all);
    for (std::uint32_t slot : slots)
      if (d.shown[slot]) out.push_back(slot);
    return out;
  }
  std::mutex lock;
  std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>> ranges;
  in_ranges(slots.size(), 32768, [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint32_t> mine;
    mine.reserve(end - begin);
    d.walk(slots, begin, end, [&](std::uint32_t slot, const Row& row) {
      if (selected.matches(d, row)) mine.push_back(slot);
    });
    std::lock_guard guard(lock);
    ranges.emplace_back(begin, std::move(mine));
  });
  std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (ranges.size() == 1) return std::move(ranges.front().second);
  std::size_t total = 0;
  for (const auto& r : ranges) total += r.second.size();
  std::vector<std::uint32_t> out;
  out.reserve(total);
  for (const auto& r : ranges) out.insert(out.end(), r.second.begin(), r.second.end());
  return out;
}

// Writes the entry over an existing one, keeping the room its texts had.
void fill_entry(const Data& d, const Row& row, PhotoEntry& e) {
  const char* text = d.arena.pointer(row.text);
  auto next = [&](std::string& into, int field) {
    into.assign(text, row.length[field]);
    text += row.length[field];
  };
  e.id = row.id;
  next(e.path, kPath);
  next(e.file_name, kFileName);
  next(e.taken, kTaken);
  next(e.copy_name, kCopyName);
  next(e.thumb, kThumb);
  e.width = row.width;
  e.height = row.height;
  e.rating = rating_from_stored(row.rating);
  e.flag = flag_from_stored(row.flag);
  e.label = label_from_stored(row.label);
  e.edited = row.edited != 0;
  e.missing = false;
}

}  // namespace

std::optional<Status> PhotoIndex::list_into(Catalog& catalog, const Source& source, const Filter& filter,
                                            SortOrder sort, std::vector<PhotoEntry>& entries) {
  Data& d = *data_;
  auto selection = select(d, catalog, source, filter);
  if (!selection) return std::nullopt;
  if (!*selection) return Status{base::fail(selection->error())};
  const int order = static_cast<int>(sort);
  d.settle(order);
  const std::vector<std::uint32_t> slots = matching(d, order, **selection);
  // Room to grow as photos come in, so that following an import seldom moves the list.
  if (entries.capacity() < slots.size()) entries.reserve(slots.size() + slots.size() / 16 + 1024);
  entries.resize(slots.size());
  in_ranges(slots.size(), 16384, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (i + 8 < end) __builtin_prefetch(d.arena.pointer(d.rows[slots[i + 8]].text));
      fill_entry(d, d.rows[slots[i]], entries[i]);
    }
  });
  return Status{};
}

std::optional<Result<std::vector<PhotoEntry>>> PhotoIndex::list(Catalog& catalog, const Source& source,
                                                                const Filter& filter, SortOrder sort) {
  std::vector<PhotoEntry> entries;
  auto listed = list_into(catalog, source, filter, sort, entries);
  if (!listed) return std::nullopt;
  if (!*listed) return Result<std::vector<PhotoEntry>>{base::fail(listed->error())};
  return Result<std::vector<PhotoEntry>>{std::move(entries)};
}

std::optional<Result<std::vector<std::int64_t>>> PhotoIndex::list_ids(Catalog& catalog, const Source& source,
                                                                      const Filter& filter, SortOrder sort) {
  Data& d = *data_;
  auto selection = select(d, catalog, source, filter);
  if (!selection) return std::nullopt;
  if (!*selection) return Result<std::vector<std::int64_t>>{base::fail(selection->error())};
  const int order = static_cast<int>(sort);
  d.settle(order);
  // Asked every half second while an import runs: every photo is read
  // straight into ids, on several hands, each part of the order counted
  // first so that each knows where its ids go.
  if ((*selection)->everything()) {
    const std::vector<std::uint32_t>& slots = d.orders[order].slots;
    constexpr std::size_t kParts = 8;
    const std::size_t parts = std::clamp<std::size_t>(slots.size() / 65536, 1, kParts);
    const auto part_begin = [&](std::size_t p) { return slots.size() * p / parts; };
    std::array<std::size_t, kParts + 1> starts{};
    in_ranges(parts, 1, [&](std::size_t first, std::size_t end) {
      for (std::size_t p = first; p < end; ++p)
        for (std::size_t i = part_begin(p); i < part_begin(p + 1); ++i) starts[p + 1] += d.shown[slots[i]];
    });
    for (std::size_t p = 0; p < parts; ++p) starts[p + 1] += starts[p];
    std::vector<std::int64_t> ids(starts[parts]);
    in_ranges(parts, 1, [&](std::size_t first, std::size_t end) {
      for (std::size_t p = first; p < end; ++p) {
        std::size_t at = starts[p];
        for (std::size_t i = part_begin(p); i < part_begin(p + 1); ++i)
          if (d.shown[slots[i]]) ids[at++] = d.ids[slots[i]];
      }
    });
    return Result<std::vector<std::int64_t>>{std::move(ids)};
  }
  const std::vector<std::uint32_t> slots = matching(d, order, **selection);
  std::vector<std::int64_t> ids(slots.size());
  in_ranges(slots.size(), 65536, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) ids[i] = d.ids[slots[i]];
  });
  return Result<std::vector<std::int64_t>>{std::move(ids)};
}

namespace {

// Counts over every live photo not removed, `count(row, tally)` adding to a
// hand's own tally, summed at the end.
template <class Tally, class Count>
Tally tally_rows(const Data& d, const Tally& zero, Count&& count) {
  std::mutex lock;
  Tally total = zero;
  in_ranges(d.rows.size(), 65536, [&](std::size_t begin, std::size_t end) {
    Tally mine = zero;
    for (std::size_t i = begin; i < end; ++i) {
      const Row& row = d.rows[i];
      if (row.live && row.removed == 0) count(row, mine);
    }
    std::lock_guard guard(lock);
    for (std::size_t k = 0; k < total.size(); ++k) total[k] += mine[k];
  });
  return total;
}

}  // namespace

std::optional<Result<std::uint32_t>> PhotoIndex::count(Catalog& catalog, const Source& source) {
  Data& d = *data_;
  auto selection = select(d, catalog, source, Filter{});
  if (!selection) return std::nullopt;
  if (!*selection) return Result<std::uint32_t>{base::fail(selection->error())};
  const Selection& selected = **selection;
  // The kept counts answer the sources that are one column's value.
  auto kept = [&](const std::vector<std::uint32_t>& by_id, std::int64_t id) {
    return id >= 0 && static_cast<std::uint64_t>(id) < by_id.size() ? by_id[static_cast<std::size_t>(id)] : 0u;
  };
  switch (selected.kind) {
    case Selection::Kind::all: return Result<std::uint32_t>{d.counts.all};
    case Selection::Kind::none: return Result<std::uint32_t>{0u};
    case Selection::Kind::picked: return Result<std::uint32_t>{d.counts.picked};
    case Selection::Kind::edited: return Result<std::uint32_t>{d.counts.edited};
    case Selection::Kind::copies: return Result<std::uint32_t>{d.counts.copies};
    case Selection::Kind::folder: return Result<std::uint32_t>{kept(d.counts.by_folder, selected.value)};
    case Selection::Kind::last_import: {
      auto at = d.counts.by_batch.find(selected.value);
      return Result<std::uint32_t>{at == d.counts.by_batch.end() ? 0u : at->second};
    }
    default: break;
  }
  auto n = tally_rows(d, std::array<std::uint32_t, 1>{}, [&](const Row& row, std::array<std::uint32_t, 1>& t) {
    if (selected.matches(d, row)) ++t[0];
  });
  return Result<std::uint32_t>{n[0]};
}

std::optional<Result<std::array<std::uint32_t, 5>>> PhotoIndex::builtin_counts(Catalog& catalog) {
  Data& d = *data_;
  auto last = last_import(catalog.db());
  if (!last) return Result<std::array<std::uint32_t, 5>>{base::fail(LibraryError(last.error()))};
  const auto batch = *last ? d.counts.by_batch.find(**last) : d.counts.by_batch.end();
  const std::uint32_t last_import = batch == d.counts.by_batch.end() ? 0 : batch->second;
  return Result<std::array<std::uint32_t, 5>>{
      std::array<std::uint32_t, 5>{d.counts.all, last_import, d.counts.picked, d.counts.edited, d.counts.copies}};
}

std::optional<Status> PhotoIndex::count_albums(Catalog& catalog, std::vector<Album>& albums) {
  Data& d = *data_;
  sqlite::Connection& conn = catalog.db();
  std::vector<std::pair<std::size_t, RuleTest>> smart;
  std::unordered_map<std::int64_t, std::size_t> plain;  // album id -> position
  for (std::size_t i = 0; i < albums.size(); ++i) {
    albums[i].count = 0;
    if (albums[i].smart) {
      auto test = rule_test(d, conn, albums[i].rules);
      if (!test) return std::nullopt;
      smart.emplace_back(i, std::move(*test));
    } else {
      plain.emplace(albums[i].id, i);
    }
  }
  if (!plain.empty()) {
    auto stmt = conn.prepare(kAllMembers);
    if (!stmt) return Status{base::fail(LibraryError(stmt.error()))};
    for (;;) {
      auto row = stmt->step();
      if (!row) return Status{base::fail(LibraryError(row.error()))};
      if (!*row) break;
      auto album = (*row)->integer(0);
      auto photo = (*row)->integer(1);
      if (!album || !photo) continue;  // no integer equals no album and no photo
      auto at = plain.find(*album);
      if (at == plain.end()) continue;
      const std::uint32_t s = d.slot(*photo);
      if (s != kNoSlot && d.rows[s].live && d.rows[s].removed == 0) ++albums[at->second].count;
    }
  }
  if (!smart.empty()) {
    // Every smart album in one pass over the photos.
    auto counts = tally_rows(d, std::vector<std::uint32_t>(smart.size(), 0),
                             [&](const Row& row, std::vector<std::uint32_t>& t) {
                               for (std::size_t k = 0; k < smart.size(); ++k)
                                 if (smart[k].second.matches(d, row)) ++t[k];
                             });
    for (std::size_t k = 0; k < smart.size(); ++k) albums[smart[k].first].count = counts[k];
  }
  return Status{};
}

std::optional<Result<std::vector<Folder>>> PhotoIndex::folders() {
  Data& d = *data_;
  std::vector<Folder> out;
  for (const Data::FolderRow& f : d.folders) {
    if (f.id < 0 || static_cast<std::uint64_t>(f.id) >= d.counts.by_folder.size()) continue;
    if (const std::uint32_t n = d.counts.by_folder[static_cast<std::size_t>(f.id)]; n > 0)
      out.push_back(Folder{f.id, f.path, f.name, n});
  }
  return Result<std::vector<Folder>>{std::move(out)};
}

std::optional<Result<std::vector<KeywordCount>>> PhotoIndex::keyword_counts() {
  Data& d = *data_;
  std::vector<KeywordCount> out;
  for (const Data::Keyword& k : d.keywords) {
    if (static_cast<std::uint64_t>(k.id) >= d.counts.by_keyword.size()) continue;
    if (const std::uint32_t n = d.counts.by_keyword[static_cast<std::size_t>(k.id)]; n > 0)
      out.push_back(KeywordCount{k.name, n});
  }
  return Result<std::vector<KeywordCount>>{std::move(out)};
}

std::vector<PhotoEntry> PhotoIndex::entries(const std::vector<std::int64_t>& ids) {
  Data& d = *data_;
  std::vector<PhotoEntry> out;
  out.reserve(ids.size());
  for (std::int64_t id : ids) {
    const std::uint32_t s = d.slot(id);
    if (s == kNoSlot || !d.rows[s].live || d.rows[s].removed != 0) continue;
    fill_entry(d, d.rows[s], out.emplace_back());
  }
  return out;
}

// --- Reading beside the opening ------------------------------------------------------

struct PreparedPhotoIndex::Shared {
  std::unique_ptr<PhotoIndex> index;
};

PreparedPhotoIndex PreparedPhotoIndex::start(const std::filesystem::path& package) {
  PreparedPhotoIndex prepared;
  prepared.shared_ = std::make_shared<Shared>();
  prepared.reader_ = std::thread([shared = prepared.shared_, file = package / kCatalogFile] {
    // Reads only, and leaves the write-ahead log to the window's connection.
    auto conn = sqlite::Connection::open(file, {.create = false, .checkpoint_on_close = false});
    if (!conn) return;
    sqlite::Connection& db = **conn;
    if (!db.set_busy_timeout(10000) || !db.exec("PRAGMA query_only = 1")) return;
    auto version = read_user_version(db);
    if (!version || *version != CATALOG_VERSION) return;
    // Another journal mode would have the opening switch it while this reads.
    auto mode = db.prepare("PRAGMA journal_mode");
    if (!mode) return;
    auto row = mode->step();
    if (!row || !*row) return;
    auto name = (*row)->text(0);
    if (!name || *name != "wal") return;
    mode->reset();
    if (auto built = PhotoIndex::build(db)) shared->index = std::move(*built);
  });
  return prepared;
}

PreparedPhotoIndex::PreparedPhotoIndex(PreparedPhotoIndex&&) noexcept = default;
PreparedPhotoIndex& PreparedPhotoIndex::operator=(PreparedPhotoIndex&& other) noexcept {
  if (this != &other) {
    if (reader_.joinable()) reader_.join();
    shared_ = std::move(other.shared_);
    reader_ = std::move(other.reader_);
  }
  return *this;
}

PreparedPhotoIndex::~PreparedPhotoIndex() {
  if (reader_.joinable()) reader_.join();
}

std::unique_ptr<PhotoIndex> PreparedPhotoIndex::take(const Catalog& catalog) {
  if (reader_.joinable()) reader_.join();
  if (!shared_ || !shared_->index || !catalog.conn) return nullptr;
  std::unique_ptr<PhotoIndex> index = std::move(shared_->index);
  if (!index->describes(catalog.conn->handle())) return nullptr;
  return index;
}

void attach_photo_index(Catalog& catalog, PreparedPhotoIndex prepared) {
  if (catalog.index || !catalog.conn) return;
  std::unique_ptr<PhotoIndex> index = prepared.take(catalog);
  if (!index) {
    auto built = PhotoIndex::build(catalog.db());
    if (!built) return;
    index = std::move(*built);
  }
  catalog.index = std::move(index);
}

PhotoIndex* ready_photo_index(Catalog& catalog) {
  if (!catalog.index || !catalog.conn) return nullptr;
  return catalog.index->bring_up_to_date(*catalog.conn) ? catalog.index.get() : nullptr;
}

}  // namespace photo_app::library
