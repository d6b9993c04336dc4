#include "photo_app/editor/tick.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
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
// are dense (as row ids are), a map where they are not.
class ListPositions {
 public:
  explicit ListPositions(const std::vector<lib::PhotoEntry>& entries) {
    std::int64_t most = -1;
    for (const lib::PhotoEntry& e : entries) most = std::max(most, e.id);
    dense_ = most < static_cast<std::int64_t>(entries.size()) * 4 + 65536 &&
             std::all_of(entries.begin(), entries.end(), [](const lib::PhotoEntry& e) { return e.id >= 0; });
    if (dense_) {
      table_.assign(static_cast<std::size_t>(most + 1), 0);
      for (std::size_t i = 0; i < entries.size(); ++i) table_[static_cast<std::size_t>(entries[i].id)] = i + 1;
    } else {
      map_.reserve(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) map_.emplace(entries[i].id, i);
    }
  }
  std::optional<std::size_t> find(std::int64_t id) const {
    if (dense_) {
      if (id < 0 || static_cast<std::uint64_t>(id) >= table_.size() || table_[static_cast<std::size_t>(id)] == 0)
        return std::nullopt;
      return table_[static_cast<std::size_t>(id)] - 1;
    }
    auto at = map_.find(id);
    return at == map_.end() ? std::nullopt : std::optional<std::size_t>(at->second);
  }

 private:
  bool dense_ = false;
  std::vector<std::size_t> table_;
  std::unordered_map<std::int64_t, std::size_t> map_;
};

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
  const bool same = ids.size() == library.entries.size() &&
                    std::equal(ids.begin(), ids.end(), library.entries.begin(),
                               [](std::int64_t id, const lib::PhotoEntry& e) { return id == e.id; });
  if (same) {
    editor.notify();
    return;
  }
  // The listed photos already in the list keep their entries; only the others are read.
  const ListPositions known(library.entries);
  std::vector<std::int64_t> fresh;
  for (std::int64_t id : ids)
    if (!known.find(id)) fresh.push_back(id);
  std::unordered_map<std::int64_t, lib::PhotoEntry> fetched;
  if (auto read = lib::fetch_photo_entries(library.catalog, fresh)) {
    fetched.reserve(read->size());
    for (lib::PhotoEntry& entry : *read) fetched.emplace(entry.id, std::move(entry));
  } else {
    // The new photos stay out of the list until a later tick.
    shell::log::error(kLibraryLog, "could not read new photos: " + read.error().message());
  }
  std::vector<lib::PhotoEntry> entries;
  entries.reserve(ids.size());
  for (std::int64_t id : ids) {
    if (auto at = known.find(id)) {
      entries.push_back(std::move(library.entries[*at]));
    } else if (auto got = fetched.find(id); got != fetched.end()) {
      entries.push_back(std::move(got->second));
      fetched.erase(got);
    }
    // Neither: removed in between.
  }
  library.entries = std::move(entries);
  for (lib::PhotoEntry& entry : library.entries) entry.missing = library.missing.contains(entry.id);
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
  std::vector<std::pair<std::int64_t, std::string>> files;
  files.reserve(library.entries.size());
  for (const lib::PhotoEntry& entry : library.entries) files.emplace_back(entry.id, entry.path);
  editor.host().run_in_background([weak = QPointer<Editor>(&editor), package = library.catalog.package,
                                   files = std::move(files)]() mutable {
    std::set<std::int64_t> missing = previews::missing_photo_files(files);
    post_to_editor(std::move(weak), [package = std::move(package), missing = std::move(missing)](Editor& e) mutable {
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
  for (lib::PhotoEntry& entry : library.entries) entry.missing = missing.contains(entry.id);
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
    if (!undo.empty() && undo.back().pending && at_least(now, undo.back().time, kHistoryAge)) commit_history(editor);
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
