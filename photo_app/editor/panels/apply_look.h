#pragma once
// Built-in looks tried on the shown photo: a click applies the look at full
// strength as one step, a second click on the same look takes it off again,
// and a run of first clicks always starts from the settings the photo had
// before the first look of the run, so looks never stack.

#include <cstdint>
#include <string>

#include "photo_app/editor/edit.h"
#include "photo_app/settings/looks.h"

namespace photo_app::editor::panels {

// One photo's settings replaced by new ones through the edit sequence, with
// its step label and merge key. The active look is left as it is.
EditOutcome record_photo_edit(Editor& editor, std::int64_t photo_id, const settings::Settings& settings,
                              std::string label, std::string merge_key);

// "Look: {name}" with the look's display name; merge key "look". Records the
// skill "look" (and "bw" for the black-and-white looks) after a first click.
void apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look);

// Whether a look id names one of the black-and-white looks.
bool black_and_white_look(std::string_view look_id);

}  // namespace photo_app::editor::panels
