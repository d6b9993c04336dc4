#pragma once
// The window step of every tool that changes photos: it checks that the
// library of the call is still open, changes each target photo's record,
// keeps the photos that changed, stores them (each in its own
// transaction), makes them one undo step "{step} (AI)" of their own (never
// merged into another, no sidecars, no status message), refreshes the list
// and answers the call.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "photo_app/ai/frame.h"
#include "photo_app/ai/result_slot.h"
#include "photo_app/ai/tool_call.h"
#include "photo_app/editor/editor.h"
#include "photo_app/library/photo.h"

namespace photo_app::ai {

inline constexpr std::string_view kLibraryGone =
    "The library named in the question is no longer open; nothing was changed.";

// Changes one photo's record in place.
using PhotoChangeBody = std::function<void(std::int64_t id, library::PhotoMeta& meta)>;

// Answers: "Changed {n} photo(s)." with the number of target ids, "Nothing
// needed changing.", `failed` with `library_gone` when another library (or
// none) is open. A photo the catalog refuses to store is left out of the
// undo step and the count: "Changed {n} photo(s). {m} could not be saved.",
// or, when none could be stored, `failed` "The changes could not be saved;
// nothing was changed." (both in the current language).
void run_ai_edit_step(editor::Editor& editor, const ResultSlot& reply, const std::optional<std::filesystem::path>& library,
                      const PhotoIds& ids, std::string_view step_label, std::string_view library_gone,
                      const PhotoChangeBody& change);

// The pending change of an edit tool: the preview of its label and targets,
// and the step that runs run_ai_edit_step with them once allowed.
PendingChange pending_edit(const DispatchState& state, PhotoIds ids, std::string step_label, PhotoChangeBody change);

}  // namespace photo_app::ai
