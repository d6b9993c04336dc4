#pragma once
// Moving edits between photos by setting groups: copying the current
// photo's settings into photo.json, pasting them onto the target photos,
// pasting the edits of the previous photo, giving the current photo's edits
// to the rest of the selection, and keeping the shown photo's settings as a
// named look. Copy, match and save look ask for the groups in the groups
// sheet first; its OK runs groups_sheet_ok.

#include <span>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/sheets.h"
#include "photo_app/editor/editor.h"
#include "photo_app/settings/groups.h"

namespace photo_app::editor::commands {

// Every group but crop, masks and spots: what the groups sheet starts with
// and what pasting the previous photo's edits takes.
std::vector<settings::SettingsGroup> default_copy_groups();

// photo::CopySettings: the groups sheet for copying (with a current photo).
void copy_settings_action(Editor& editor);
// photo::SyncSettings: the groups sheet for giving the current photo's edits
// to the other selected photos (two or more selected).
void sync_settings_action(Editor& editor);
// photo::SaveLook and "save-look": the groups sheet asking for the look's
// name (with a shown photo).
void open_look_name_sheet(Editor& editor);

// The groups sheet's OK: the chosen groups (never empty) and, for a look,
// the trimmed name.
void groups_sheet_ok(Editor& editor, GroupsPurpose purpose, std::vector<settings::SettingsGroup> groups,
                     std::string_view name);

// photo::PasteSettings: the copied groups onto the target photos.
void paste_settings(Editor& editor);
// photo::PastePrevious: the previous listed photo's edits (the default
// groups) onto the target photos.
void paste_previous(Editor& editor);

}  // namespace photo_app::editor::commands
