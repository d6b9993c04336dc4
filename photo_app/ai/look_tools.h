#pragma once
// apply_look puts one of the built-in looks on photos at a strength;
// auto_tone measures each photo on a background thread and sets its tone
// from what it found. Each call is one undo step ("Look: {name} (AI)",
// "Auto (AI)").

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "photo_app/ai/frame.h"
#include "photo_app/ai/result_slot.h"
#include "photo_app/settings/looks.h"

namespace photo_app::ai {

inline constexpr std::size_t kMaxAutoToneTargets = 50;
inline constexpr std::string_view kMeasuredLibraryGone =
    "The library was closed before the photos were measured; nothing was changed.";

ToolCallOutcome apply_look(editor::Editor& editor, const DispatchState& state, LookArgs args);
ToolCallOutcome auto_tone(editor::Editor& editor, const DispatchState& state, IdsArgs args);

// What auto_tone's steps keep of the call.
struct AutoToneChange {
  std::optional<std::filesystem::path> library;
  PhotoIds ids;
};

// The first step, once allowed: the photos' files and settings are read and
// measured away from the main thread; the second step follows when the
// measuring ends.
void auto_tone_start_step(editor::Editor& editor, const ResultSlot& reply, AutoToneChange change);
// The measured tone values laid onto a photo's settings as they are when the
// tone goes on: the six tone values as measured, and auto tone's vibrance
// where the photo has none by then. Everything else the user set while the
// photo was measured stays.
void take_measured_tone(const settings::Settings& measured, settings::Settings& onto);

// The second step: the measured tone goes onto each photo's settings as
// they are now (edits made meanwhile stay), as one undo step.
void auto_tone_apply_step(editor::Editor& editor, const ResultSlot& reply, const AutoToneChange& change,
                          const std::map<std::int64_t, settings::Settings>& measured);

}  // namespace photo_app::ai
