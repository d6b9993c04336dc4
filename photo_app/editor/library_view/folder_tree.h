#pragma once
// The sidebar's folders as a tree: each folder under the nearest listed
// folder whose path holds it, worked out anew from the flat folder list at
// every draw; only the set of folded folders lives on between draws.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "photo_app/library/lists.h"

namespace photo_app::editor::library_view {

// Paths compared component by component, as file-system paths: "/a/b" comes
// before "/a b" and "/a-b", and every folder right before those inside it.
bool path_components_less(std::string_view a, std::string_view b);
// True when `inner` lies below `outer` (component by component, not equal).
bool path_inside(std::string_view inner, std::string_view outer);
// The indices of the folder list ordered by path (stable).
std::vector<std::size_t> sort_folders_by_path(std::vector<std::size_t> indices,
                                              const std::vector<library::Folder>& folders);

struct FolderTreeEntry {
  std::size_t folder = 0;  // index into the folder list
  std::size_t depth = 0;   // shown ancestors
  bool has_children = false;
  friend bool operator==(const FolderTreeEntry&, const FolderTreeEntry&) = default;
};
// Every folder in drawing order, found in one pass with a stack.
std::vector<FolderTreeEntry> folder_tree_entries(const std::vector<library::Folder>& folders);

// A drawn folder row: its entry, whether its sub-folders are folded away,
// and its left padding (16 per level, then 12).
struct FolderRow {
  FolderTreeEntry entry;
  bool folded = false;
  float left_padding = 12;
  friend bool operator==(const FolderRow&, const FolderRow&) = default;
};
// The rows left once folded folders hide what lies below them. A folded id
// whose folder has no sub-folders hides nothing.
std::vector<FolderRow> visible_folder_rows(const std::vector<library::Folder>& folders,
                                           const std::set<std::int64_t>& folded);

}  // namespace photo_app::editor::library_view
