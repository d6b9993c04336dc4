#pragma once
// The start screen's search over three sources: the host's tasks, its
// presets and templates, and the recent files. Hits are ranked by score
// within each source, the sources keep their order, and the hit rows are
// numbered across all of them ("hit-0", "hit-1", …).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/home/host.h"

namespace shell::home {

struct EntryHit {
  std::string title;
  std::string description;
  std::size_t position = 0;  // in its source list
  std::uint32_t score = 0;
};

struct FileHit {
  std::filesystem::path path;
  std::string title;     // the file name
  std::string subtitle;  // the parent folder's full path
  std::size_t position = 0;
  std::uint32_t score = 0;
};

std::vector<EntryHit> match_start_items(std::span<const StartItem> entries, std::string_view query);
std::vector<FileHit> match_recent_files(std::span<const std::filesystem::path> paths, std::string_view query);

// Higher score first; equal scores by position.
void sort_hits(std::vector<EntryHit>& hits);
void sort_hits(std::vector<FileHit>& hits);

struct StartHits {
  std::vector<EntryHit> tasks;
  std::vector<EntryHit> templates;  // presets, then templates
  std::vector<FileHit> files;
  std::size_t size() const { return tasks.size() + templates.size() + files.size(); }
  bool empty() const { return size() == 0; }
};

StartHits search_start_screen(std::span<const StartItem> tasks, std::span<const StartItem> presets_and_templates,
                              std::span<const std::filesystem::path> kept_recent, std::string_view query);

// "hit-{k}" for the k-th row of the whole list.
std::string hit_id(std::size_t k);

// A path's last component as text (invalid UTF-8 replaced), empty when the
// path ends in no normal component.
std::string display_file_name(const std::filesystem::path& path);

}  // namespace shell::home
