/*
 * Carries settings from one photo to others by pairing a source with a list of groups and laying
 * those groups over each target's own settings. The actions for copy, match and save look only
 * open the groups sheet; the work happens when its OK comes back with the groups. Copied settings
 * and looks live in the editor's store, which is saved after each change, while pasting and
 * matching go through the shared edit path. Success is reported only when that path says something
 * was stored or changed.
 */
#include "photo_app/editor/commands/settings_transfer.h"

#include <algorithm>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;
using settings::SettingsGroup;

std::vector<SettingsGroup> default_copy_groups() {
  std::vector<SettingsGroup> groups;
  for (SettingsGroup group : settings::all_groups())
    if (group != SettingsGroup::Crop && group != SettingsGroup::Masks && group != SettingsGroup::Spots)
      groups.push_back(group);
  return groups;
}

namespace {

void show(Editor& editor, std::string text) {
  editor.host().show_status(StatusNote{std::move(text), false, {}, {}});
  editor.notify();
}

// The sheet starts with the default groups for every purpose; the name heading is passed only for
// a look.
void open_groups_sheet(Editor& editor, GroupsPurpose purpose, std::optional<std::string> name_heading = {}) {
  command_host(editor).open_sheet(
      SheetRequest{GroupsSheet{purpose, default_copy_groups(), std::move(name_heading)}, kGroupsSheetWidth});
}

// The settings of `source` in the chosen groups laid over each photo's own.
EditRequest::Change copy_from(settings::Settings source, std::vector<SettingsGroup> groups) {
  // The closure owns its source and groups, so it does not depend on the caller's locals. Groups
  // outside the list keep the values the photo already has.
  return [source = std::move(source), groups = std::move(groups)](std::int64_t, lib::PhotoMeta& meta) {
    meta.settings = settings::copy_groups(source, meta.settings, groups);
  };
}

}  // namespace

void copy_settings_action(Editor& editor) {
  if (editor.library && editor.library->current) open_groups_sheet(editor, GroupsPurpose::Copy);
}

void sync_settings_action(Editor& editor) {
  if (!editor.library) return;
  // One selected photo leaves no other to give edits to, so the user is told to select more
  // instead of seeing the sheet.
  if (editor.library->selected.size() < 2) {
    show(editor, text_of(CommandText::SelectTwoFirst));
    return;
  }
  open_groups_sheet(editor, GroupsPurpose::Match);
}

void open_look_name_sheet(Editor& editor) {
  if (editor.shown) open_groups_sheet(editor, GroupsPurpose::SaveLook, text_of(CommandText::NameOfLook));
}

void groups_sheet_ok(Editor& editor, GroupsPurpose purpose, std::vector<SettingsGroup> groups, std::string_view name) {
  switch (purpose) {
    case GroupsPurpose::Copy: {
      // Checked again because the sheet stood open between the action and this call, and the
      // current photo is read only now.
      if (!editor.library || !editor.library->current) return;
      // The full settings are kept beside the chosen groups; the groups take effect when pasting.
      editor.store.copied = store::CopiedSettings{load_settings(*editor.library, *editor.library->current),
                                                  std::move(groups)};
      editor.save_store();
      show(editor, text_of(CommandText::EditsCopied));
      return;
    }
    case GroupsPurpose::Match: {
      if (!editor.library || !editor.library->current) return;
      const std::int64_t current = *editor.library->current;
      std::vector<std::int64_t> others = editor.library->selected;
      // The current photo is the source and must not be a target. With 4, 7 and 9 selected and 7
      // current, 4 and 9 remain and n is "2"; with 7 alone selected nothing remains and the hint
      // is shown.
      std::erase(others, current);
      if (others.empty()) {
        show(editor, text_of(CommandText::SelectTwoFirst));
        return;
      }
      // Counted here because the list of ids is moved into the request below.
      const std::string n = std::to_string(others.size());
      settings::Settings source = load_settings(*editor.library, current);
      const EditOutcome outcome =
          apply_edit(editor, EditRequest::for_ids(std::move(others), text_of(CommandText::MatchedEdits),
                                                  copy_from(std::move(source), std::move(groups))));
      if (outcome.changed > 0)
        show(editor, shell::fill_placeholders(command_text(CommandText::EditsGiven), {{"n", n}}));
      return;
    }
    case GroupsPurpose::SaveLook: {
      if (!editor.shown) return;
      auto& looks = editor.store.looks;
      looks.push_back(store::UserLook{std::string(name), settings::clone_settings(editor.shown->settings),
                                      std::move(groups)});
      // New looks go to the end, so the oldest are at the front and drop out first. One look over
      // the limit removes exactly the first.
      if (looks.size() > store::kMaxLooks)
        looks.erase(looks.begin(), looks.begin() + static_cast<std::ptrdiff_t>(looks.size() - store::kMaxLooks));
      editor.save_store();
      show(editor, shell::fill_placeholders(command_text(CommandText::LookSaved), {{"name", name}}));
      return;
    }
  }
}

void paste_settings(Editor& editor) {
  if (!editor.store.copied) {
    show(editor, text_of(CommandText::CopyFirst));
    return;
  }
  // A copy of its own, so the edit does not read from the store while it runs.
  const store::CopiedSettings copied = *editor.store.copied;
  const EditOutcome outcome =
      apply_edit(editor, EditRequest::for_targets(text_of(CommandText::PastedEdits),
                                                  copy_from(copied.settings, copied.groups)));
  if (outcome.stored()) show(editor, text_of(CommandText::EditsPasted));
}

void paste_previous(Editor& editor) {
  if (!editor.library || !editor.library->current) return;
  lib::Library& library = *editor.library;
  const auto at = std::find_if(library.entries.begin(), library.entries.end(),
                               [&](const lib::PhotoEntry& e) { return e.id == *library.current; });
  // The first photo has none before it, and a current photo that is not listed has no position;
  // either would make std::prev invalid.
  if (at == library.entries.end() || at == library.entries.begin()) return;
  settings::Settings source = load_settings(library, std::prev(at)->id);
  // The source is the photo listed before the current one, even when several target photos receive
  // its edits.
  const EditOutcome outcome =
      apply_edit(editor, EditRequest::for_targets(text_of(CommandText::PreviousEdits),
                                                  copy_from(std::move(source), default_copy_groups())));
  if (outcome.stored()) show(editor, text_of(CommandText::EditsPasted));
}

}  // namespace photo_app::editor::commands
