#pragma once
// The two analyses of the shown photo that run away from the window thread,
// the red-eye search and the people or subject detection: starting them, and
// what their answers do when they come back. An answer carries the ticket of
// its start (the photo and a serial of the Editor's); it is stored only
// when that is still the shown photo's, through the edit sequence, and only
// then does it end the photo's analysis.

#include <string_view>

#include "photo_app/editor/editor.h"
#include "photo_app/masks/detect/detected_masks.h"

namespace photo_app::editor::commands {

using masks::detect::DetectionAnswer;
using masks::DetectTarget;
using masks::detect::RedEyeAnswer;

// "find-red-eyes": with a shown photo whose preview is in and no analysis
// running, marks it busy, says "Looking at the photo" and searches the
// preview on a worker thread; the answer goes to red_eye_result.
void find_red_eyes(Editor& editor);
// The red-eye answer: the eyes become red-eye spot fixes (at most 256 spots
// in all), "Red eyes fixed: {n}" counting every eye found.
void red_eye_result(Editor& editor, const RedEyeAnswer& answer);

// A people or subject mask of the shown photo: starts the detection when
// this computer can recognise it, asks for the model's download when it
// needs one, or says it cannot.
void generate_detected_mask(Editor& editor, DetectTarget target);
// The detection answer: a found area becomes a new mask named "People {id}"
// or "Subject {id}", chosen in the masks panel; nothing found says so, unless
// a damaged model was reported or a running download of it cancelled instead.
void detected_mask_result(Editor& editor, const DetectionAnswer& answer);
// When a model download ends: the detection again when the model is ready,
// else the message that this computer cannot recognise it.
void detected_mask_after_download(Editor& editor, DetectTarget target);

}  // namespace photo_app::editor::commands
