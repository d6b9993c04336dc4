/*
 * Keeps the photo list, the selection, the current photo and the shown photo in step with each
 * other. A reload queries the list, marks missing files, repairs the selection and then raises the
 * revision counters. User actions change the selection, source or workspace first, then show the
 * current photo where the view calls for one, and notify last. Actions that leave a photo or
 * workspace commit the pending history step before they do so.
 */
#include "photo_app/editor/view_state.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "photo_app/editor/edit.h"
#include "photo_app/library/in_ranges.h"
#include "photo_app/library/photo_index.h"
#include "photo_app/library/query.h"
#include "shell/log.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

namespace {

constexpr std::string_view kLibraryLog = "photo_app::library";

std::optional<std::size_t> position_of(const lib::Library& library, std::int64_t id) {
  for (std::size_t i = 0; i < library.entries.size(); ++i)
    if (library.entries[i].id == id) return i;
  return std::nullopt;
}

// The anchor moves along, so a later shift-click ranges from this photo.
void select_alone(lib::Library& library, std::int64_t id) {
  library.selected = {id};
  library.current = id;
  library.anchor = id;
}

// One failed count empties the list.
std::vector<lib::Album> albums_with_counts(lib::Library& library) {
  auto albums = lib::list_albums(library.catalog);
  if (!albums) return {};
  if (!lib::count_albums(library.catalog, *albums)) return {};
  return std::move(*albums);
}

// Makes the selection and the current photo refer only to listed photos. With 4 and 7 selected, 7
// current and 7 gone from the list, 4 becomes current; had only 7 been selected, the first listed
// photo would become both current and selected. The anchor is left alone, as select_on_click copes
// with one that is not in the list.
void repair_selection(lib::Library& library) {
  if (library.entries.empty()) {
    library.selected.clear();
    library.current.reset();
    return;
  }
  // Only the selected and the current photo are looked for, most often a
  // few among a long list: one pass over the list with a set of those.
  std::unordered_set<std::int64_t> wanted(library.selected.begin(), library.selected.end());
  if (library.current) wanted.insert(*library.current);
  std::unordered_set<std::int64_t> listed;
  for (const lib::PhotoEntry& entry : library.entries)
    if (wanted.contains(entry.id)) listed.insert(entry.id);
  // Done before a new current photo is chosen, so that the front of the selection is sure to be a
  // listed photo.
  std::erase_if(library.selected, [&](std::int64_t id) { return !listed.contains(id); });
  const std::int64_t first = library.entries.front().id;
  if (library.current && listed.contains(*library.current)) return;
  if (library.current) {
    // The current photo left the list.
    if (!library.selected.empty()) {
      library.current = library.selected.front();
    } else {
      library.current = first;
      library.selected = {first};
    }
    return;
  }
  // There was no current photo to begin with, as after set_source: the first one is taken, and a
  // selection that survived is kept.
  library.current = first;
  if (library.selected.empty()) library.selected = {first};
}

// Runs of entries shorter than this many move on one hand: starting hands
// can take longer than moving them.
constexpr std::size_t kShiftGrain = 131072;

// Moves the entries of [begin, end) `by` places on (or back, `forward`
// false), into places that hold nothing kept. Long runs are moved on several
// hands, each in a part of its own: the entries a part would write over its
// neighbour's are set aside first and put in place once every part is done.
void shift_entries(std::vector<lib::PhotoEntry>& entries, std::size_t begin, std::size_t end, std::size_t by,
                   bool forward) {
  if (by == 0 || begin == end) return;
  const std::size_t n = end - begin;
  // Below 262,144 entries this gives fewer than two parts, and the run is moved in one go.
  const std::size_t parts = std::min<std::size_t>(8, n / kShiftGrain);
  auto move_run = [&](std::size_t from, std::size_t to) {
    if (forward) {
      // The old and new places overlap, so moving on starts from the last entry; starting from the
      // first would overwrite entries not yet moved.
      std::move_backward(entries.begin() + static_cast<std::ptrdiff_t>(from),
                         entries.begin() + static_cast<std::ptrdiff_t>(to),
                         entries.begin() + static_cast<std::ptrdiff_t>(to + by));
    } else {
      std::move(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.begin() + static_cast<std::ptrdiff_t>(to),
                entries.begin() + static_cast<std::ptrdiff_t>(from - by));
    }
  };
  // A wide shift would set too many entries aside. For 1,048,576 entries in 8 parts, `by` may be
  // at most 32,768. This also keeps `by` within a quarter of a part, so the bounds reduced by it
  // below stay inside their part.
  if (parts < 2 || by * parts * 4 > n) return move_run(begin, end);
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t p = 0; p <= parts; ++p) bounds[p] = begin + n * p / parts;
  // The ends that cross into the next part moving on, the starts that cross
  // into the part before moving back.
  std::vector<lib::PhotoEntry> crossing(parts * by);
  // In small numbers, with bounds 0, 100 and 200 and `by` 10 moving on: entries 90 to 99 belong at
  // 100 to 109, which the second part still has to read. They wait in `crossing` while the first
  // part moves 0 to 89 and the second 100 to 189.
  for (std::size_t p = 0; p < parts; ++p) {
    const std::size_t first = forward ? bounds[p + 1] - by : bounds[p];
    std::move(entries.begin() + static_cast<std::ptrdiff_t>(first),
              entries.begin() + static_cast<std::ptrdiff_t>(first + by),
              crossing.begin() + static_cast<std::ptrdiff_t>(p * by));
  }
  lib::in_ranges(parts, 1, [&](std::size_t first_part, std::size_t end_part) {
    for (std::size_t p = first_part; p < end_part; ++p) {
      if (forward) {
        move_run(bounds[p], bounds[p + 1] - by);
      } else {
        move_run(bounds[p] + by, bounds[p + 1]);
      }
    }
  });
  // Only now are the places across each bound free, since the neighbouring part has moved its own
  // entries out of them.
  for (std::size_t p = 0; p < parts; ++p) {
    const std::size_t to = forward ? bounds[p + 1] : bounds[p] - by;
    std::move(crossing.begin() + static_cast<std::ptrdiff_t>(p * by),
              crossing.begin() + static_cast<std::ptrdiff_t>((p + 1) * by),
              entries.begin() + static_cast<std::ptrdiff_t>(to));
  }
}

}  // namespace

void reserve_list_room(std::vector<lib::PhotoEntry>& entries, std::size_t n) {
  if (entries.capacity() >= n) return;
  // Room to grow as photos come in, so that following an import seldom moves the list.
  entries.reserve(n + n / 16 + 1024);
}

// Replaces the entries of [begin, end) with those of `middle`, which are moved from. With 10
// entries, the range 3 to 5 and four new ones, the list grows to 12, entries 5 to 9 move to 7 to
// 11, and the new ones fill 3 to 6.
void splice_entries(std::vector<lib::PhotoEntry>& entries, std::size_t begin, std::size_t end,
                    std::vector<lib::PhotoEntry>& middle) {
  const std::size_t had = end - begin, size = entries.size();
  if (middle.size() > had) {
    const std::size_t more = middle.size() - had;
    reserve_list_room(entries, size + more);
    // The list grows before the shift, so that the tail has places to move into; `size` still
    // holds the old end.
    entries.resize(size + more);
    shift_entries(entries, end, size, more, true);
  } else if (middle.size() < had) {
    const std::size_t fewer = had - middle.size();
    // The tail moves back before the list is cut, or its last entries would be lost.
    shift_entries(entries, end, size, fewer, false);
    entries.resize(size - fewer);
  }
  std::move(middle.begin(), middle.end(), entries.begin() + static_cast<std::ptrdiff_t>(begin));
}

// Writes the mark of every entry, so marks from an earlier set do not linger.
void mark_missing(std::vector<lib::PhotoEntry>& entries, const std::set<std::int64_t>& missing) {
  if (missing.empty()) {
    for (lib::PhotoEntry& entry : entries) entry.missing = false;
    return;
  }
  // A table by id where the ids allow one: a look-up per entry without
  // walking the set's tree.
  const std::int64_t lowest = *missing.begin(), highest = *missing.rbegin();
  // The set is sorted, so its first id rules out negative ones and its last sets the table's size.
  // With 1,000 entries and 10 missing, ids below 1,064,736 get a table; beyond the limit, a few
  // high ids would cost too much memory.
  if (lowest >= 0 && static_cast<std::uint64_t>(highest) < 16 * (entries.size() + missing.size() + 65536)) {
    std::vector<bool> marked(static_cast<std::size_t>(highest) + 1, false);
    for (std::int64_t id : missing) marked[static_cast<std::size_t>(id)] = true;
    // An entry's id may lie outside the table, so the range is tested before the look-up.
    for (lib::PhotoEntry& entry : entries)
      entry.missing = entry.id >= 0 && entry.id <= highest && marked[static_cast<std::size_t>(entry.id)];
    return;
  }
  for (lib::PhotoEntry& entry : entries) entry.missing = missing.contains(entry.id);
}

namespace {

void query_list(lib::Library& library) {
  // The first list of a large library comes into fresh room; no list is longer than all photos.
  if (library.entries.capacity() < 65536)
    if (auto all = lib::count_photos(library.catalog, lib::Source{lib::Source::AllPhotos{}}); all && *all >= 65536)
      reserve_list_room(library.entries, *all);
  // The new list is written over the old one, whose texts' room it reuses.
  if (auto listed = lib::query_photos_into(library.catalog, library.source, library.filter, library.sort,
                                           library.entries);
      !listed)
    shell::log::error(kLibraryLog, "could not list photos: " + listed.error().message());
  // The marks live in `library.missing`, so they are put on the entries again after each query.
  mark_missing(library.entries, library.missing);
  // half_second_tick compares this with the revision of its last file check and starts a new check
  // when they differ.
  ++library.list_revision;
}

}  // namespace

// Renews only the list and what hangs on it; folders, albums, keywords and counts stay as they
// were.
void reload_photo_list(lib::Library& library) {
  query_list(library);
  repair_selection(library);
  ++library.entries_revision;
}

void reload_library(lib::Library& library) {
  lib::attach_photo_index(library.catalog);
  query_list(library);

  auto folders = lib::list_folders(library.catalog);
  // A failed read leaves an empty list of folders rather than the old one; the keywords below do
  // the same.
  library.folders = folders ? std::move(*folders) : std::vector<lib::Folder>{};
  library.albums = albums_with_counts(library);
  auto keywords = lib::keyword_counts(library.catalog);
  library.keywords = keywords ? std::move(*keywords) : std::vector<lib::KeywordCount>{};
  library.source_counts = lib::count_builtin_sources(library.catalog);
  repair_selection(library);
  ++library.entries_revision;
}

// Moves by `offset` places and stops at the ends: in a list of five, 4 on from place 3 gives place
// 4. It also returns true when the photo was already at the end, so a caller that must notice the
// end checks for it first, as advance_slideshow does.
bool move_current_photo(lib::Library& library, std::int64_t offset) {
  if (!library.current || library.entries.empty()) return false;
  auto at = position_of(library, *library.current);
  if (!at) return false;
  const std::int64_t last = static_cast<std::int64_t>(library.entries.size()) - 1;
  // Computed with signed numbers, so stepping back from place 0 gives -1 and is clamped, instead
  // of wrapping round.
  const std::int64_t moved = std::clamp<std::int64_t>(static_cast<std::int64_t>(*at) + offset, 0, last);
  select_alone(library, library.entries[static_cast<std::size_t>(moved)].id);
  return true;
}

void step_photo(Editor& editor, int offset) {
  if (!editor.library) return;
  // The pending step is closed while its photo is still current, before another one takes its
  // place.
  commit_history(editor);
  if (!move_current_photo(*editor.library, offset)) return;
  editor.applied_look.reset();
  editor.tool = EditTool::None;
  if (editor.workspace == Workspace::Edit)
    show_current_for_edit(editor);
  else if (editor.library_view == LibraryView::Loupe)
    show_current_photo(editor);
  editor.notify();
}

void select_on_click(Editor& editor, std::int64_t id, const MouseDown& press) {
  editor.host().focus_content();
  if (!editor.library) return;
  lib::Library& library = *editor.library;
  auto& selected = library.selected;
  const auto in_selection = std::find(selected.begin(), selected.end(), id);
  if (press.command || press.control) {
    if (in_selection != selected.end()) {
      // The last selected photo cannot be toggled off, so a click never empties the selection.
      if (selected.size() > 1) {
        selected.erase(in_selection);
        if (library.current == id) library.current = selected.back();
      }
      library.anchor = id;
    } else {
      selected.push_back(id);
      library.current = id;
      library.anchor = id;
    }
  } else if (press.shift) {
    // A shift-click leaves the anchor where it is, so the next one ranges from the same photo:
    // with the anchor at place 5, clicking 8 selects 5 to 8, and then clicking 3 selects 3 to 5.
    const std::optional<std::int64_t> pivot = library.anchor ? library.anchor : library.current;
    const auto from = pivot ? position_of(library, *pivot) : std::nullopt;
    const auto to = position_of(library, id);
    if (from && to) {
      const std::size_t low = std::min(*from, *to), high = std::max(*from, *to);
      selected.clear();
      selected.reserve(high - low + 1);
      for (std::size_t i = low; i <= high; ++i) selected.push_back(library.entries[i].id);
      library.current = id;
    } else {
      // The pivot or the clicked photo is not in the list, so there is no range to build.
      select_alone(library, id);
    }
  } else if (!(press.button == MouseDown::Button::Right && in_selection != selected.end())) {
    // A right press on a photo already selected does not get here, so the whole selection is kept.
    select_alone(library, id);
  }

  // The selection is settled first, because switch_workspace opens the current photo. It also sets
  // the focus and notifies, so nothing is left to do here.
  if (press.click_count >= 2 && press.button == MouseDown::Button::Left) {
    switch_workspace(editor, Workspace::Edit);
    return;
  }
  if (editor.library_view == LibraryView::Loupe) {
    if (editor.workspace == Workspace::Edit)
      show_current_for_edit(editor);
    else
      show_current_photo(editor);
  } else if (editor.workspace == Workspace::Edit) {
    show_current_for_edit(editor);
  }
  editor.notify();
}

void set_source(Editor& editor, lib::Source source) {
  if (editor.library) {
    commit_history(editor);
    editor.library->source = std::move(source);
    // Cleared before the reload, so that repair_selection starts afresh with the first photo of
    // the new source.
    editor.library->selected.clear();
    editor.library->current.reset();
    reload_library(*editor.library);
  }
  editor.shown.reset();
  editor.workspace = Workspace::Library;
  if (editor.library_view == LibraryView::Loupe) show_current_photo(editor);
  editor.host().focus_content();
  editor.notify();
}

namespace {

// Shows the current photo; `for_edit` returns to Library without one.
void show_current(Editor& editor, bool for_edit) {
  if (!editor.library) return;
  if (!editor.library->current) {
    if (for_edit) editor.workspace = Workspace::Library;
    return;
  }
  const std::int64_t id = *editor.library->current;
  // Showing the same photo again keeps its state and starts no new load; callers that want it
  // loaded anew reset `shown` first.
  if (editor.shown && editor.shown->photo_id == id) return;
  auto row = lib::load_photo_row(editor.library->catalog, id);
  // If the row cannot be read, the photo shown before stays.
  if (!row) return;
  editor.shown = new_shown_photo(*row, editor.host().canvas_background());
  editor.host().spawn_preview_load(editor);
}

}  // namespace

void show_current_photo(Editor& editor) { show_current(editor, false); }

void show_current_for_edit(Editor& editor) { show_current(editor, true); }

void switch_workspace(Editor& editor, Workspace target) {
  if (!editor.library) return;
  commit_history(editor);
  editor.applied_look.reset();
  // Set before the switch below, because show_current_for_edit puts it back to Library when there
  // is no current photo.
  editor.workspace = target;
  editor.tool = EditTool::None;
  switch (target) {
    case Workspace::Library:
      editor.shown.reset();
      if (editor.library_view == LibraryView::Loupe) show_current_photo(editor);
      break;
    case Workspace::Edit:
      show_current_for_edit(editor);
      break;
    case Workspace::Map:
      editor.shown.reset();
      break;
    case Workspace::Slideshow:
      // half_second_tick advances slides only while this is set, so the workspace opens standing
      // still.
      editor.slideshow_playing = false;
      break;
  }
  editor.host().focus_content();
  editor.notify();
}

void grid_view_action(Editor& editor) {
  if (editor.workspace != Workspace::Library) switch_workspace(editor, Workspace::Library);
  editor.library_view = LibraryView::Grid;
  // Dropped after the switch, since switch_workspace shows a photo while the view is still Loupe.
  editor.shown.reset();
  editor.host().focus_content();
  editor.notify();
}

void loupe_view_action(Editor& editor) {
  // Works as a toggle only within the Library workspace; from any other workspace it always ends
  // in Loupe.
  if (editor.library_view == LibraryView::Loupe && editor.workspace == Workspace::Library) {
    editor.library_view = LibraryView::Grid;
    editor.shown.reset();
  } else {
    if (editor.workspace != Workspace::Library) switch_workspace(editor, Workspace::Library);
    editor.library_view = LibraryView::Loupe;
    show_current_photo(editor);
  }
  editor.host().focus_content();
  editor.notify();
}

}  // namespace photo_app::editor
