#pragma once
// The one edit sequence. Every change of what is stored for photos (settings,
// rating, flag, colour label, title, caption, keywords) goes through
// apply_edit: the command supplies which photos, a label, an optional merge
// key and the change of one photo's record; apply_edit loads each record,
// changes a copy, brings its settings into range, passes over unchanged
// photos, saves the changed photos in one transaction, records one undo
// step (or extends the top step with a quick repeat of the same change),
// refreshes the list, rewrites sidecars when the user wants them and reloads
// the shown photo's working settings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/library/library.h"

namespace photo_app::editor {

struct EditRequest {
  enum class Targets : std::uint8_t {
    TargetPhotos,  // the selection, else the current photo
    Listed,        // `ids`, in their order
    ShownPhoto,    // the photo of the loupe or the Edit workspace
  };
  Targets targets = Targets::TargetPhotos;
  std::vector<std::int64_t> ids;
  // The step's text as the history list and the undo notes name it.
  std::string label;
  // Names the control of a shown-photo change ("straighten", "look-strength"):
  // a change of the same key on the same photo less than 0.6 s after the
  // last one joins the top step. Requests without one never merge.
  std::optional<std::string> merge_key;
  // Changes the record of the photo with that id in place.
  std::function<void(std::int64_t id, library::PhotoMeta& meta)> change;
  // A learn skill recorded when the change was stored ("rate").
  std::optional<std::string> skill;
  bool rewrite_sidecars = true;
  bool reload_shown = true;
  // A save the catalog refused is shown in the status line (kept).
  bool report_failures = true;

  using Change = std::function<void(std::int64_t id, library::PhotoMeta& meta)>;
  static EditRequest for_targets(std::string label, Change change);
  static EditRequest for_ids(std::vector<std::int64_t> ids, std::string label, Change change);
  static EditRequest for_shown(std::string label, std::optional<std::string> merge_key, Change change);
};

struct EditOutcome {
  std::size_t changed = 0;  // photos whose record the change altered
  std::size_t saved = 0;    // of them, the ones the catalog stored
  bool pushed = false;      // a new undo step
  bool merged = false;      // the top step was extended

  bool stored() const { return pushed || merged; }
};

EditOutcome apply_edit(Editor& editor, EditRequest request);

// The selected photos in selection order, else the current photo, else none.
std::vector<std::int64_t> target_ids(const library::Library& library);

// The photo's stored settings; the defaults when it cannot be read.
settings::Settings load_settings(library::Library& library, std::int64_t id);

// Reads the photos again and updates their list entries (rating, flag,
// label, edited mark, preview token); raises `entries_revision` once.
void refresh_photos(library::Library& library, const std::vector<std::int64_t>& ids);

// Writes the records of the changes from before or after them in one batch;
// one status per change, in order (a refused photo fails alone).
std::vector<library::Status> save_records(library::Library& library, const std::vector<library::PhotoChange>& changes,
                                          std::int64_t edited_at, bool before);

// Shows "XMP files that could not be written: {n}. …" (kept on screen) when
// some sidecars failed.
void report_sidecar_failures(Editor& editor, std::uint32_t failures);

// Writes the pending top undo step of the open library to `history`.
void commit_history(Editor& editor);

}  // namespace photo_app::editor
