#pragma once
// The open library of the main window: its catalog connection and the model
// the views read (photo list, sources, selection, undo and redo).

#include "photo_app/library/albums.h"
#include "photo_app/library/catalog.h"
#include "photo_app/library/lists.h"
#include "photo_app/library/query.h"
#include "photo_app/library/undo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace photo_app::library {

struct Library {
  Catalog catalog;
  std::vector<PhotoEntry> entries;
  Source source{Source::AllPhotos{}};
  Filter filter;
  SortOrder sort = SortOrder::taken_newest;
  std::vector<std::int64_t> selected;
  std::optional<std::int64_t> current;
  std::optional<std::int64_t> anchor;
  std::set<std::int64_t> missing;
  std::vector<Folder> folders;
  std::vector<Album> albums;
  std::vector<KeywordCount> keywords;
  // Counts of the five built-in sources, in the order of Source's kinds.
  std::array<std::uint32_t, 5> source_counts{};
  std::vector<UndoStep> undo;
  std::vector<UndoStep> redo;
  std::uint64_t entries_revision = 1;
  std::uint64_t list_revision = 0;
};

}  // namespace photo_app::library
