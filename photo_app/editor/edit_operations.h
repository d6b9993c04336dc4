#pragma once
// The edit operations of the library and the commands: each changes one
// part of the target photos' records through apply_edit, with its own step
// label (localised).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "photo_app/editor/edit.h"
#include "photo_app/library/photo_types.h"

namespace photo_app::editor {

// Stars (at most 5) of the target photos: "Stars: {n}"; skill "rate".
void set_rating(Editor& editor, std::uint8_t stars);
// The pick flag of the target photos with the caller's label ("Picked",
// "Marked not used", "Flag cleared"); true when a step was recorded.
bool set_flag(Editor& editor, const std::string& label, library::Flag flag);
// The colour label of the target photos: "Colour label".
void set_label(Editor& editor, library::Label label);

enum class TextField : std::uint8_t { Title, Caption };
// The title or caption, as typed, of the info panel's photo (else the
// current photo): "Title" or "Caption". Nothing when the text is already stored.
void set_title_or_caption(Editor& editor, TextField field, const std::string& text);

// Appends the keywords of a typed text to the target photos (none twice,
// ASCII case ignored): "Keywords"; skill "keywords"; then the keyword list
// of the sidebar is read again.
void set_keywords(Editor& editor, std::string_view text);

// A quarter turn of the target photos, -1 left or +1 right (the other way
// on a mirrored photo): "Turn left" or "Turn right".
void rotate_photos(Editor& editor, int direction);
// Mirrors the target photos: "Mirror".
void flip_photos(Editor& editor);
// The default settings for the target photos, texts and marks kept: "Back to
// the original".
void reset_photos(Editor& editor);

// Automatic tone: in the Edit workspace with the shown photo's preview at
// hand, measured on it at once; otherwise the target photos are measured on
// a background thread and the results applied when it ends. "Auto"; skill "auto".
void apply_auto_tone(Editor& editor);

using AutoToneResults = std::vector<std::pair<std::int64_t, settings::Settings>>;
// The automatic tone values of measured settings (exposure, contrast,
// highlights, shadows, whites, blacks, and the vibrance where `onto` has
// none) laid onto other settings.
void take_auto_tone(const settings::Settings& measured, settings::Settings& onto);
// Stores the measured tone values onto each photo's settings as they are
// now, as one undo step (sidecars rewritten, the shown photo reloaded), and
// records the skill "auto".
void apply_auto_tone_results(Editor& editor, const AutoToneResults& results, const std::string& label);

// The action bodies of photo::SetLabel (any number above 5 removes the
// label) and photo::FlipPhoto.
void set_label_action(Editor& editor, unsigned number);

}  // namespace photo_app::editor
