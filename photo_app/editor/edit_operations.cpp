/*
 * Turns the user's edits (stars, flags, labels, texts, keywords, turning, mirroring, reset and
 * automatic tone) into requests for apply_edit, which does the saving and the undo step. Most
 * build a small change that runs once per target photo, so each photo is altered from its own
 * stored record. Automatic tone differs: in the Edit workspace it works from the loaded preview,
 * elsewhere it measures in the background and applies the results once they are back with the
 * editor. None of these requests has a merge key, so repeated edits stay separate undo steps.
 */
#include "photo_app/editor/edit_operations.h"

#include <algorithm>
#include <unordered_map>

#include "photo_app/editor/preview_tone.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/library/lists.h"
#include "photo_app/library/save.h"
#include "photo_app/previews/renders.h"
#include "shell/placeholders.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

namespace {

std::string text(EditorText id) { return std::string(editor_text(id)); }

}  // namespace

// Values above 5 count as 5, in the label as well as in the record: 7 gives 5 stars.
void set_rating(Editor& editor, std::uint8_t stars) {
  const std::uint8_t rating = std::min<std::uint8_t>(stars, 5);
  const std::string n = std::to_string(rating);
  EditRequest request =
      EditRequest::for_targets(shell::fill_placeholders(text(EditorText::Stars), {{"n", n}}),
                               [rating](std::int64_t, lib::PhotoMeta& meta) { meta.rating = rating; });
  request.skill = "rate";
  apply_edit(editor, std::move(request));
}

// False when nothing was stored, for example when the targets all have this flag already or there
// are no targets.
bool set_flag(Editor& editor, const std::string& label, lib::Flag flag) {
  return apply_edit(editor,
                    EditRequest::for_targets(label, [flag](std::int64_t, lib::PhotoMeta& meta) { meta.flag = flag; }))
      .stored();
}

void set_label(Editor& editor, lib::Label label) {
  apply_edit(editor, EditRequest::for_targets(text(EditorText::ColourLabel),
                                              [label](std::int64_t, lib::PhotoMeta& meta) { meta.label = label; }));
}

// The number is cast straight to the enum, so 0 to 5 must match its values; 6 and above clear the
// label.
void set_label_action(Editor& editor, unsigned number) {
  set_label(editor, number <= 5 ? static_cast<lib::Label>(number) : lib::Label::None);
}

void set_title_or_caption(Editor& editor, TextField field, const std::string& value) {
  if (!editor.library) return;
  // The photo noted for the text inputs goes before the current one, so a text meant for it does
  // not land on another photo when the current one has changed.
  std::optional<std::int64_t> id = editor.meta_inputs_photo ? editor.meta_inputs_photo : editor.library->current;
  if (!id) return;
  auto meta = lib::load_photo_meta(editor.library->catalog, *id);
  if (!meta) return;
  const bool title = field == TextField::Title;
  if ((title ? meta->title : meta->caption) == value) return;
  // Lists this one id, because a request for the targets would write the text to the whole
  // selection.
  apply_edit(editor, EditRequest::for_ids(
                         {*id}, text(title ? EditorText::Title : EditorText::Caption),
                         [title, value](std::int64_t, lib::PhotoMeta& m) { (title ? m.title : m.caption) = value; }));
}

// Adds to the keywords a photo has and removes none. Text that yields no keyword does nothing.
void set_keywords(Editor& editor, std::string_view typed) {
  std::vector<std::string> parsed = lib::parse_keywords(typed);
  if (parsed.empty()) return;
  EditRequest request =
      EditRequest::for_targets(text(EditorText::Keywords), [parsed](std::int64_t, lib::PhotoMeta& meta) {
        for (const std::string& keyword : parsed) {
          // Looks through the list as it grows, so a keyword typed twice is added once.
          const bool held = std::any_of(meta.keywords.begin(), meta.keywords.end(),
                                        [&](const std::string& k) { return lib::same_keyword(k, keyword); });
          if (!held) meta.keywords.push_back(keyword);
        }
      });
  request.skill = "keywords";
  // The counts are read again after a stored change. When they cannot be read the list becomes
  // empty instead of keeping outdated numbers.
  if (!apply_edit(editor, std::move(request)).pushed || !editor.library) return;
  auto counts = lib::keyword_counts(editor.library->catalog);
  editor.library->keywords = counts ? std::move(*counts) : std::vector<lib::KeywordCount>{};
}

void rotate_photos(Editor& editor, int direction) {
  const EditorText label = direction >= 0 ? EditorText::TurnRight : EditorText::TurnLeft;
  apply_edit(editor, EditRequest::for_targets(text(label), [direction](std::int64_t, lib::PhotoMeta& meta) {
               auto& orientation = meta.settings.orientation;
               // On a mirrored photo the stored turn runs the other way, so the step is negated to
               // turn it in the asked direction on screen.
               const int step = orientation.flip ? -direction : direction;
               // The remainder of a negative number is negative in C++, hence the added 4. From 0
               // turns, a step of -1 gives -1, then 3, and 3 stays 3; from 3, a step of 1 gives 4,
               // then 0.
               orientation.turns = static_cast<std::uint8_t>(((orientation.turns + step) % 4 + 4) % 4);
             }));
}

// Toggles each photo by itself, so a selection of mirrored and unmirrored photos swaps the two
// states.
void flip_photos(Editor& editor) {
  apply_edit(editor, EditRequest::for_targets(text(EditorText::Mirror), [](std::int64_t, lib::PhotoMeta& meta) {
               meta.settings.orientation.flip = !meta.settings.orientation.flip;
             }));
}

void reset_photos(Editor& editor) {
  // Cleared before the edit, so it is already gone when apply_edit notifies, and also when the
  // photos had default settings and nothing is stored.
  editor.applied_look.reset();
  apply_edit(editor, EditRequest::for_targets(text(EditorText::BackToOriginal), [](std::int64_t, lib::PhotoMeta& meta) {
               meta.settings = settings::default_settings();
             }));
}

// Copies the tone fields and leaves the rest of `onto`, such as its orientation, as it was.
void take_auto_tone(const settings::Settings& measured, settings::Settings& onto) {
  onto.exposure = measured.exposure;
  onto.contrast = measured.contrast;
  onto.highlights = measured.highlights;
  onto.shadows = measured.shadows;
  onto.whites = measured.whites;
  onto.blacks = measured.blacks;
  // Automatic tone sets the vibrance only where the photo had none.
  if (onto.vibrance == 0) onto.vibrance = measured.vibrance;
}

void apply_auto_tone_results(Editor& editor, const AutoToneResults& results, const std::string& label) {
  if (!editor.library) {
    editor.notify();
    return;
  }
  std::vector<std::int64_t> ids;
  // Points into `results`, and the change below refers to this map. Both outlive the use, since
  // apply_edit runs the change before it returns.
  std::unordered_map<std::int64_t, const settings::Settings*> measured;
  for (const auto& [id, s] : results) {
    ids.push_back(id);
    measured[id] = &s;
  }
  // The measured tone goes onto the settings stored now: edits made while
  // the photos were measured stay.
  EditRequest request = EditRequest::for_ids(std::move(ids), label, [&measured](std::int64_t id, lib::PhotoMeta& meta) {
    if (auto found = measured.find(id); found != measured.end()) take_auto_tone(*found->second, meta.settings);
  });
  request.skill = "auto";
  apply_edit(editor, std::move(request));
}

// Two ways lead to the result. With a preview image loaded in the Edit workspace, the tone is
// worked out at once for the shown photo. Otherwise the target photos are measured from their
// files in the background, and the edit follows later.
void apply_auto_tone(Editor& editor) {
  if (editor.workspace == Workspace::Edit && editor.shown && editor.shown->preview && editor.shown->preview->image) {
    // Starts from the working settings of the shown photo, and the change writes the whole set
    // back, not just the tone fields.
    settings::Settings toned = auto_tone_from_preview(*editor.shown->preview, editor.shown->settings);
    EditRequest request = EditRequest::for_shown(
        text(EditorText::Auto), std::nullopt, [toned](std::int64_t, lib::PhotoMeta& meta) { meta.settings = toned; });
    request.skill = "auto";
    apply_edit(editor, std::move(request));
    return;
  }
  if (!editor.library) return;
  std::vector<previews::AutoToneItem> work;
  for (std::int64_t id : target_ids(*editor.library)) {
    // Paths and settings are gathered here, before the background work starts, so the worker does
    // not need the catalog. Photos whose row cannot be read are left out.
    auto row = lib::load_photo_row(editor.library->catalog, id);
    if (row) work.push_back(previews::AutoToneItem{row->path, id, std::move(row->meta.settings)});
  }
  if (work.empty()) return;
  const std::string label = text(EditorText::Auto);
  const std::uint64_t serial = editor.library_serial();
  // The editor may be gone before the measuring ends, so the task holds a weak pointer. The serial
  // is taken now to be compared when the results arrive.
  editor.host().run_in_background([weak = QPointer<Editor>(&editor), work = std::move(work), label, serial]() mutable {
    AutoToneResults results = previews::auto_tone_batch(work);
    post_to_editor(std::move(weak), [results = std::move(results), label, serial](Editor& e) {
      // Ids of a library opened since name other photos.
      if (e.library_serial() != serial) {
        e.notify();
        return;
      }
      apply_auto_tone_results(e, results, label);
    });
  });
}

}  // namespace photo_app::editor
