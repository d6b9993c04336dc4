#include "photo_app/editor/tick.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/in_ranges.h"
#include "photo_app/library/query.h"
#include "photo_app/previews/upkeep.h"
#include "shell/log.h"

namespace photo_app::editor {

namespace lib = photo_app::library;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kLibraryLog = "photo_app::library";
constexpr auto kMinSlide = 500ms;
constexpr auto kHistoryAge = 600ms;
constexpr auto kListRefresh = 500ms;
constexpr auto kFileCheckEvery = 60s;
// Long lists are worked in ranges of at least this many photos: few hands,
// each with enough to do, since a busy machine may keep one waiting.
constexpr std::size_t kTickGrain = 100000;

// At least `span` has passed since `since`; never when the clock reads earlier.
bool at_least(MonotonicTime now, MonotonicTime since, std::chrono::nanoseconds span) {
  return now >= since && now - since >= span;
}

void advance_slideshow(Editor& editor, MonotonicTime now) {
  const float seconds = editor.slide_seconds >= 0.5f ? editor.slide_seconds : 0.5f;  // NaN too
  const auto interval = std::max<std::chrono::nanoseconds>(
      kMinSlide, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
  if (!at_least(now, editor.slide_started_at, interval)) return;
  bool moved = false;
  if (editor.library && editor.library->current) {
    lib::Library& library = *editor.library;
    auto at = std::find_if(library.entries.begin(), library.entries.end(),
                           [&](const lib::PhotoEntry& e) { return e.id == *library.current; });
    if (at != library.entries.end() && at + 1 != library.entries.end()) {
      move_current_photo(library, 1);
      editor.slide_started_at = now;
      show_current_photo(editor);
      moved = true;
    }
  }
  if (!moved) editor.slideshow_playing = false;  // no wrap after the last photo
  editor.notify();
}

bool import_running(const Editor& editor) {
  return std::any_of(editor.window_jobs.begin(), editor.window_jobs.end(),
                     [](const WindowJob& job) { return job.kind == JobKind::Import && !job.finished; });
}

// Where each photo of the list stands, by id: a table by id where the ids
// are dense (as row ids are), a map where they are not. Filled in ranges.
class ListPositions {
 public:
  // Only the ids up to `highest` are looked up: those of the new list.
  ListPositions(const std::vector<lib::PhotoEntry>& entries, std::int64_t highest) {
    dense_ = highest >= 0 && static_cast<std::uint64_t>(highest) < 4 * entries.size() + 65536;
    if (dense_) {
      table_.assign(static_cast<std::size_t>(highest + 1), 0);
      // Ids are unique: each range writes places of its own.
      lib::in_ranges(entries.size(), kTickGrain, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
          const std::int64_t id = entries[i].id;
          if (id >= 0 && id <= highest) table_[static_cast<std::size_t>(id)] = i + 1;
        }
      });
    } else {
      map_.reserve(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) map_.emplace(entries[i].id, i);
    }
  }
  // The position plus one; 0 when the id is not listed.
  std::size_t find(std::int64_t id) const {
    if (dense_)
      return id >= 0 && static_cast<std::uint64_t>(id) < table_.size() ? table_[static_cast<std::size_t>(id)] : 0;
    auto at = map_.find(id);
    return at == map_.end() ? 0 : at->second + 1;
  }

 private:
  bool dense_ = false;
  std::vector<std::size_t> table_;
  std::unordered_map<std::int64_t, std::size_t> map_;
};

bool same_ids(const std::vector<std::int64_t>& ids, const std::vector<lib::PhotoEntry>& entries) {
  if (ids.size() != entries.size()) return false;
  std::atomic<bool> same{true};
  lib::in_ranges(ids.size(), kTickGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && same.load(std::memory_order_relaxed); ++i)
      if (ids[i] != entries[i].id) same = false;
  });
  return same;
}

// Both builders of the new list leave out an id with neither an old nor a
// new entry (removed in between).

// Into the room kept for it, on several hands: each range of the list
// learns where its entries start, then moves them there. The old list's
// room is kept for the next tick.
void move_into_room(std::vector<lib::PhotoEntry>& entries, std::vector<lib::PhotoEntry>& room,
                    const std::vector<std::int64_t>& ids, const std::vector<std::size_t>& from,
                    std::unordered_map<std::int64_t, lib::PhotoEntry>& fetched) {
  struct Range {
    std::size_t begin, end, first = 0;
  };
  std::vector<Range> ranges;
  std::mutex lock;
  lib::in_ranges(ids.size(), kTickGrain, [&](std::size_t begin, std::size_t end) {
    std::size_t present = 0;
    for (std::size_t i = begin; i < end; ++i) present += from[i] || fetched.contains(ids[i]);
    std::lock_guard guard(lock);
    ranges.push_back({begin, end, present});
  });
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
  std::size_t total = 0;
  for (Range& r : ranges) total += std::exchange(r.first, total);
  room.resize(total);
  lib::in_ranges(ranges.size(), 1, [&](std::size_t first_range, std::size_t end_range) {
    for (std::size_t r = first_range; r < end_range; ++r) {
      std::size_t out = ranges[r].first;
      for (std::size_t i = ranges[r].begin; i < ranges[r].end; ++i) {
        if (from[i]) {
          room[out++] = std::move(entries[from[i] - 1]);
        } else if (auto got = fetched.find(ids[i]); got != fetched.end()) {
          room[out++] = std::move(got->second);
        }
      }
    }
  });
  std::swap(entries, room);
}

// In the old list's own room, on one hand: when the kept entries keep their
// order (an import adds, a removal drops) the dropped go, the kept move up,
// then every one moves back to its place from the end, the new ones coming
// in between; otherwise into a list of its own.
void rebuild_in_place(std::vector<lib::PhotoEntry>& entries, const std::vector<std::int64_t>& ids,
                      const std::vector<std::size_t>& from,
                      std::unordered_map<std::int64_t, lib::PhotoEntry>& fetched, std::size_t total) {
  std::size_t kept = 0, previous = 0;
  bool in_order = true;
  for (std::size_t at : from) {
    if (!at) continue;
    in_order = in_order && at > previous;
    previous = at;
    ++kept;
  }
  if (!in_order) {
    std::vector<lib::PhotoEntry> rebuilt;
    rebuilt.reserve(total);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (from[i]) {
        rebuilt.push_back(std::move(entries[from[i] - 1]));
      } else if (auto got = fetched.find(ids[i]); got != fetched.end()) {
        rebuilt.push_back(std::move(got->second));
      }
    }
    entries = std::move(rebuilt);
    return;
  }
  if (kept < entries.size()) {
    std::vector<bool> listed(entries.size(), false);
    for (std::size_t at : from)
      if (at) listed[at - 1] = true;
    std::size_t to = 0;
    for (std::size_t r = 0; r < entries.size(); ++r) {
      if (!listed[r]) continue;
      if (to != r) entries[to] = std::move(entries[r]);
      ++to;
    }
  }
  reserve_list_room(entries, total);
  entries.resize(total);
  std::size_t old_end = kept, to = total;
  for (std::size_t i = ids.size(); i-- > 0;) {
    if (from[i]) {
      --old_end;
      --to;
      if (to != old_end) entries[to] = std::move(entries[old_end]);
    } else if (auto got = fetched.find(ids[i]); got != fetched.end()) {
      entries[--to] = std::move(got->second);
    }
  }
}

}  // namespace

void prepare_list_room(Editor& editor, std::size_t n) {
  if (editor.list_room_asked || editor.list_room.capacity() >= n || n < kTickGrain) return;
  editor.list_room_asked = true;
  editor.host().run_in_background([weak = QPointer<Editor>(&editor), n] {
    std::vector<lib::PhotoEntry> room;
    reserve_list_room(room, n);
    room.resize(n);
    post_to_editor(std::move(weak), [room = std::move(room)](Editor& e) mutable {
      e.list_room_asked = false;
      if (import_running(e)) e.list_room = std::move(room);
    });
  });
}

namespace {

void follow_import(Editor& editor, MonotonicTime now) {
  editor.last_list_refresh_at = now;
  lib::Library& library = *editor.library;
  auto listed = lib::query_photo_ids(library.catalog, library.source, library.filter, library.sort);
  if (!listed) {
    shell::log::error(kLibraryLog, "could not list photos: " + listed.error().message());
    editor.notify();
    return;
  }
  const std::vector<std::int64_t>& ids = *listed;
  std::vector<lib::PhotoEntry>& entries = library.entries;
  if (same_ids(ids, entries)) {
    editor.notify();
    return;
  }
  // The listed photos already in the list keep their entries; only the
  // others are read. Where each listed photo's entry comes from, found in
  // ranges of the list.
  const std::int64_t highest = ids.empty() ? -1 : *std::max_element(ids.begin(), ids.end());
  const ListPositions old_at(entries, highest);
  std::vector<std::size_t> from(ids.size());
  std::mutex lock;
  std::vector<std::int64_t> fresh;
  lib::in_ranges(ids.size(), kTickGrain, [&](std::size_t begin, std::size_t end) {
    std::vector<std::int64_t> mine;
    for (std::size_t i = begin; i < end; ++i)
      if (!(from[i] = old_at.find(ids[i]))) mine.push_back(ids[i]);
    std::lock_guard guard(lock);
    fresh.insert(fresh.end(), mine.begin(), mine.end());
  });
  std::unordered_map<std::int64_t, lib::PhotoEntry> fetched;
  if (auto read = lib::fetch_photo_entries(library.catalog, fresh)) {
    fetched.reserve(read->size());
    // The entries kept carry their marks: every change of `missing` marks
    // the whole list.
    for (lib::PhotoEntry& entry : *read) {
      entry.missing = library.missing.contains(entry.id);
      fetched.emplace(entry.id, std::move(entry));
    }
  } else {
    // The new photos stay out of the list until a later tick.
    shell::log::error(kLibraryLog, "could not read new photos: " + read.error().message());
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) total += from[i] || fetched.contains(ids[i]);
  if (editor.list_room.capacity() >= total) {
    move_into_room(entries, editor.list_room, ids, from, fetched);
  } else {
    rebuild_in_place(entries, ids, from, fetched, total);
    prepare_list_room(editor, total);
  }
  ++library.list_revision;
  editor.thumbnail_scheduler.wake();  // new photos have no thumbnails yet

  auto folders = lib::list_folders(library.catalog);
  library.folders = folders ? std::move(*folders) : std::vector<lib::Folder>{};
  auto all = lib::count_photos(library.catalog, lib::Source{lib::Source::AllPhotos{}});
  library.source_counts[0] = all ? *all : 0;
  auto last_import = lib::count_photos(library.catalog, lib::Source{lib::Source::LastImport{}});
  library.source_counts[1] = last_import ? *last_import : 0;

  if (!library.current && !library.entries.empty()) {
    library.current = library.entries.front().id;
    if (library.selected.empty()) library.selected = {library.entries.front().id};
  }
  ++library.entries_revision;
  editor.notify();
}

void start_missing_check(Editor& editor, MonotonicTime now) {
  lib::Library& library = *editor.library;
  editor.missing_check_running = true;
  editor.missing_check_generation = library.list_revision;
  editor.missing_check_at = now;
  // The check's own copy of the list's ids and paths.
  std::shared_ptr<Editor::ListedFiles> files = std::move(editor.listed_files);
  if (!files) files = std::make_shared<Editor::ListedFiles>();
  files->ids.clear();
  files->starts.clear();
  files->paths.clear();
  for (const lib::PhotoEntry& entry : library.entries) {
    files->ids.push_back(entry.id);
    files->starts.push_back(files->paths.size());
    files->paths.append(entry.path.c_str(), entry.path.size() + 1);
  }
  editor.host().run_in_background(
      [weak = QPointer<Editor>(&editor), package = library.catalog.package, files = std::move(files)]() mutable {
        std::vector<std::pair<std::int64_t, const char*>> photos(files->ids.size());
        for (std::size_t i = 0; i < photos.size(); ++i) photos[i] = {files->ids[i], files->paths.data() + files->starts[i]};
        std::set<std::int64_t> missing = previews::missing_photo_files(photos);
        post_to_editor(std::move(weak), [package = std::move(package), missing = std::move(missing),
                                         files = std::move(files)](Editor& e) mutable {
          e.listed_files = std::move(files);
          apply_missing_files(e, package, std::move(missing));
        });
      });
}

// Takes the thumbnail job's result once it is there, or once its channel
// closed without one (the job's thread could not start).
void collect_thumbnail_result(Editor& editor, std::uint64_t serial) {
  if (!editor.thumbnail_job) return;
  auto& result = editor.thumbnail_job->result;
  std::optional<previews::ThumbnailJobMessage> message = result.try_recv();
  if (!message && !result.closed()) return;
  editor.thumbnail_job.reset();
  finish_thumbnail_job(editor, serial, message);
}

void start_thumbnail_job(Editor& editor) {
  editor.thumb_job_running = true;
  const std::uint64_t serial = editor.library_serial();
  editor.thumbnail_scheduler.started(editor.last_change_at);
  editor.thumbnail_job =
      previews::start_thumbnail_job(editor.library->catalog.package, editor.jobs, editor.thumbnail_memory);
  // The job's end wakes the main thread.
  editor.thumbnail_job->result.set_on_change([weak = QPointer<Editor>(&editor), serial] {
    post_to_editor(weak, [serial](Editor& e) { collect_thumbnail_result(e, serial); });
  });
  collect_thumbnail_result(editor, serial);
}

}  // namespace

void apply_missing_files(Editor& editor, const std::filesystem::path& package, std::set<std::int64_t> missing) {
  editor.missing_check_running = false;
  if (!editor.library || editor.library->catalog.package != package) return;
  lib::Library& library = *editor.library;
  if (missing == library.missing) return;
  mark_missing(library.entries, missing);
  library.missing = std::move(missing);
  ++library.entries_revision;
  editor.notify();
}

void finish_thumbnail_job(Editor& editor, std::uint64_t library_serial,
                          const std::optional<previews::ThumbnailJobMessage>& message) {
  editor.thumb_job_running = false;
  doc::jobs::prune_finished_jobs(editor.jobs);
  // Ids handed back for a library closed since name other photos.
  if (!editor.library || editor.library_serial() != library_serial) return;
  editor.thumbnail_scheduler.finished(message);
  const std::vector<std::int64_t> none;
  const std::vector<std::int64_t>& refreshed = message ? previews::thumbnail_job_ids(*message) : none;
  if (refreshed.empty()) return;
  refresh_photos(*editor.library, refreshed);
  editor.notify();
}

void half_second_tick(Editor& editor) {
  const MonotonicTime now = editor.now();
  if (editor.workspace == Workspace::Slideshow && editor.slideshow_playing) advance_slideshow(editor, now);

  if (editor.library) {
    const auto& undo = editor.library->undo;
    if (!undo.empty() && undo.back().pending && at_least(now, undo.back().time, kHistoryAge)) {
      commit_history(editor);
      editor.notify();  // the History tab lists the written step now
    }
    if (import_running(editor) && at_least(now, editor.last_list_refresh_at, kListRefresh)) follow_import(editor, now);
    // Without an import the room goes, on a worker: a million entries take a while to free.
    if (!import_running(editor) && editor.list_room.capacity() > 0) {
      auto room = std::make_shared<std::vector<lib::PhotoEntry>>();
      room->swap(editor.list_room);
      editor.host().run_in_background([room] { std::vector<lib::PhotoEntry>().swap(*room); });
    }
    if (!editor.missing_check_running && (editor.library->list_revision != editor.missing_check_generation ||
                                          at_least(now, editor.missing_check_at, kFileCheckEvery)))
      start_missing_check(editor, now);
  }
  if (!editor.window_jobs.empty()) editor.notify();
  if (editor.shown) editor.host().preview_tick(editor);
  if (!editor.thumb_job_running && editor.library &&
      editor.thumbnail_scheduler.should_start(editor.last_change_at, now))
    start_thumbnail_job(editor);
}

}  // namespace photo_app::editor
