/*
 * Builds the pending change of an editing tool and, when its step runs, applies the edit and
 * answers the call. pending_edit packs the library path, ids, label and change body into the step;
 * run_ai_edit_step then compares the library, edits and turns the outcome's counts into one reply.
 */
#include "photo_app/ai/edit_step.h"

#include <utility>

#include "photo_app/ai/texts.h"
#include "photo_app/editor/edit.h"
#include "shell/placeholders.h"

namespace photo_app::ai {

void run_ai_edit_step(editor::Editor& editor, const ResultSlot& reply, const std::optional<std::filesystem::path>& library,
                      const PhotoIds& ids, std::string_view step_label, std::string_view library_gone,
                      const PhotoChangeBody& change) {
  // The step runs later than the call, and another library may be open by then, where the same ids
  // could mean other photos.
  if (!same_library(editor, library)) {
    finish_tool_call(reply, tool_failed(std::string(library_gone)));
    return;
  }
  editor::EditRequest request = editor::EditRequest::for_ids(
      ids, shell::fill_placeholders(ai_text(AiText::AiStep), {{"step", step_label}}), change);
  request.rewrite_sidecars = false;
  request.report_failures = false;
  const editor::EditOutcome outcome = editor::apply_edit(editor, std::move(request));

  // Tested before saved, because an edit that changed nothing has nothing saved either and is not
  // a failure.
  if (outcome.changed == 0) {
    finish_tool_call(reply, ToolOutput{"Nothing needed changing.", std::nullopt, std::nullopt});
    return;
  }
  if (outcome.saved == 0) {
    finish_tool_call(reply, tool_failed(std::string(ai_text(AiText::NothingSaved))));
    return;
  }
  // Counts start from the target ids: with 5 ids, 4 changed and 3 saved, failed is 1 and the text
  // gets n = 4 and m = 1.
  const std::size_t failed = outcome.changed - outcome.saved;
  std::string text;
  if (failed == 0) {
    text = "Changed " + std::to_string(ids.size()) + " photo(s).";
  } else {
    text = shell::fill_placeholders(ai_text(AiText::PartlySaved),
                                    {{"n", std::to_string(ids.size() - failed)}, {"m", std::to_string(failed)}});
  }
  finish_tool_call(reply, ToolOutput{std::move(text), std::nullopt, std::nullopt});
}

PendingChange pending_edit(const DispatchState& state, PhotoIds ids, std::string step_label, PhotoChangeBody change) {
  // The preview reads the label and the number of ids, so it is made before both are moved into
  // the step.
  ApprovalPreview preview = approval_preview(step_label, state.library_name, ids.size());
  WindowStep step(state.window.editor, [library = state.library_path, ids = std::move(ids), label = std::move(step_label),
                                        change = std::move(change)](editor::Editor& editor, const ResultSlot& reply) {
    run_ai_edit_step(editor, reply, library, ids, label, kLibraryGone, change);
  });
  return PendingChange{std::move(preview), std::move(step)};
}

}  // namespace photo_app::ai
