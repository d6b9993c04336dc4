#pragma once
// What the AI Connect session needs of the application: the tool table, the
// main window to ask the user in, whether that window already waits for the
// user, and running one call's tool. The application's tool host is lent to
// the session through this interface, so the session knows no photo code.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "json/value.h"
#include "photo_app/ai/schema/catalogue.h"
#include "photo_app/ai/schema/tool_result.h"
#include "shell/channel.h"

class QWidget;

namespace shell::ai {

using photo_app::ai::ToolKind;
using photo_app::ai::ToolSpec;

// What the user is shown before a change runs.
struct ApprovalRequest {
  std::vector<std::string> lines;    // the change, one point per line
  std::vector<std::string> preview;  // rows of a preview of the change
  std::string summary;               // what the assistant asks to do
  std::optional<std::string> document;
  bool undoable = false;
};

// Makes the change (or starts it) and sends the call's result once on the
// sender, from the UI thread; releasing the sender unused means the change
// was abandoned.
using ApplyStep = std::function<void(Sender<photo_app::ai::ToolResult> result)>;

struct AskFirst {
  ApprovalRequest request;
  ApplyStep apply;
};
struct ApplyNow {
  ApplyStep apply;
};
using CallAnswer = std::variant<photo_app::ai::ToolOutput, photo_app::ai::ToolError, AskFirst, ApplyNow>;

class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual std::span<const ToolSpec> tools() const = 0;
  // A dialog of the main window waits for the user; false without a window.
  virtual bool is_busy() const = 0;
  // The main window, the parent of the approval dialog; null when none is open.
  virtual QWidget* approval_parent() const = 0;
  // Runs the call's tool on the UI thread.
  virtual CallAnswer call(const std::string& tool, const json::Value& args) = 0;
};

}  // namespace shell::ai
