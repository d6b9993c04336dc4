#pragma once
// The learn panel's set of learned topic ids, kept in learned.json in the data
// folder: a JSON array of the ids, read the first time the set is needed and
// written whole whenever the set grows.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/result.h"

namespace shell {

using LearnedSet = std::unordered_set<std::string>;

// The panel's slot: absent until first used, which is not the same as empty.
using LearnedSlot = std::optional<LearnedSet>;

// The panel's set, read from learned.json in the data folder on first use.
// Any problem with the file gives an empty set; the file is never changed.
LearnedSet& load_learned(LearnedSlot& slot);
LearnedSet read_learned_file(const std::filesystem::path& path);

// Adds the id; true when it was there already.
bool learned_insert(LearnedSet& set, std::string id);
bool is_learned(const LearnedSet& set, std::string_view id);

// The file's text: the ids sorted by their bytes, one per line, indented by
// two spaces; "[]" for none; no line feed after the closing bracket.
std::string learned_json_text(const LearnedSet& set);

// Writes the whole set to learned.json through the atomic JSON save (its own
// temporary file beside it, synced, renamed over the file). Without a home
// folder nothing is written and nothing fails.
base::Status save_learned(const LearnedSet& set);
base::Status write_learned_file(const std::filesystem::path& path, const LearnedSet& set);

}  // namespace shell
