#pragma once
// The answer of one tool call that finishes after its window step returned
// (an edit made once the user allowed it, an export answered when its job
// ends). The slot is shared by everything that may answer, holds the
// sending end of a one-result channel and gives it up on the first answer,
// so a call is answered at most once. When the last copy of an unanswered
// slot goes, the channel closes empty: the call was abandoned.

#include <memory>
#include <optional>

#include "photo_app/ai/schema/tool_result.h"
#include "shell/channel.h"

namespace photo_app::ai {

class ResultSlot {
 public:
  ResultSlot() = default;
  explicit ResultSlot(shell::Sender<ToolResult> sender)
      : holder_(std::make_shared<std::optional<shell::Sender<ToolResult>>>(std::move(sender))) {}

  // Not answered yet.
  bool waiting() const { return holder_ && holder_->has_value(); }

 private:
  friend void finish_tool_call(const ResultSlot& slot, ToolResult result);
  std::shared_ptr<std::optional<shell::Sender<ToolResult>>> holder_;
};

// Takes the sender out of the slot and sends the result; a slot answered
// before (or never filled) drops the result.
void finish_tool_call(const ResultSlot& slot, ToolResult result);

// A slot and the receiving end that waits for its one result (closed empty
// when the slot was dropped unanswered).
struct ResultChannel {
  ResultSlot slot;
  shell::Receiver<ToolResult> receiver;
};
ResultChannel make_result_channel();

}  // namespace photo_app::ai
