#pragma once
// What AI Connect hands to the tools and what it gets back. A call names a
// tool and carries its arguments; the answer is an output or an error at
// once, or, for a tool that changes something, a pending change: what the
// user is shown before allowing it, and the window step that makes the
// change afterwards and answers the call itself.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QPointer>

#include "json/value.h"
#include "photo_app/ai/result_slot.h"
#include "photo_app/ai/schema/tool_result.h"
#include "photo_app/editor/editor.h"

namespace photo_app::ai {

// The tool's name and the arguments as the assistant sent them (an object,
// an array or null). AI Connect keeps its own fields of the call beside it.
struct ToolCall {
  std::string tool;
  json::Value args;
};

// What the approval view shows of a pending change.
struct ApprovalPreview {
  // "Photos: {n}" (localised) when more than one photo is targeted, else nothing.
  std::vector<std::string> summary;
  // Rows of a preview; the tools leave it empty.
  std::vector<std::string> items;
  // The change's label in the current language ("Crop", "Export as JPEG").
  std::string label;
  // The name of the library the change is for; none when its name is empty.
  std::optional<std::string> library;
  // Set for a change the user can take back in one undo step, cleared for
  // the export.
  bool mark = true;

  friend bool operator==(const ApprovalPreview&, const ApprovalPreview&) = default;
};

// The one-shot step of a pending change. It owns everything the change
// needs and runs on the main window it was dispatched for; when that window
// is gone the body does not run and the slot is released unanswered.
class WindowStep {
 public:
  using Body = std::function<void(editor::Editor&, const ResultSlot&)>;

  WindowStep() = default;
  WindowStep(QPointer<editor::Editor> window, Body body) : window_(std::move(window)), body_(std::move(body)) {}

  // Runs the step once, as an update of the main window; later calls do nothing.
  void run(ResultSlot slot);
  explicit operator bool() const { return static_cast<bool>(body_); }

 private:
  QPointer<editor::Editor> window_;
  Body body_;
};

struct PendingChange {
  ApprovalPreview preview;
  WindowStep step;
};

using ToolCallOutcome = std::variant<ToolOutput, ToolError, PendingChange>;

}  // namespace photo_app::ai
