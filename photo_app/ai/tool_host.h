#pragma once
// The tool host: how AI Connect reaches the ten tools inside the running
// application. The session holds one (shared, main thread only) for its
// life; it lists the tools, asks whether the window waits for the user
// before letting a changing call run, and hands every call it lets run to
// `call`.
//
// How the session uses an answer of `call`:
//   - ToolOutput, ToolError: the call's result, at once.
//   - PendingChange: show `preview` (summary lines, preview items, label,
//     library name; `mark` set for changes one undo step takes back, clear
//     for the export) and ask the user. When allowed, make a result channel
//     (make_result_channel), move its slot into `step.run(slot)` keeping no
//     copy, and wait on the receiver: the first value is the call's result;
//     the channel closing empty means the step was abandoned (the window
//     went away, the user closed the export's folder chooser with the
//     window). When denied or expired, drop the change: nothing runs.
// The step may answer later than run() returns (auto_tone after its
// measuring, export_photos when its job ends); the slot is answered at
// most once, always on the main thread.

#include <memory>
#include <span>

#include "photo_app/ai/schema/catalogue.h"
#include "photo_app/ai/tool_call.h"

namespace photo_app::ai {

class ToolHost {
 public:
  virtual ~ToolHost() = default;
  // The ten tools in the assistant's order; needs no window.
  virtual std::span<const ToolSpec> tools() const = 0;
  // The main window waits for the user in a modal dialog or sheet; false
  // without a main window.
  virtual bool is_busy() const = 0;
  // Runs the call's tool on the main thread (dispatch_tool_call).
  virtual ToolCallOutcome call(ToolCall call) = 0;
};

// The application's tool host. It keeps nothing of its own: every use finds
// the main window afresh.
std::shared_ptr<ToolHost> make_tool_host();

}  // namespace photo_app::ai
