#pragma once
// The two analyses of the shown photo that run away from the window thread,
// the red-eye search and the people or subject detection, and what their
// answers do when they come back: they are matched against the photo shown
// now, stored through the edit sequence and reported.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// "find-red-eyes": with a shown photo whose preview is in and no analysis
// running, marks it busy, says "Looking at the photo" and searches the
// preview on a worker thread; the answer goes to red_eye_result.
void find_red_eyes(Editor& editor);

// The red-eye answer for a photo: the eyes become red-eye spot fixes (at
// most 256 spots in all), "Red eyes fixed: {n}" counting every eye found.
// An answer for a photo that is no longer shown is dropped and leaves the
// shown photo's busy mark alone.
void red_eye_result(Editor& editor, std::int64_t photo_id, const std::vector<RedEye>& eyes);

// What the detection found: width × height coverage bytes (0 outside, 255 inside).
struct CoverageMap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> coverage;
};
enum class DetectedKind : std::uint8_t { People, Subject };
// The model each kind needs ("people", "subject").
std::string_view model_id(DetectedKind kind);

// The detection answer for a photo: a found area becomes a new mask named
// "People {id}" or "Subject {id}", chosen in the masks panel; nothing found
// says so, unless a download of the model was cancelled instead.
void detected_mask_result(Editor& editor, std::int64_t photo_id, DetectedKind kind,
                          std::optional<CoverageMap> found);

// When a model download ends: the detection again when the model is ready,
// else the message that this computer cannot recognise it.
void detected_mask_after_download(Editor& editor, std::string_view model, DetectedKind kind);

}  // namespace photo_app::editor::commands
