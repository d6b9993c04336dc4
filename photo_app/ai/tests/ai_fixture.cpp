/*
 * Lets tests call the tools by name with JSON text and look at the kind of answer they get. call
 * parses the arguments and goes through the tool host; output, error and pending each unpack one
 * kind of outcome and fail the test on another. change goes the whole way: it makes the call, lets
 * allow run the pending step and returns the answer's text. SetUp must have opened the library
 * first, since the ids come from it.
 */
#include "photo_app/ai/tests/ai_fixture.h"

#include "json/reader.h"
#include "json/writer.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/ai/tests/export_run.h"

namespace photo_app::ai::testing {

// One of the two callbacks is called before this returns, so a test need not wait for a chooser.
void ToolTestHost::choose_ai_export_folder(editor::Editor& editor,
                                           std::function<void(editor::Editor&, const std::filesystem::path&)> chosen,
                                           std::function<void()> none) {
  ++folders_asked;
  if (export_folder)
    chosen(editor, *export_folder);
  else
    none();
}

void ToolTestHost::start_export_job(editor::Editor& editor, const std::vector<std::int64_t>& ids,
                                    const store::Options& options, const editor::ExportReply& reply) {
  // Recorded before the export runs, so the options can be checked even if the export fails.
  exports.push_back(options);
  run_export_and_reply(editor, ids, options, reply);
}

std::string compact(const json::Value& value) {
  auto text = json::to_compact(value);
  // The check does not end the test, so the marker below stands in when there is no text to
  // return.
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string("<not writable>");
}

json::Value parse(std::string_view text) {
  json::ReadOptions options;
  options.refuse_repeated_keys = true;
  auto value = json::parse(text, options);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(*value) : json::Value();
}

std::string answer_text(const std::optional<ToolResult>& result) {
  if (!result) return "<no answer>";
  if (auto* out = std::get_if<ToolOutput>(&*result)) return out->text;
  return std::get<ToolError>(*result).message;
}

void AiTest::SetUp() {
  EditorTest::SetUp();
  host = window_host;
  trip = make_trip_library(package("Trip"), dir.path() / "photos");
  open(package("Trip"));
  // The raw pointer is registered last, after the library has been opened in the editor.
  editor::set_main_editor(editor.get());
}

void AiTest::TearDown() {
  // Unregistered before the base class tears down, so the pointer does not outlast the editor.
  editor::set_main_editor(nullptr);
  EditorTest::TearDown();
}

ToolCallOutcome AiTest::call(std::string_view tool, std::string_view args) {
  return tools->call(ToolCall{std::string(tool), parse(args)});
}

ToolOutput AiTest::output(std::string_view tool, std::string_view args) {
  ToolCallOutcome outcome = call(tool, args);
  if (auto* out = std::get_if<ToolOutput>(&outcome)) return std::move(*out);
  ADD_FAILURE() << tool << " " << args << " did not answer with an output"
                << (std::holds_alternative<ToolError>(outcome) ? ": " + std::get<ToolError>(outcome).message : "");
  // The failure above does not stop the test, so an empty answer is returned to carry on with.
  return {};
}

ToolError AiTest::error(std::string_view tool, std::string_view args) {
  ToolCallOutcome outcome = call(tool, args);
  if (auto* err = std::get_if<ToolError>(&outcome)) return std::move(*err);
  ADD_FAILURE() << tool << " " << args << " did not answer with an error";
  return {};
}

PendingChange AiTest::pending(std::string_view tool, std::string_view args) {
  ToolCallOutcome outcome = call(tool, args);
  if (auto* change = std::get_if<PendingChange>(&outcome)) return std::move(*change);
  ADD_FAILURE() << tool << " " << args << " did not hand back a pending change"
                << (std::holds_alternative<ToolError>(outcome) ? ": " + std::get<ToolError>(outcome).message : "");
  return {};
}

std::optional<ToolResult> AiTest::allow(PendingChange change) {
  ResultChannel channel = make_result_channel();
  // The slot is handed over to the step. If the step drops it unanswered, the channel closes.
  change.step.run(std::move(channel.slot));
  // Both ends of the wait are needed: an answer may arrive, or the slot may be given up, and
  // waiting for an answer alone would then not finish.
  editor::testing::run_events_until([&] { return channel.receiver.pending() > 0 || channel.receiver.closed(); });
  return channel.receiver.try_recv();
}

std::string AiTest::change(std::string_view tool, std::string_view args) {
  ToolCallOutcome outcome = call(tool, args);
  if (auto* err = std::get_if<ToolError>(&outcome)) return err->message;
  // An output given without a pending change gets this marker, so a test expecting a change fails
  // with a readable text.
  if (!std::holds_alternative<PendingChange>(outcome)) return "<answered at once>";
  return answer_text(allow(std::get<PendingChange>(std::move(outcome))));
}

std::string AiTest::ids_json(std::initializer_list<TripPhoto> photos) const {
  std::string out = "[";
  for (TripPhoto photo : photos) {
    // The opening bracket is one character, so a longer text already holds an id. Ids 4 and 9 give
    // "[4,9]", and no photos give "[]".
    if (out.size() > 1) out += ",";
    out += std::to_string(trip[photo]);
  }
  return out + "]";
}

}  // namespace photo_app::ai::testing
