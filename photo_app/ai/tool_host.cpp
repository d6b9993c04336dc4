/*
 * Connects the ToolHost interface to the running application, forwarding each call to the
 * dispatcher and keeping no state between calls.
 */
#include "photo_app/ai/tool_host.h"

#include "photo_app/ai/dispatch.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/main_editor.h"

namespace photo_app::ai {

namespace {

class MainWindowTools final : public ToolHost {
 public:
  std::span<const ToolSpec> tools() const override { return tool_catalogue(); }

  bool is_busy() const override {
    editor::Editor* window = editor::main_editor();
    // The window is tested first, so without one the answer is false and the command host is not
    // asked.
    return window && editor::commands::command_host(*window).waits_for_user();
  }

  ToolCallOutcome call(ToolCall call) override { return dispatch_tool_call(call); }
};

}  // namespace

std::shared_ptr<ToolHost> make_tool_host() { return std::make_shared<MainWindowTools>(); }

}  // namespace photo_app::ai
