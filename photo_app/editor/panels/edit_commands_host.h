#pragma once
// The Edit workspace's operations as the commands reach them through their
// host: levelling, the light source, trying a built-in look and adding a
// mask. The window application's host derives from this (beside its
// EditorHost), so the photo:: actions, the quick buttons, the look tiles and
// the add-mask buttons all run the one operation of this library.

#include "photo_app/editor/commands/command_host.h"

namespace photo_app::editor::panels {

class EditCommandsHost : public commands::CommandHost {
 public:
  void auto_straighten(Editor& editor) override;
  void set_white_balance(Editor& editor, settings::WhiteBalance preset) override;
  void apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) override;
  void add_mask(Editor& editor, commands::MaskKind kind) override;
};

}  // namespace photo_app::editor::panels
