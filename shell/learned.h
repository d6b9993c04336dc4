#pragma once
// The learn panel's set of learned topic ids, filled from learned.json (a JSON
// array of ids) the first time it is needed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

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

// One text entry of a topic: a text, or a list of texts.
using EntryText = std::variant<std::string, std::vector<std::string>>;

// All texts of the entries, entry after entry, a list's texts in order.
std::vector<std::string> collect_entry_texts(const std::vector<EntryText>& entries);

}  // namespace shell
