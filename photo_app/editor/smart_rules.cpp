/*
 * Edits a smart album's rules by reading the album afresh from the catalog, changing a copy of its
 * rules and writing that copy back. The list is reloaded and the views are told only after the
 * write, and both happen even when the write failed and its message was shown.
 */
#include "photo_app/editor/smart_rules.h"

#include "photo_app/editor/view_state.h"
#include "photo_app/library/error.h"
#include "photo_app/library/text.h"

namespace photo_app::editor {

namespace lib = photo_app::library;

namespace {

// Stores the rules; a failure is shown and stays on screen, since the list
// would otherwise go on showing rules that were never kept.
void store_rules(Editor& editor, std::int64_t album, const lib::Rules& rules) {
  if (auto saved = lib::save_smart_rules(editor.library->catalog, album, rules); !saved)
    editor.host().show_status(StatusNote{lib::LibraryError(saved.error()).message(), true, {}, {}});
}

}  // namespace

void set_smart_rule_text(Editor& editor, RuleText rule, std::string_view text) {
  if (!editor.library || !editor.rule_inputs_album) return;
  auto album = lib::load_album(editor.library->catalog, *editor.rule_inputs_album);
  if (!album || !*album || !(*album)->smart) return;
  const std::string typed = lib::storable_text(text);
  // Trimming before the cut keeps leading spaces from using up the 100 characters.
  const std::string value(lib::first_chars(lib::trim_white_space(typed), kMaxRuleTextChars));
  lib::Rules rules = (*album)->rules;
  std::string& field = rule == RuleText::Keyword ? rules.keyword : rules.camera;
  // Compared in the stored form, so typing just a trailing space causes no write and no reload.
  if (field == value) return;
  field = value;
  store_rules(editor, (*album)->id, rules);
  reload_library(*editor.library);
  editor.notify();
}

void change_smart_rules(Editor& editor, std::int64_t album_id, const std::function<void(lib::Rules&)>& change) {
  if (!editor.library) return;
  auto album = lib::load_album(editor.library->catalog, album_id);
  if (!album || !*album) return;
  lib::Rules rules = (*album)->rules;
  change(rules);
  store_rules(editor, album_id, rules);
  reload_library(*editor.library);
  editor.notify();
}

}  // namespace photo_app::editor
