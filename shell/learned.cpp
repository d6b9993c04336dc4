#include "shell/learned.h"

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
    slot = folder ? read_learned_file(*folder / "learned.json") : LearnedSet{};
  }
  return *slot;
}

bool learned_insert(LearnedSet& set, std::string id) { return !set.insert(std::move(id)).second; }

bool is_learned(const LearnedSet& set, std::string_view id) { return set.find(std::string(id)) != set.end(); }

std::vector<std::string> collect_entry_texts(const std::vector<EntryText>& entries) {
  std::vector<std::string> texts;
  for (const auto& entry : entries) {
    if (const auto* text = std::get_if<std::string>(&entry)) {
      texts.push_back(*text);
    } else {
      const auto& list = std::get<std::vector<std::string>>(entry);
      texts.insert(texts.end(), list.begin(), list.end());
    }
  }
  return texts;
}

}  // namespace shell
