/*
 * Loads, queries and saves the set of learned ids. load_learned fills the slot once and hands out
 * the set inside it; after learned_insert the caller has to call save_learned itself, as inserting
 * does not write the file.
 */
#include "shell/learned.h"

#include <algorithm>
#include <vector>

#include "json/value.h"
#include "json/writer.h"
#include "shell/data_dir.h"
#include "shell/json_file.h"

namespace shell {
namespace {

base::Result<std::vector<std::string>> learned_ids_from_json(std::string_view text) {
  std::vector<std::string> ids;
  auto status = read_json_document(text, [&](json::Reader& reader) { return read_json_string_array(reader, ids); });
  if (!status) return base::fail(status.error());
  return ids;
}

json::Value learned_json(const LearnedSet& set) {
  std::vector<std::string_view> ids(set.begin(), set.end());
  // An unordered_set has no fixed order, so sorting gives the same file for the same ids; "Zoom"
  // comes before "crop" (0x5A < 0x63).
  std::sort(ids.begin(), ids.end());  // string_view compares bytes as unsigned chars
  json::Array array;
  array.reserve(ids.size());
  for (std::string_view id : ids) array.emplace_back(id);
  return json::Value(std::move(array));
}

}  // namespace

LearnedSet read_learned_file(const std::filesystem::path& path) {
  LearnedSet set;
  auto text = read_text_file(path);
  if (!text) return set;
  auto ids = learned_ids_from_json(*text);
  if (!ids) return set;
  set.reserve(ids->size());
  for (auto& id : *ids) learned_insert(set, std::move(id));
  return set;
}

LearnedSet& load_learned(LearnedSlot& slot) {
  if (!slot) {
    auto folder = app_data_dir();
    // The slot is filled even when there is no folder or no readable file, so the next call does
    // not try again.
    slot = folder ? read_learned_file(*folder / "learned.json") : LearnedSet{};
  }
  return *slot;
}

// insert().second is true for a new id, hence the negation: adding "crop" twice gives false, then
// true.
bool learned_insert(LearnedSet& set, std::string id) { return !set.insert(std::move(id)).second; }

bool is_learned(const LearnedSet& set, std::string_view id) { return set.find(std::string(id)) != set.end(); }

std::string learned_json_text(const LearnedSet& set) {
  auto text = json::to_pretty(learned_json(set));
  return text ? std::move(*text) : std::string();
}

base::Status write_learned_file(const std::filesystem::path& path, const LearnedSet& set) {
  return save_json_file(path, learned_json(set));
}

base::Status save_learned(const LearnedSet& set) {
  auto folder = app_data_dir();
  if (!folder) return {};
  return write_learned_file(*folder / "learned.json", set);
}

}  // namespace shell
