#pragma once
// The Edit workspace's operations as the commands reach them through their
// host: levelling, the light source and trying a built-in look. The window
// application's host derives from this (beside its EditorHost), so the
// photo:: actions, the quick buttons and the look tiles all run the one
// operation of this library.

#include "photo_app/editor/commands/command_host.h"

namespace photo_app::editor::panels {

class EditCommandsHost : public commands::CommandHost {
 public:
  void auto_straighten(Editor& editor) override;
  void set_white_balance(Editor& editor, settings::WhiteBalance preset) override;
  void apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) override;
};

}  // namespace photo_app::editor::panels
