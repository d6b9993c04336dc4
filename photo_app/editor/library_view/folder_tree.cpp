/*
 * Builds the folder list's tree from flat paths, without looking at the disk. Sorting by path
 * component puts each folder directly before those inside it, which lets folder_tree_entries find
 * parents in one pass with a stack, and visible_folder_rows skip a folded subtree as one unbroken
 * run.
 */
#include "photo_app/editor/library_view/folder_tree.h"

#include <algorithm>

namespace photo_app::editor::library_view {

namespace {

// The next component of a path from `at`, skipping separators.
std::string_view next_component(std::string_view path, std::size_t& at) {
  while (at < path.size() && path[at] == '/') ++at;
  // An empty result means the path has ended; repeated slashes never produce one in the middle.
  const std::size_t start = at;
  while (at < path.size() && path[at] != '/') ++at;
  return path.substr(start, at - start);
}

}  // namespace

// Comparing whole components keeps subfolders next to their parent: "/a", "/a/c", "/a b". Plain
// text order would put "/a b" between the first two, as a space sorts before a slash.
bool path_components_less(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    const std::string_view x = next_component(a, i);
    const std::string_view y = next_component(b, j);
    if (x.empty() || y.empty()) return x.empty() && !y.empty();
    if (x != y) return x < y;
  }
}

// Strict: a path isn't inside itself, and "/ab" isn't inside "/a".
bool path_inside(std::string_view inner, std::string_view outer) {
  std::size_t i = 0, j = 0;
  for (;;) {
    const std::string_view x = next_component(inner, i);
    const std::string_view y = next_component(outer, j);
    if (y.empty()) return !x.empty();
    if (x != y) return false;
  }
}

std::vector<std::size_t> sort_folders_by_path(std::vector<std::size_t> indices,
                                              const std::vector<library::Folder>& folders) {
  // Stable, so folders with equal paths keep the order they came in.
  std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
    return path_components_less(folders[a].path, folders[b].path);
  });
  return indices;
}

std::vector<FolderTreeEntry> folder_tree_entries(const std::vector<library::Folder>& folders) {
  std::vector<std::size_t> order(folders.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  order = sort_folders_by_path(std::move(order), folders);

  std::vector<FolderTreeEntry> out;
  out.reserve(order.size());
  std::vector<std::size_t> stack;  // positions in `out`
  for (std::size_t index : order) {
    // What stays on the stack is the chain of listed ancestors, so its size is the depth. "/a",
    // "/a/b/c", "/d" give 0, 1, 0: the unlisted "/a/b" adds no level, and "/d" empties the stack.
    while (!stack.empty() && !path_inside(folders[index].path, folders[out[stack.back()].folder].path))
      stack.pop_back();
    if (!stack.empty()) out[stack.back()].has_children = true;
    out.push_back(FolderTreeEntry{index, stack.size(), false});
    stack.push_back(out.size() - 1);
  }
  return out;
}

std::vector<FolderRow> visible_folder_rows(const std::vector<library::Folder>& folders,
                                           const std::set<std::int64_t>& folded) {
  std::vector<FolderRow> rows;
  bool hiding = false;
  std::size_t hiding_depth = 0;
  for (const FolderTreeEntry& entry : folder_tree_entries(folders)) {
    // A fold at depth 1 hides the deeper entries after it until one at depth 1 or less appears.
    // Skipped entries don't update the state, so folds inside a hidden part have no effect.
    if (hiding && entry.depth > hiding_depth) continue;
    const bool folds = entry.has_children && folded.contains(folders[entry.folder].id);
    // The indent is 12 at the top level and 16 more for each level: depth 2 gives 44.
    rows.push_back(FolderRow{entry, folds, 16.0f * static_cast<float>(entry.depth) + 12.0f});
    hiding = folds;
    hiding_depth = entry.depth;
  }
  return rows;
}

}  // namespace photo_app::editor::library_view
