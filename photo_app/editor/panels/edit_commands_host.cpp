/*
 * Forwards each Edit operation of the command host, with its arguments unchanged, to the free
 * function of the same name.
 */
#include "photo_app/editor/panels/edit_commands_host.h"

#include "photo_app/editor/panels/add_mask.h"
#include "photo_app/editor/panels/apply_look.h"
#include "photo_app/editor/panels/auto_straighten.h"
#include "photo_app/editor/panels/white_balance.h"

namespace photo_app::editor::panels {

// The panels:: qualifier is needed: inside the class the bare name finds the member itself, which
// would call itself without end.
void EditCommandsHost::auto_straighten(Editor& editor) { panels::auto_straighten(editor); }

void EditCommandsHost::set_white_balance(Editor& editor, settings::WhiteBalance preset) {
  panels::set_white_balance(editor, preset);
}

void EditCommandsHost::apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) {
  panels::apply_look_to_photo(editor, look);
}

void EditCommandsHost::add_mask(Editor& editor, commands::MaskKind kind) { panels::add_mask(editor, kind); }

}  // namespace photo_app::editor::panels
