/*
 * Answers a photo search in two passes. search_photos checks the arguments, turns words, stars,
 * flag, label and keyword into a catalog filter and has the rows queried newest first.
 * collect_search_hits then drops rows by date and by the unedited wish, and stops at the limit, so
 * a cut list keeps the newest matches. An argument that fails its check is answered before the
 * catalog is queried.
 */
#include "photo_app/ai/search_tool.h"

#include <algorithm>
#include <array>
#include <utility>

#include "photo_app/library/text.h"

namespace photo_app::ai {

namespace lib = photo_app::library;

std::string_view flag_word(lib::Flag flag) {
  switch (flag) {
    case lib::Flag::Pick: return "picked";
    case lib::Flag::Reject: return "rejected";
    case lib::Flag::None: break;
  }
  return "none";
}

std::string_view label_word(lib::Label label) {
  static constexpr std::array<std::string_view, 6> kWords = {"none", "red", "yellow", "green", "blue", "purple"};
  const auto index = static_cast<std::size_t>(label);
  // A label value past the table, such as 6, reads as "none" instead of indexing outside the
  // array.
  return index < kWords.size() ? kWords[index] : kWords[0];
}

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Compares the first ten bytes alone. With the date 2024-05-01, a taken text that starts with
// 2024-05-01 passes whatever time follows, while the whole text would sort after the date and
// fail.
bool taken_on_or_before(std::string_view taken, std::string_view date) {
  if (taken.size() < 10) return false;
  // A continuation byte here means the cut at ten would split a UTF-8 character, so the text
  // counts as no match.
  if (taken.size() > 10 && is_continuation_byte(taken[10])) return false;
  return taken.substr(0, 10) <= date;
}

json::Value hit(const lib::PhotoEntry& entry) {
  json::Object object;
  object.reserve(9);
  object.set("id", entry.id);
  object.set("file", text_value(entry.file_name));
  object.set("copy", text_value(entry.copy_name));
  object.set("rating", entry.rating);
  object.set("flag", flag_word(entry.flag));
  object.set("label", label_word(entry.label));
  object.set("taken", text_value(entry.taken));
  object.set("edited", entry.edited);
  object.set("missing", entry.missing);
  return json::Value(std::move(object));
}

}  // namespace

json::Array collect_search_hits(const std::vector<lib::PhotoEntry>& entries, std::optional<bool> edited,
                                const std::optional<std::string>& taken_after,
                                const std::optional<std::string>& taken_before, std::size_t limit) {
  json::Array hits;
  for (const lib::PhotoEntry& entry : entries) {
    if (hits.size() >= limit) break;
    // An absent wish is not equal to false, so it drops nothing. The wish for edited photos is
    // handled by the query's filter.
    if (edited == false && entry.edited) continue;
    // Byte-wise on the whole text: every time of the day of the date passes.
    if (taken_after && std::string_view(entry.taken) < *taken_after) continue;
    if (taken_before && !taken_on_or_before(entry.taken, *taken_before)) continue;
    hits.push_back(hit(entry));
  }
  return hits;
}

ToolCallOutcome search_photos(editor::Editor& editor, const DispatchState& state, SearchArgs args) {
  (void)state;
  if (!editor.library) return no_library_error();
  auto after = check_date_text(args.taken_after);
  if (!after) return after.error();
  auto before = check_date_text(args.taken_before);
  if (!before) return before.error();

  lib::Filter filter;
  if (args.query) filter.search = std::string(lib::first_chars(*args.query, kMaxQueryChars));
  // A missing rating becomes 0 and a 9 becomes 5.
  filter.min_rating = std::min<std::uint8_t>(args.min_rating.value_or(0), 5);
  if (args.flag) {
    if (*args.flag == "picked")
      filter.flag = lib::FlagFilter::picked;
    else if (*args.flag == "rejected")
      filter.flag = lib::FlagFilter::rejected;
    else if (*args.flag == "not_rejected")
      filter.flag = lib::FlagFilter::not_rejected;
    else
      return invalid_arguments("flag is picked, rejected or not_rejected.");
  }
  if (args.label) {
    auto label = parse_label_arg(*args.label);
    if (!label) return label.error();
    // Zero, which label_word calls "none", leaves the filter's label unset.
    if (*label != 0) filter.label = *label;
  }
  filter.edited_only = args.edited == true;
  lib::Source source{lib::Source::AllPhotos{}};
  if (args.keyword) source = lib::Source{lib::Source::Keyword{std::string(lib::first_chars(*args.keyword, kMaxKeywordChars))}};

  lib::Library& library = *editor.library;
  auto entries = lib::query_photos(library.catalog, source, filter, lib::SortOrder::taken_newest);
  if (!entries) return tool_failed(entries.error().message());
  // The mark comes from the library's own set and must be in place before the records are built.
  for (lib::PhotoEntry& entry : *entries) entry.missing = library.missing.contains(entry.id);

  std::size_t limit = kSearchLimit;
  // A limit of 0 becomes 1 and 9000 becomes 500. Clamping in 64 bits comes before the value is
  // stored as a size.
  if (args.limit) limit = std::clamp<std::uint64_t>(*args.limit, 1, kMaxSearchLimit);
  json::Array hits = collect_search_hits(*entries, args.edited, *after, *before, limit);
  // The size is read here because hits is moved into the data below.
  std::string text = std::to_string(hits.size()) + " photos found.";
  json::Object data;
  data.set("photos", json::Value(std::move(hits)));
  return ToolOutput{std::move(text), json::Value(std::move(data)), std::nullopt};
}

}  // namespace photo_app::ai
