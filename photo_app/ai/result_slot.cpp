/*
 * Sends a call's one answer through the sender that all copies of its slot share.
 */
#include "photo_app/ai/result_slot.h"

namespace photo_app::ai {

void finish_tool_call(const ResultSlot& slot, ToolResult result) {
  if (!slot.waiting()) return;
  shell::Sender<ToolResult> sender = std::move(**slot.holder_);
  // A moved-from optional still holds a value, so without this reset waiting() would stay true.
  slot.holder_->reset();
  (void)sender.send(std::move(result));
}

ResultChannel make_result_channel() {
  auto channel = shell::make_channel<ToolResult>(1);
  return {ResultSlot(std::move(channel.sender)), std::move(channel.receiver)};
}

}  // namespace photo_app::ai
