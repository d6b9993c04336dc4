#pragma once
// Test ground of the AI tools without a window: the Trip library open in an
// Editor registered as the main window's, a host that answers for the
// window (whether it waits for the user), and calls made through the
// application's ToolHost exactly as AI Connect makes them: the arguments
// parsed from JSON text (repeated keys refused), a pending change allowed
// by running its step with a fresh result slot.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/ai/tool_host.h"
#include "photo_app/ai/tests/trip_library.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/store/export_options.h"

namespace photo_app::ai::testing {

class ToolTestHost : public editor::testing::RecordingHost, public editor::commands::CommandHost {
 public:
  bool waits_for_user() const override { return busy; }
  // The folder chooser answers with `export_folder` (none: the user closed it).
  void choose_ai_export_folder(editor::Editor& editor,
                               std::function<void(editor::Editor&, const std::filesystem::path&)> chosen,
                               std::function<void()> none) override;
  // The real export job, waited for; its end answers the reply.
  void start_export_job(editor::Editor& editor, const std::vector<std::int64_t>& ids, const store::Options& options,
                        const editor::ExportReply& reply) override;

  bool busy = false;
  std::optional<std::filesystem::path> export_folder;
  int folders_asked = 0;
  std::vector<store::Options> exports;
};

// The compact JSON text of a value.
std::string compact(const json::Value& value);
// The value of a JSON text (repeated keys refused).
json::Value parse(std::string_view text);

class AiTest : public editor::testing::EditorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  ToolCallOutcome call(std::string_view tool, std::string_view args = "null");
  // The answer, failing the test when it is of another kind.
  ToolOutput output(std::string_view tool, std::string_view args = "null");
  ToolError error(std::string_view tool, std::string_view args = "null");
  PendingChange pending(std::string_view tool, std::string_view args = "null");
  // Allows the change as the session does once the user said yes, and waits
  // for the answer; none when the slot was given up unanswered.
  std::optional<ToolResult> allow(PendingChange change);
  // A changing call allowed at once: its answer's text (an error's message).
  std::string change(std::string_view tool, std::string_view args);

  // "[id,id]" of fixture photos.
  std::string ids_json(std::initializer_list<TripPhoto> photos) const;
  std::int64_t id(TripPhoto photo) const { return trip[photo]; }

  std::shared_ptr<ToolTestHost> window_host = std::make_shared<ToolTestHost>();
  std::shared_ptr<ToolHost> tools = make_tool_host();
  std::vector<std::int64_t> trip;
};

// The text of an answer: the output's text or the error's message.
std::string answer_text(const std::optional<ToolResult>& result);

}  // namespace photo_app::ai::testing
