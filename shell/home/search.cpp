/*
 * Searches tasks, presets with templates, and recent files for one query, and ranks the hits of
 * each source separately. Each matcher goes through its source in order and notes the position of
 * every hit there; sorting comes afterwards, so that position still leads back to the source
 * entry.
 */
#include "shell/home/search.h"

#include <algorithm>

#include "json/writer.h"
#include "shell/learn/search.h"

namespace shell::home {
namespace {

template <class Hit>
void sort_by_score(std::vector<Hit>& hits) {
  // Position decides between equal scores: scores 5, 9, 5 at positions 0, 1, 2 come out as
  // positions 1, 0, 2.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.score != b.score ? a.score > b.score : a.position < b.position;
  });
}

}  // namespace

std::vector<EntryHit> match_start_items(std::span<const StartItem> entries, std::string_view query) {
  std::vector<EntryHit> hits;
  StartTaskFilter filter(entries, query);
  // Each call moves the filter on, and an empty result ends the loop.
  while (auto hit = filter_start_tasks(filter))
    hits.push_back(EntryHit{std::move(hit->title), std::move(hit->description), hit->index, hit->score});
  return hits;
}

std::string display_file_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return {};
  return json::to_valid_utf8(name);
}

std::vector<FileHit> match_recent_files(std::span<const std::filesystem::path> paths, std::string_view query) {
  std::vector<FileHit> hits;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string title = display_file_name(paths[i]);
    // The folder is searched along with the name, so a file can match by where it lies.
    std::string folder = paths[i].has_parent_path() ? json::to_valid_utf8(paths[i].parent_path().string()) : "";
    // The position counts paths that did not match, too.
    if (auto score = learn::search_match(query, title, folder))
      hits.push_back(FileHit{paths[i], std::move(title), std::move(folder), i, *score});
  }
  return hits;
}

void sort_hits(std::vector<EntryHit>& hits) { sort_by_score(hits); }
void sort_hits(std::vector<FileHit>& hits) { sort_by_score(hits); }

StartHits search_start_screen(std::span<const StartItem> tasks, std::span<const StartItem> presets_and_templates,
                              std::span<const std::filesystem::path> kept_recent, std::string_view query) {
  StartHits hits{match_start_items(tasks, query), match_start_items(presets_and_templates, query),
                 match_recent_files(kept_recent, query)};
  sort_hits(hits.tasks);
  sort_hits(hits.templates);
  sort_hits(hits.files);
  return hits;
}

std::string hit_id(std::size_t k) { return "hit-" + std::to_string(k); }

}  // namespace shell::home
