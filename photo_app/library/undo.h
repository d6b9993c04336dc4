#pragma once
// The undo and redo stacks of the open library: edit steps with each photo's
// record before and after, removal steps, the trim to 200 steps and the merge
// of quick repeats of one change.

#include "photo_app/library/photo.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace photo_app::library {

inline constexpr std::size_t UNDO_LIMIT = 200;
inline constexpr std::chrono::nanoseconds MERGE_WINDOW{600'000'000};

using MonotonicTime = std::chrono::steady_clock::time_point;

struct PhotoChange {
  std::int64_t id = 0;
  PhotoMeta before;
  PhotoMeta after;
};

struct UndoStep {
  struct Edits {
    std::vector<PhotoChange> changes;
  };
  struct Removal {
    std::vector<std::int64_t> ids;
  };
  std::variant<Edits, Removal> kind;
  std::string label;
  std::optional<std::string> merge_key;
  MonotonicTime time{};
  bool pending = false;  // still to be written to `history`; never for a removal
  // Final: history has been flushed at this step, so no later change joins it.
  bool sealed = false;
};

// Appends an edit step, drops the oldest when more than UNDO_LIMIT remain, and
// empties `redo`. The caller writes the previous pending top step first.
void push_edit_step(std::vector<UndoStep>& undo, std::vector<UndoStep>& redo, UndoStep step);
// Appends a removal step (never trimmed) and empties `redo`.
void push_removal_step(std::vector<UndoStep>& undo, std::vector<UndoStep>& redo, UndoStep step);
// Extends the top step when it carries the same merge key, is younger than
// MERGE_WINDOW, is not sealed and changed only this photo; then empties
// `redo`. False when the change must be pushed as a step of its own.
bool merge_into_top(std::vector<UndoStep>& undo, std::vector<UndoStep>& redo, std::string_view merge_key,
                    std::int64_t id, const PhotoMeta& after, MonotonicTime now);

}  // namespace photo_app::library
