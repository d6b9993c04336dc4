// The call frame: the host and its catalogue, the order of the dispatch,
// the argument limit, target resolution and the shared checks.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "json/writer.h"
#include "photo_app/ai/dispatch.h"
#include "photo_app/ai/frame.h"
#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/editor/main_editor.h"
#include "shell/language.h"

namespace photo_app::ai::testing {
namespace {

namespace fs = std::filesystem;

// Checks the layer between the assistant and the single tools: the listed catalogue, the order in
// which a call can be refused, the shared argument checks, the choice of target photos and the
// slot that carries the answer back. The first tests need no library and call the helpers directly
// or work with no main editor set; those on FrameTest run whole calls over the Trip library. A
// call meets its refusals in a fixed order: no window, then unreadable arguments, then no open
// library, then the tool's own checks. The main editor and the language are global state, so a
// test that changes them affects what runs after it.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(LF_AI_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tool list as the assistant gets it: every entry of the host's list.
TEST(ToolList, TheHostListsTheCatalogueWithoutAWindow) {
  // With no main editor set, the list can only come from the static catalogue, which must be
  // available before a window exists.
  editor::set_main_editor(nullptr);
  auto host = make_tool_host();
  json::Array list;
  for (const ToolSpec& tool : host->tools()) {
    json::Object entry;
    entry.set("name", tool.name);
    entry.set("title", tool.title);
    entry.set("description", tool.description);
    entry.set("kind", static_cast<std::uint64_t>(tool.kind));
    entry.set("input_schema", tool.input_schema());
    list.emplace_back(std::move(entry));
  }
  // The comparison is on the printed text, so a changed title, description, schema, order of tools
  // or numeric value of kind makes it fail until the golden file is renewed.
  EXPECT_EQ(json::to_pretty(json::Value(std::move(list))).value(), golden("tool_list.json"));
  // Comparing the data pointers proves that both use the same storage, which equal contents would
  // not.
  EXPECT_EQ(host->tools().data(), tool_catalogue().data()) << "one table for the bridge and the session";
  EXPECT_FALSE(host->is_busy());

  // The sizes are asserted first because the loop reads both lists by the same index; the
  // dispatcher must know the same names in the same order as the catalogue.
  ASSERT_EQ(dispatched_tool_names().size(), host->tools().size());
  for (std::size_t i = 0; i < host->tools().size(); ++i) EXPECT_EQ(dispatched_tool_names()[i], host->tools()[i].name);
}

TEST(ToolList, WithoutAWindowEveryCallIsAnsweredSo) {
  editor::set_main_editor(nullptr);
  auto host = make_tool_host();
  // The missing window is noticed before the name is looked up: no_such_tool gets "failed" here,
  // not unknown_tool.
  for (const char* tool : {"app_status", "no_such_tool", "export_photos"}) {
    ToolCallOutcome outcome = host->call(ToolCall{tool, json::Value()});
    ASSERT_TRUE(std::holds_alternative<ToolError>(outcome)) << tool;
    EXPECT_EQ(std::get<ToolError>(outcome), (ToolError{ToolErrorCode::failed, "The app's window is not open."}));
  }
}

TEST(Frame, LibraryNamesAreTheLastComponentWithoutItsExtension) {
  // The cases cover a trailing slash, a name with an inner dot, which loses only its last
  // extension, and names such as ".hidden" and "..", whose leading dot starts no extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ann/Trip.lumfold", "Trip"}, {"/home/ann/Trip.lumfold/", "Trip"},
      {"/a/Two.dots.lumfold", "Two.dots"}, {"/a/.hidden", ".hidden"},
      {"/a/..", ".."},                      {"/a/plain", "plain"},
  };
  for (auto [path, name] : cases) EXPECT_EQ(library_name(path), name) << path;
  // Byte 0xff cannot occur in UTF-8, so it turns into the replacement character U+FFFD, written as
  // the bytes ef bf bd, and the name can still go into JSON.
  EXPECT_EQ(library_name(fs::path(std::string("/a/B\xff.lumfold"))), "B\xef\xbf\xbd");
}

TEST(Frame, RangesAcceptTheirEndsAndNameThemInShortestForm) {
  EXPECT_EQ(check_range(100.0f, "strength", 0, 100).value(), std::optional<float>(100.0f));
  // A value left out passes as left out; the check does not turn it into a default.
  EXPECT_EQ(check_range(std::nullopt, "strength", 0, 100).value(), std::nullopt);
  EXPECT_EQ(check_range(-45.0f, "angle", -45, 45).value(), std::optional<float>(-45.0f));
  struct Case {
    float value;
    const char* name;
    float low, high;
    const char* text;
  };
  // NaN compares false with both limits, so a test for "below low or above high" alone would let
  // it through. The limits appear in the text as 0.5 and -10, without padding zeros.
  const Case refused[] = {
      {100.5f, "strength", 0, 100, "strength must be a number from 0 to 100."},
      {std::numeric_limits<float>::infinity(), "exposure", -10, 10, "exposure must be a number from -10 to 10."},
      {std::numeric_limits<float>::quiet_NaN(), "left", 0, 1, "left must be a number from 0 to 1."},
      {2.0f, "x", 0.5f, 1.5f, "x must be a number from 0.5 to 1.5."},
  };
  for (const Case& c : refused) {
    auto checked = check_range(c.value, c.name, c.low, c.high);
    ASSERT_FALSE(checked.ok()) << c.name;
    EXPECT_EQ(checked.error(), (ToolError{ToolErrorCode::invalid_arguments, c.text}));
  }
}

TEST(Frame, DatesAreTenBytesOfDigitsAndDashes) {
  // Only the shape counts, not the calendar: 2024-13-99 passes, while 2024-5-1 fails for its
  // missing zeros.
  for (const char* ok : {"2024-05-01", "2024-02-30", "2024-13-99", "0000-00-00"})
    EXPECT_EQ(check_date_text(std::string(ok)).value(), std::optional<std::string>(ok)) << ok;
  for (const char* bad : {"2024-5-1", "2024-2-3", " 2024-02-03", "2024-02-03 ", "2024/02/03", "2024-02-0x", "", "20240203"}) {
    auto checked = check_date_text(std::string(bad));
    ASSERT_FALSE(checked.ok()) << bad;
    EXPECT_EQ(checked.error().message, "Dates are written YYYY-MM-DD.");
  }
  EXPECT_EQ(check_date_text(std::nullopt).value(), std::nullopt);
}

TEST(Frame, FlagAndLabelWords) {
  // Flag words are trimmed but must be in lower case, so " picked " passes and "Picked" does not.
  // Label words below are trimmed and also ignore case.
  EXPECT_EQ(parse_tag_flag(" picked ").value(), library::Flag::Pick);
  EXPECT_EQ(parse_tag_flag("rejected").value(), library::Flag::Reject);
  EXPECT_EQ(parse_tag_flag("none").value(), library::Flag::None);
  for (const char* bad : {"Picked", "not_rejected", "", "pick"})
    EXPECT_EQ(parse_tag_flag(bad).error().message, "flag is picked, rejected or none.") << bad;
  // Labels become numbers, from 1 for red to 5 for purple, with 0 for none.
  EXPECT_EQ(parse_label_arg(" Red ").value(), 1);
  EXPECT_EQ(parse_label_arg("PURPLE").value(), 5);
  EXPECT_EQ(parse_label_arg("none").value(), 0);
  for (const char* bad : {"", "orange", "r ed"})
    EXPECT_EQ(parse_label_arg(bad).error().message, "label is red, yellow, green, blue, purple or none.") << bad;
}

TEST(Frame, PreviewsCountPhotosOnlyFromTwo) {
  EXPECT_EQ(approval_preview("Crop", "Trip", 1), (ApprovalPreview{{}, {}, "Crop", "Trip", true}));
  EXPECT_EQ(approval_preview("Auto", "Trip", 2), (ApprovalPreview{{"Photos: 2"}, {}, "Auto", "Trip", true}));
  // An empty library name gives no library at all in the preview, not an empty string.
  EXPECT_EQ(approval_preview("Auto", "", 3).library, std::nullopt);
  // The language is shared by the whole process and must go back to 0, or later tests would read
  // "Fotos" where they expect "Photos". EXPECT does not leave the test on failure, so the reset
  // still runs.
  shell::set_language_index(1);
  EXPECT_EQ(approval_preview("Auto", "Trip", 12).summary, std::vector<std::string>{"Fotos: 12"});
  shell::set_language_index(0);
}

TEST(Frame, PositionsAndFallbacks) {
  EXPECT_EQ(compact(position_value(43.5, -7.25)), "[43.5,-7.25]");
  // JSON has no NaN, so that coordinate becomes null; a whole number keeps its ".0" and stays a
  // floating point value.
  EXPECT_EQ(compact(position_value(std::nan(""), 7.0)), "[null,7.0]");
  EXPECT_EQ(compact(json_value_or(std::nullopt, json::Value(nullptr))), "null");
  EXPECT_EQ(compact(json_value_or(json::Value(3), json::Value(nullptr))), "3");
}

class FrameTest : public AiTest {};

TEST_F(FrameTest, ToolNamesMustMatchExactly) {
  // Near misses in case, spacing and wording get no correction, and the empty name is treated like
  // the others.
  for (const char* name : {"App_status", "search", "app_status ", "adjust_photos", ""})
    EXPECT_EQ(error(name), (ToolError{ToolErrorCode::unknown_tool, "This app has no such tool."})) << name;
}

TEST_F(FrameTest, TheArgumentLimitIsOnTheCompactText) {
  // {"query":"xx…x"} is 12 bytes around the text.
  const std::string at_limit = "{\"query\":\"" + std::string(65536 - 12, 'x') + "\"}";
  // Guards the arithmetic of the test: 12 bytes of frame and 65524 of x make exactly 65536, the
  // largest size accepted.
  ASSERT_EQ(compact(parse(at_limit)).size(), 65536u);
  EXPECT_EQ(output("search_photos", at_limit).text, "0 photos found.");
  // One more x gives 65537 bytes, the smallest size refused.
  const std::string over = "{\"query\":\"" + std::string(65536 - 11, 'x') + "\"}";
  EXPECT_EQ(error("search_photos", over),
            (ToolError{ToolErrorCode::too_large, "The arguments are larger than 65536 bytes."}));
}

TEST_F(FrameTest, ArgumentsAreReadBeforeTheLibraryIsLookedAt) {
  editor->library.reset();
  editor->library_replaced();
  // Even with no library open, the wrong type is reported first; the same call with a whole number
  // then gets as far as the missing library.
  EXPECT_EQ(error("get_photo", R"({"id": 2.5})"),
            (ToolError{ToolErrorCode::invalid_arguments,
                       "Invalid arguments: invalid type: floating point `2.5`, expected i64"}));
  EXPECT_EQ(error("get_photo", R"({"id": 2})").code, ToolErrorCode::no_document);
  // The library comes before the tool's own checks.
  EXPECT_EQ(error("search_photos", R"({"taken_after": "2024-5-1", "flag": "x"})"),
            (ToolError{ToolErrorCode::no_document,
                       "No library is open. Ask the user to open the app's library or import photos."}));
  EXPECT_EQ(error("adjust", R"({"exposure": 1})").code, ToolErrorCode::no_document);
}

TEST_F(FrameTest, TargetsAreTheGivenIdsOrTheSelection) {
  // Reads the number of targets from the preview, which shows a count from two photos on and stays
  // empty for one.
  auto photos_of = [&](std::string_view args) { return pending("auto_tone", args).preview.summary; };
  // The targets are tried in order: ids in the call, then the selection, then the current photo.
  // Each step below takes one source away until nothing is left.
  lib().selected = {id(kCity), id(kSunset)};
  lib().current = id(kSunset);
  EXPECT_EQ(photos_of("{}"), std::vector<std::string>{"Photos: 2"});
  lib().selected.clear();
  EXPECT_EQ(photos_of("{}"), std::vector<std::string>{}) << "the current photo alone";
  lib().current.reset();
  EXPECT_EQ(error("auto_tone", "{}").message, "No photos named and none selected. Pass ids from search_photos.");
  EXPECT_EQ(error("auto_tone", R"({"ids": []})").message,
            "No photos named and none selected. Pass ids from search_photos.");
  // Repeated ids are not merged: kCity given twice counts as two.
  EXPECT_EQ(photos_of("{\"ids\": " + ids_json({kCity, kCity}) + "}"), std::vector<std::string>{"Photos: 2"});

  // The unknown id stands between two good ones; a single bad id refuses the whole call and is
  // named in the message.
  const std::string unknown = "[" + std::to_string(id(kCity)) + ",999999," + std::to_string(id(kSunset)) + "]";
  EXPECT_EQ(error("tag_photos", "{\"ids\": " + unknown + "}"),
            (ToolError{ToolErrorCode::not_found, "No photo has id 999999. Call search_photos."}));
}

TEST_F(FrameTest, AtMostAThousandTargets) {
  auto many = [&](std::size_t n) {
    std::string ids = "[";
    // The ids go round the few photos of the trip, which works because the limit counts ids as
    // given, repeats included.
    for (std::size_t i = 0; i < n; ++i) ids += (i ? "," : "") + std::to_string(trip[i % trip.size()]);
    return "{\"ids\": " + ids + "]}";
  };
  EXPECT_EQ(pending("tag_photos", many(1000)).preview.summary, std::vector<std::string>{"Photos: 1000"});
  EXPECT_EQ(error("tag_photos", many(1001)),
            (ToolError{ToolErrorCode::invalid_arguments, "At most 1000 photos at once."}));
}

TEST_F(FrameTest, AStepOfAWindowClosedMeanwhileIsGivenUpUnanswered) {
  PendingChange change = pending("tag_photos", "{\"rating\": 1}");
  // The editor is destroyed while the change still waits. Its step must notice this without
  // touching the editor, and it gives up its slot, so the receiver ends up with no answer.
  editor.reset();
  EXPECT_EQ(allow(std::move(change)), std::nullopt);
}

TEST_F(FrameTest, TheHostIsBusyWhileTheWindowWaitsForTheUser) {
  EXPECT_FALSE(tools->is_busy());
  window_host->busy = true;
  EXPECT_TRUE(tools->is_busy());
  // Busy is asked of the current window each time, so with no window set the host is free even
  // though window_host still says busy.
  editor::set_main_editor(nullptr);
  EXPECT_FALSE(tools->is_busy());
}

TEST(ResultSlot, AnsweredOnceAndClosedWhenGivenUp) {
  ResultChannel channel = make_result_channel();
  // Both slots lead to the same receiver and share one answer: the first call to finish_tool_call
  // wins, and the second is dropped without an error.
  ResultSlot copy = channel.slot;
  finish_tool_call(copy, ToolOutput{"first", std::nullopt, std::nullopt});
  finish_tool_call(channel.slot, ToolOutput{"second", std::nullopt, std::nullopt});
  EXPECT_FALSE(channel.slot.waiting());
  EXPECT_EQ(answer_text(channel.receiver.try_recv()), "first");
  EXPECT_EQ(channel.receiver.try_recv(), std::nullopt);

  ResultChannel dropped = make_result_channel();
  {
    // The moved slot dies at the end of this block. With the last slot gone and nothing sent, the
    // receiver closes, which tells a waiting caller that no answer will come.
    ResultSlot taken = std::move(dropped.slot);
  }
  EXPECT_TRUE(dropped.receiver.closed());
}

}  // namespace
}  // namespace photo_app::ai::testing
