#pragma once
// The photo list of the library view: source, filter and sort order turned
// into one statement whose user text reaches SQL only as bound values.

#include "photo_app/library/albums.h"
#include "photo_app/library/catalog.h"
#include "photo_app/library/photo_types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace photo_app::library {

struct PhotoEntry {
  std::int64_t id = 0;
  std::string path;
  std::string file_name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  Label label = Label::None;
  bool edited = false;
  std::string taken;
  std::string copy_name;
  std::string thumb;
  bool missing = false;

  bool operator==(const PhotoEntry&) const = default;
};

struct Source {
  struct AllPhotos {};
  struct LastImport {};
  struct Picked {};
  struct Edited {};
  struct Copies {};
  struct Folder {
    std::int64_t id = 0;
  };
  struct Album {
    std::int64_t id = 0;
  };
  struct Keyword {
    std::string name;
  };
  using Kind = std::variant<AllPhotos, LastImport, Picked, Edited, Copies, Folder, Album, Keyword>;
  Kind kind;

  // The kind's number, 0..7.
  std::size_t number() const { return kind.index(); }
};

enum class FlagFilter : std::uint8_t { any = 0, picked = 1, rejected = 2, not_rejected = 3 };

struct Filter {
  std::string search;
  bool edited_only = false;
  FlagFilter flag = FlagFilter::any;
  std::optional<std::uint8_t> label;
  std::uint8_t min_rating = 0;
};

enum class SortOrder : std::uint8_t { taken_newest = 0, taken_oldest, name, edited, rating, label };
inline constexpr int kSortOrderCount = 6;

std::string_view order_by_text(SortOrder sort);

using ParamValue = std::variant<std::int64_t, std::string>;

struct PhotoQuery {
  std::vector<std::string> conditions;
  std::vector<ParamValue> params;
  std::string order;
};

inline constexpr std::size_t kMaxSearchWords = 16;

Result<std::vector<PhotoEntry>> query_photos(Catalog& catalog, const Source& source, const Filter& filter,
                                             SortOrder sort);
// The same list written over `entries`, reusing the room of their texts; on
// a failure `entries` stays as it was.
Status query_photos_into(Catalog& catalog, const Source& source, const Filter& filter, SortOrder sort,
                         std::vector<PhotoEntry>& entries);
Result<PhotoQuery> build_photo_query(Catalog& catalog, const Source& source, const Filter& filter, SortOrder sort);
Result<std::vector<PhotoEntry>> run_photo_query(Catalog& catalog, const std::vector<std::string>& conditions,
                                                const std::vector<ParamValue>& params, std::string_view order);
sqlite::Result<PhotoEntry> read_photo_entry(const sqlite::Row& row);
// One photo's list entry as the list reads it; none when there is no such photo.
Result<std::optional<PhotoEntry>> load_photo_entry(Catalog& catalog, std::int64_t id);
// Only the ids of a query's photos, in its order: how the window follows a
// running import without reading whole rows.
Result<std::vector<std::int64_t>> query_photo_ids(Catalog& catalog, const PhotoQuery& query);
// The same for the list of a source, filter and sort order.
Result<std::vector<std::int64_t>> query_photo_ids(Catalog& catalog, const Source& source, const Filter& filter,
                                                  SortOrder sort);
// The entries of these photos that are not removed, read in chunks of at most
// 500 ids, in no particular order.
Result<std::vector<PhotoEntry>> fetch_photo_entries(Catalog& catalog, const std::vector<std::int64_t>& ids);
inline constexpr std::size_t kFetchChunk = 500;
Result<std::uint32_t> count_photos(Catalog& catalog, const Source& source);
// The counts of the five built-in sources, in the order of Source's kinds;
// a count that cannot be read is 0.
std::array<std::uint32_t, 5> count_builtin_sources(Catalog& catalog);
// Sets the count of every album of the list: the photos each shows.
Status count_albums(Catalog& catalog, std::vector<Album>& albums);
Status source_conditions(Catalog& catalog, const Source& source, std::vector<std::string>& conditions,
                         std::vector<ParamValue>& params);
void smart_rule_conditions(const Rules& rules, std::vector<std::string>& conditions, std::vector<ParamValue>& params);
std::string like_pattern(std::string_view word);
// The text the smart album's days rule compares `taken` with: the local time
// `days` days (at most 100000) before now.
std::string days_rule_cutoff(std::uint32_t days);
// The words of a search text, split at Unicode white space, at most 16.
std::vector<std::string> search_words(std::string_view search);

}  // namespace photo_app::library
