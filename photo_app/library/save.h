#pragma once
// Writing a photo's editable record back to the catalog, and the keyword
// writer shared with the import.

#include "photo_app/library/photo.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace photo_app::library {

inline constexpr std::size_t kMaxTextChars = 10000;
inline constexpr std::size_t kMaxKeywordChars = 100;
inline constexpr std::size_t kMaxKeywords = 1000;

// Rating, flag, label, title and caption always; settings (with the edited
// mark, its time and a fresh preview) only when their text changes; keywords
// replaced. One transaction. Texts that are not valid UTF-8 are stored with
// U+FFFD in place of their bad bytes. `edited_at` is the wall-clock time in
// whole seconds since 1970 that an edit of the settings records.
Status save_photo_meta(Catalog& catalog, std::int64_t id, const PhotoMeta& meta, std::int64_t edited_at);
// The same at the current time.
Status save_photo_meta(Catalog& catalog, std::int64_t id, const PhotoMeta& meta);

struct MetaWrite {
  std::int64_t id = 0;
  const PhotoMeta* meta = nullptr;
};

// Many records written as save_photo_meta writes one, in one transaction with
// the statements prepared once; keywords are rewritten only for photos whose
// keywords differ from the stored ones. A photo the catalog refuses (missing,
// a trigger or constraint) is rolled back alone and the others are kept; a
// failure of the catalog itself (a lock held elsewhere, a full disk, the
// commit) stores none of them. One status per write, in order.
std::vector<Status> save_photo_metas(Catalog& catalog, std::span<const MetaWrite> writes, std::int64_t edited_at);
// Replaces the photo's keyword links. Opens no transaction: callers run it in theirs.
sqlite::Status save_keywords(Catalog& catalog, std::int64_t id, const std::vector<std::string>& keywords);
std::optional<std::string> clean_keyword(std::string_view text);
// The keywords of a typed text: the pieces between "," and ";", each cleaned
// by clean_keyword; pieces that clean to nothing, and repeats of an earlier
// piece that differ only in ASCII letter case, are dropped.
std::vector<std::string> parse_keywords(std::string_view text);
// Equal when ASCII letter case is ignored (how keywords match).
bool same_keyword(std::string_view a, std::string_view b);

}  // namespace photo_app::library
