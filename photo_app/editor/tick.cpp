#include "photo_app/editor/tick.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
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
// Long lists are worked in ranges of at least this many photos. Starting a
// hand can take milliseconds while an import keeps the machine busy, more
// than one hand takes to walk 100,000 entries (about 1.5 ms).
constexpr std::size_t kTickGrain = 131072;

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

// The first place from the start (or, `from_end`, from the end) where the
// listed ids and the list's entries differ, looked for on several hands; a
// hand stops once another found one before its own range.
std::size_t first_difference(const std::vector<std::int64_t>& ids, const std::vector<lib::PhotoEntry>& entries,
                             bool from_end) {
  const std::size_t n = std::min(ids.size(), entries.size());
  std::atomic<std::size_t> first{n};
  lib::in_ranges(n, kTickGrain, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end && k < first.load(std::memory_order_relaxed); ++k) {
      const std::int64_t listed = from_end ? ids[ids.size() - 1 - k] : ids[k];
      const std::int64_t had = from_end ? entries[entries.size() - 1 - k].id : entries[k].id;
      if (listed != had) {
        std::size_t seen = first.load(std::memory_order_relaxed);
        while (k < seen && !first.compare_exchange_weak(seen, k, std::memory_order_relaxed)) {
        }
        return;
      }
    }
  });
  return first;
}

// Only the part of the list between the ends that still match the listed
// ids is built anew: as an import adds photos, a few come in at one place
// and the entries after them move up. The listed photos already in that
// part keep their entries; only the others are read.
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
  const std::size_t front = first_difference(ids, entries, false);
  if (front == ids.size() && front == entries.size()) {
    editor.notify();
    return;
  }
  const std::size_t back = std::min(first_difference(ids, entries, true), std::min(ids.size(), entries.size()) - front);
  const std::size_t ids_end = ids.size() - back, entries_end = entries.size() - back;

  std::unordered_map<std::int64_t, std::size_t> old_at;
  old_at.reserve(entries_end - front);
  for (std::size_t i = front; i < entries_end; ++i) old_at.emplace(entries[i].id, i);
  std::vector<std::int64_t> fresh;
  for (std::size_t i = front; i < ids_end; ++i)
    if (!old_at.contains(ids[i])) fresh.push_back(ids[i]);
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
  // An id with neither an old nor a new entry (removed in between) is left out.
  std::vector<lib::PhotoEntry> middle;
  middle.reserve(ids_end - front);
  for (std::size_t i = front; i < ids_end; ++i) {
    if (auto kept = old_at.find(ids[i]); kept != old_at.end()) {
      middle.push_back(std::move(entries[kept->second]));
    } else if (auto got = fetched.find(ids[i]); got != fetched.end()) {
      middle.push_back(std::move(got->second));
    }
  }
  splice_entries(entries, front, entries_end, middle);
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
  // The check's own copy of the list's ids and paths, in the memory of the
  // last copy, so that only what the list grew by is new. A long list is
  // copied on several hands: each part learns where its paths start, then
  // copies.
  std::shared_ptr<Editor::ListedFiles> files = std::move(editor.listed_files);
  if (!files) files = std::make_shared<Editor::ListedFiles>();
  const std::vector<lib::PhotoEntry>& entries = library.entries;
  const std::size_t n = entries.size();
  const std::size_t parts = std::clamp<std::size_t>(n / kTickGrain, 1, 8);
  // With room to spare, so that a list still growing seldom moves them.
  auto fit = [](auto& held, std::size_t size) {
    if (held.capacity() < size) held.reserve(size + size / 16 + 1024);
    held.resize(size);
  };
  fit(files->ids, n);
  fit(files->starts, n);
  if (parts == 1) {
    // One walk over the list, each path added where the last one ended.
    files->paths.clear();  // keeps its room
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& path = entries[i].path;
      files->ids[i] = entries[i].id;
      files->starts[i] = files->paths.size();
      files->paths.append(path.c_str(), path.size() + 1);
    }
  } else {
    std::vector<std::size_t> bytes(parts + 1, 0);
    const auto part_begin = [&](std::size_t p) { return n * p / parts; };
    lib::in_ranges(parts, 1, [&](std::size_t first, std::size_t end) {
      for (std::size_t p = first; p < end; ++p)
        for (std::size_t i = part_begin(p); i < part_begin(p + 1); ++i) bytes[p + 1] += entries[i].path.size() + 1;
    });
    for (std::size_t p = 0; p < parts; ++p) bytes[p + 1] += bytes[p];
    fit(files->paths, bytes[parts]);
    lib::in_ranges(parts, 1, [&](std::size_t first, std::size_t end) {
      for (std::size_t p = first; p < end; ++p) {
        std::size_t at = bytes[p];
        for (std::size_t i = part_begin(p); i < part_begin(p + 1); ++i) {
          const std::string& path = entries[i].path;
          files->ids[i] = entries[i].id;
          files->starts[i] = at;
          std::memcpy(files->paths.data() + at, path.c_str(), path.size() + 1);
          at += path.size() + 1;
        }
      }
    });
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
