/*
 * Carries a change of photo records from request to catalog, undo list and screen. apply_edit
 * picks the ids, reads the records, runs the change on copies and saves those that differ. What
 * was stored then either extends the top undo step or becomes a new one, after which the list
 * entries, the sidecars and the shown photo are brought up to date. The order matters: history is
 * committed before a new step covers the old one, and the refreshes read the catalog after the
 * save.
 */
#include "photo_app/editor/edit.h"

#include <algorithm>
#include <unordered_map>

#include "photo_app/editor/texts.h"
#include "photo_app/library/history.h"
#include "photo_app/library/save.h"
#include "shell/log.h"
#include "shell/placeholders.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

namespace {

constexpr std::string_view kLibraryLog = "photo_app::library";

// The equality that decides whether a change altered a photo: every text
// byte for byte, the keywords in order, the settings field by field.
bool same_meta(const lib::PhotoMeta& a, const lib::PhotoMeta& b) {
  return a.rating == b.rating && a.flag == b.flag && a.label == b.label && a.title == b.title &&
         a.caption == b.caption && a.keywords == b.keywords && settings::settings_eq(a.settings, b.settings);
}

bool contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

EditRequest EditRequest::for_targets(std::string label, Change change) {
  EditRequest request;
  request.label = std::move(label);
  request.change = std::move(change);
  return request;
}

EditRequest EditRequest::for_ids(std::vector<std::int64_t> ids, std::string label, Change change) {
  EditRequest request = for_targets(std::move(label), std::move(change));
  request.targets = Targets::Listed;
  request.ids = std::move(ids);
  return request;
}

EditRequest EditRequest::for_shown(std::string label, std::optional<std::string> merge_key, Change change) {
  EditRequest request = for_targets(std::move(label), std::move(change));
  request.targets = Targets::ShownPhoto;
  request.merge_key = std::move(merge_key);
  return request;
}

// The current photo counts only when nothing is selected: with photos 4 and 7 selected and 9
// current, the result is 4 and 7.
std::vector<std::int64_t> target_ids(const lib::Library& library) {
  if (!library.selected.empty()) return library.selected;
  if (library.current) return {*library.current};
  return {};
}

settings::Settings load_settings(lib::Library& library, std::int64_t id) {
  auto meta = lib::load_photo_meta(library.catalog, id);
  if (!meta) return settings::default_settings();
  return std::move(meta->settings);
}

// Ids without a list entry and photos that cannot be read are passed over, and their entries stay
// as they were. The revision is raised even when no entry was updated.
void refresh_photos(lib::Library& library, const std::vector<std::int64_t>& ids) {
  // Many ids at once (a large selection): find their entries through one index.
  std::unordered_map<std::int64_t, std::size_t> index;
  // A linear search per id is fine for a few photos, but 1,000 ids in a list of 10,000 could take
  // millions of comparisons. Above 16 ids one pass builds the index instead.
  const bool indexed = ids.size() > 16;
  if (indexed) {
    index.reserve(library.entries.size());
    for (std::size_t i = 0; i < library.entries.size(); ++i) index.emplace(library.entries[i].id, i);
  }
  // Holds one read scope across the loop, so the entries are not each read under a scope of their
  // own.
  lib::sqlite::ReadScope reading(library.catalog.db());
  for (std::int64_t id : ids) {
    lib::PhotoEntry* entry = nullptr;
    if (indexed) {
      if (auto found = index.find(id); found != index.end()) entry = &library.entries[found->second];
    } else {
      auto found = std::find_if(library.entries.begin(), library.entries.end(),
                                [id](const lib::PhotoEntry& e) { return e.id == id; });
      if (found != library.entries.end()) entry = &*found;
    }
    if (!entry) continue;
    auto stored = lib::load_photo_entry(library.catalog, id);
    if (!stored || !*stored) continue;
    entry->rating = (*stored)->rating;
    entry->flag = (*stored)->flag;
    entry->label = (*stored)->label;
    entry->edited = (*stored)->edited;
    entry->thumb = std::move((*stored)->thumb);
  }
  ++library.entries_revision;
}

std::vector<lib::Status> save_records(lib::Library& library, const std::vector<lib::PhotoChange>& changes,
                                      std::int64_t edited_at, bool before) {
  std::vector<lib::MetaWrite> writes;
  writes.reserve(changes.size());
  // Each write points into `changes` instead of copying the record, so `changes` must stay alive
  // and unaltered until the save returns.
  for (const lib::PhotoChange& change : changes) writes.push_back({change.id, before ? &change.before : &change.after});
  return lib::save_photo_metas(library.catalog, writes, edited_at);
}

void commit_history(Editor& editor) {
  if (editor.library) lib::commit_history(*editor.library, editor.unix_now());
}

void report_sidecar_failures(Editor& editor, std::uint32_t failures) {
  if (failures == 0) return;
  const std::string n = std::to_string(failures);
  editor.host().show_status(
      StatusNote{shell::fill_placeholders(editor_text(EditorText::SidecarFailures), {{"n", n}}), true, {}, {}});
  editor.notify();
}

// Returns an empty outcome when there is no library, no shown photo for a ShownPhoto request, or
// nothing altered. Example: five photos are to get 4 stars and three have them already, so
// `changed` is 2; if the catalog refuses one of those, `saved` is 1 and the undo step holds that
// one photo.
EditOutcome apply_edit(Editor& editor, EditRequest request) {
  EditOutcome outcome;
  std::vector<std::int64_t> ids;
  if (request.targets == EditRequest::Targets::ShownPhoto) {
    if (!editor.shown) return outcome;
    ids = {editor.shown->photo_id};
  }
  if (!editor.library) return outcome;
  lib::Library& library = *editor.library;
  if (request.targets == EditRequest::Targets::TargetPhotos) ids = target_ids(library);
  if (request.targets == EditRequest::Targets::Listed) ids = request.ids;

  const bool sidecars = request.rewrite_sidecars && editor.host().preferences().sidecars;
  // A step made in the Edit workspace is marked pending, which leaves it to a later
  // commit_history.
  const bool pending = editor.workspace == Workspace::Edit;

  // Every record read under one lock, before any change runs.
  std::vector<std::pair<std::int64_t, lib::PhotoMeta>> records;
  {
    lib::sqlite::ReadScope reading(library.catalog.db());
    records.reserve(ids.size());
    // An id whose record cannot be read drops out here and does not count as changed.
    for (std::int64_t id : ids)
      if (auto meta = lib::load_photo_meta(library.catalog, id)) records.emplace_back(id, std::move(*meta));
  }
  std::vector<lib::PhotoChange> changes;
  for (auto& [id, before] : records) {
    lib::PhotoMeta after = lib::clone_photo_meta(before);
    request.change(id, after);
    // Must run before the comparison: a value pushed out of range and brought back to what it was
    // then counts as unchanged.
    settings::sanitize_settings(after.settings);
    if (same_meta(after, before)) continue;
    changes.push_back(lib::PhotoChange{id, std::move(before), std::move(after)});
  }
  // Leaves before any refresh or notification, so an edit without effect adds no undo step and
  // records no skill.
  if (changes.empty()) return outcome;
  outcome.changed = changes.size();

  // Only what the catalog stored goes into the step: undoing a change that
  // never reached it would write a record the user never had.
  std::vector<lib::PhotoChange> saved;
  std::optional<std::string> failure;
  // The statuses come back in the order of `changes`; the loop below pairs them by index.
  std::vector<lib::Status> stored = save_records(library, changes, editor.unix_now(), /*before=*/false);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (!stored[i]) {
      shell::log::error(kLibraryLog, "could not save a change: " + stored[i].error().message());
      // Each refusal is logged, but the status line gets the first one.
      if (!failure) failure = stored[i].error().message();
      continue;
    }
    saved.push_back(std::move(changes[i]));
  }
  outcome.saved = saved.size();

  if (!saved.empty()) {
    const MonotonicTime now = editor.now();
    // Merging is tried for a single stored photo with a merge key. The top step keeps its old
    // "before" and takes over the new "after", so dragging a slider from 0 through 10 to 20 undoes
    // to 0 in one go.
    if (request.merge_key && saved.size() == 1)
      outcome.merged = lib::merge_into_top(library.undo, library.redo, *request.merge_key, saved.front().id,
                                           saved.front().after, now);
    if (!outcome.merged) {
      // The step now on top may still be pending, and commit_history looks at the top one, so it
      // has to be written before the push.
      commit_history(editor);
      lib::UndoStep step;
      step.kind = lib::UndoStep::Edits{std::move(saved)};
      step.label = request.label;
      step.merge_key = request.merge_key;
      step.time = now;
      step.pending = pending;
      lib::push_edit_step(library.undo, library.redo, std::move(step));
      outcome.pushed = true;
    }
  }

  // Covers every requested id, including those unchanged or refused, so the list shows what the
  // catalog holds.
  refresh_photos(library, ids);
  if (outcome.stored()) editor.last_change_at = editor.now();
  if (sidecars && outcome.stored()) report_sidecar_failures(editor, editor.host().write_sidecars(editor, ids));
  if (failure && request.report_failures)
    editor.host().show_status(
        StatusNote{shell::fill_placeholders(editor_text(EditorText::SaveFailed), {{"error", *failure}}), true, {}, {}});
  // Reads the catalog again instead of taking the changed copy, so after a refused save the shown
  // photo goes back to its stored settings.
  if (request.reload_shown && editor.shown && contains(ids, editor.shown->photo_id)) {
    editor.shown->settings = load_settings(library, editor.shown->photo_id);
    editor.shown->render_again = true;
  }
  editor.notify();
  if (request.skill && outcome.stored()) editor.host().record_skill(*request.skill);
  return outcome;
}

}  // namespace photo_app::editor
