// The protocol handler of the bridge, fed lines directly, with the answers it
// sends collected; tool calls go to a listener in the same process.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <sstream>

#include "json/reader.h"
#include "json/writer.h"
#include "photo_app/ai/schema/catalogue.h"
#include "shell/ai/mcp_server.h"
#include "shell/ai/tests/fake_session.h"
#include "shell/ai/tests/support.h"

namespace shell::ai {
namespace {

using namespace std::chrono_literals;
using testing::FakeSession;
using testing::TempHome;

// The server runs in process: ask() hands it a line, the callback given to the constructor appends
// what it sends to sent_, and changed_ wakes the waiting test. A tool call needs the far side too,
// which listen() starts; tests that stay at protocol level leave listener_ and session_ null.
// Answers may come from another thread, so sent_ is touched under lock_ alone.
class McpServerTest : public ::testing::Test {
 protected:
  // The state is filled before the server is built from it. A test may still change state_
  // afterwards, as the deadline test does, because the server was given this same object.
  McpServerTest() {
    state_ = std::make_shared<BridgeState>();
    state_->identity = testing::test_identity();
    state_->paths = testing::paths_of_home();
    // The bridge and the listener share one process here, so the rule for our own program is the
    // one each end has to satisfy.
    state_->peer_rule = *own_peer_rule();
    state_->tools = photo_app::ai::tool_catalogue();
    state_->timings = {20ms, 100ms, 900s};
    // Reports a successful launch without starting anything, so no test brings up a real
    // application.
    state_->launch = [] { return true; };
    server_ = std::make_unique<BridgeServer>(
        state_,
        [this](const json::Value& message) {
          // Runs on whichever thread sends the answer, while the test thread may be reading sent_.
          std::lock_guard guard(lock_);
          sent_.push_back(json::to_compact(message).value());
          changed_.notify_all();
        },
        blocking_, timer_);
  }
  // The order matters. The callback uses lock_, changed_ and sent_, which are declared after
  // server_ and so are destroyed before it; the session is therefore ended and the pool and timer
  // brought to rest while those members still exist. The listener and its session go last, once no
  // call is running against them.
  ~McpServerTest() override {
    server_->end_session();
    blocking_.wait_idle();
    timer_.shutdown();
    if (listener_) stop_listener(*listener_);
    session_.reset();
  }

  // Offers every tool name of the catalogue to the listener and lets the handler play the
  // application. ASSERT_TRUE needs a function returning void and leaves this helper alone: after a
  // failed start the calling test goes on with session_ still null.
  void listen(FakeSession::Handler handler) {
    std::vector<std::string> names;
    for (const auto& spec : photo_app::ai::tool_catalogue()) names.emplace_back(spec.name);
    auto started = start_listener(testing::test_identity(), names);
    ASSERT_TRUE(started.ok());
    listener_ = started->shared;
    session_ = std::make_unique<FakeSession>(std::move(started->events), std::move(handler));
  }

  // Sends a line and waits for the next answer.
  std::string ask(const std::string& line) {
    // Counted before handle(), since the answer may be there by the time handle() returns; a count
    // taken later would include it and wait for one more.
    std::size_t before;
    {
      std::lock_guard guard(lock_);
      before = sent_.size();
    }
    server_->handle(line);
    return next_after(before);
  }
  // Returns the answer at index before, the first one sent after that count was taken. An answer
  // that came earlier than the wait is found at once, because the predicate is tested first. On
  // timeout the placeholder text makes the comparison fail readably instead of hanging.
  std::string next_after(std::size_t before, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock guard(lock_);
    if (!changed_.wait_for(guard, timeout, [&] { return sent_.size() > before; })) return "(no answer)";
    return sent_[before];
  }
  std::size_t sent_count() {
    std::lock_guard guard(lock_);
    return sent_.size();
  }
  // client_info is pasted in as raw JSON, so it must be a complete value; version goes between
  // quotes without escaping.
  static std::string initialize(const std::string& version, const std::string& client_info) {
    return R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")" + version +
           R"(","capabilities":{},"clientInfo":)" + client_info + "}}";
  }
  // params is raw JSON as well, which lets a test send malformed shapes such as an array for
  // "arguments".
  static std::string call(int id, const std::string& params) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":)" + params + "}";
  }

  // Declared first, so the temporary home is in place before the constructor asks for
  // paths_of_home(), and is removed after all other members are gone.
  TempHome home_;
  BlockingPool blocking_;
  DeadlineTimer timer_;
  std::shared_ptr<BridgeState> state_;
  std::unique_ptr<BridgeServer> server_;
  std::shared_ptr<ListenerShared> listener_;
  std::unique_ptr<FakeSession> session_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> sent_;
};

// Compared both inside raw JSON and as a parsed string. That works while the text holds no quote,
// backslash or control character, which JSON would escape.
const std::string kInstructions =
    "Tools that work in Orvek Lumenfold, which must be running with AI Connect turned on. The user approves every "
    "change in Orvek Lumenfold, and every change can be undone there. Page numbers start at 1. Documents are named by "
    "the ids list_documents returns; without one, a tool uses the document the user is looking at.";

// Whole lines are compared, so the order of the keys is part of what is checked. A second
// initialize is refused under its own id and does not replace the first.
TEST_F(McpServerTest, InitialiseAnswersTheServerDescription) {
  EXPECT_EQ(ask(initialize("2025-06-18", R"({"name":"claude-ai","version":"0.1"})")),
            R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},)"
            R"("serverInfo":{"name":"orvek-photo","title":"Orvek Lumenfold","version":"1.2.1"},"instructions":")" +
                kInstructions + "\"}}");
  EXPECT_TRUE(server_->session_started());
  EXPECT_EQ(ask(initialize("2025-06-18", R"({"name":"again","version":"0.1"})")),
            R"({"jsonrpc":"2.0","id":1,"error":{"code":-32600,"message":"Invalid Request: the session is initialised already"}})");
}

// A version on the list comes back unchanged. Anything else, whether older, later or empty, gets
// 2025-11-25. The fallback is not the newest entry: 2099-01-01 does not lead to 2026-07-28, which
// has to be asked for by name.
TEST(ProtocolVersions, Negotiated) {
  EXPECT_EQ(negotiate_protocol_version("2024-11-05"), "2024-11-05");
  EXPECT_EQ(negotiate_protocol_version("2025-03-26"), "2025-03-26");
  EXPECT_EQ(negotiate_protocol_version("2025-06-18"), "2025-06-18");
  EXPECT_EQ(negotiate_protocol_version("2025-11-25"), "2025-11-25");
  EXPECT_EQ(negotiate_protocol_version("2026-07-28"), "2026-07-28");
  EXPECT_EQ(negotiate_protocol_version("2024-10-07"), "2025-11-25");
  EXPECT_EQ(negotiate_protocol_version("2099-01-01"), "2025-11-25");
  EXPECT_EQ(negotiate_protocol_version(""), "2025-11-25");
}

TEST_F(McpServerTest, ToolListFromTheCatalogue) {
  const std::string answer = ask(R"({"jsonrpc":"2.0","id":"list","method":"tools/list","params":{}})");
  auto parsed = json::parse(answer);
  ASSERT_TRUE(parsed.ok());
  const json::Array& tools = parsed->find("result")->find("tools")->as_array();
  const auto catalogue = photo_app::ai::tool_catalogue();
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(tools.size(), catalogue.size());
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const json::Object& tool = tools[i].as_object();
    SCOPED_TRACE(catalogue[i].name);
    // Comparing the collected keys as a list catches a missing key, an extra one and a changed
    // order together.
    std::vector<std::string> keys;
    for (const json::Member& m : tool) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "title", "description", "inputSchema", "annotations"}));
    EXPECT_EQ(tool.find("name")->as_string(), catalogue[i].name);
    EXPECT_EQ(tool.find("description")->as_string(), catalogue[i].description);
    EXPECT_EQ(json::to_compact(*tool.find("inputSchema")).value(), json::to_compact(catalogue[i].input_schema()).value());
    const std::string annotations = json::to_compact(*tool.find("annotations")).value();
    // The hint depends on position: the first four catalogue entries are the read-only ones.
    // Adding or moving a tool among them means changing the 4 here.
    EXPECT_EQ(annotations, R"({"title":")" + std::string(catalogue[i].title) + R"(","readOnlyHint":)" +
                               (i < 4 ? "true" : "false") + "}");
  }
  EXPECT_EQ(parsed->find("result")->as_object().size(), 1u) << "no nextCursor";
}

// The id is echoed when it could be read and is null otherwise. An unknown tool is a normal result
// with isError set, while malformed params are a protocol error. Columns count from 1: the cut-off
// ping has 39 characters, so its end is column 40, and the repeated "id" starts after 24
// characters, at column 25. The ids 1.0 and 1e0 are refused for how they are written, though their
// value is whole.
TEST_F(McpServerTest, ProtocolLevelAnswers) {
  struct Case {
    std::string line;
    std::string answer;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":2,"method":"ping"})", R"({"jsonrpc":"2.0","id":2,"result":{}})"},
      {R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})",
       R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"resources/list"}})"},
      {R"({"jsonrpc":"2.0","id":"s","method":"logging/setLevel","params":{"level":"debug"}})",
       R"({"jsonrpc":"2.0","id":"s","error":{"code":-32601,"message":"logging/setLevel"}})"},
      {R"({"jsonrpc":"2.0","id":-4,"method":"resources/subscribe","params":{"uri":"x"}})",
       R"({"jsonrpc":"2.0","id":-4,"error":{"code":-32601,"message":"resources/subscribe"}})"},
      {R"({"jsonrpc":"2.0","id":5,"method":"completion/complete"})",
       R"({"jsonrpc":"2.0","id":5,"error":{"code":-32601,"message":"completion/complete"}})"},
      {"{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"ping\"", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: unexpected end of the text inside an object at line 1 column 40"}})"},
      {R"({"jsonrpc":"2.0","id":7,"id":8,"method":"ping"})",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: repeated key in an object at line 1 column 25"}})"},
      {R"({"jsonrpc":"2.0","id":1.0,"method":"ping"})",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: an id is a string or an integer"}})"},
      {R"({"jsonrpc":"2.0","id":1e0,"method":"ping"})",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: an id is a string or an integer"}})"},
      {R"({"jsonrpc":"1.0","id":9,"method":"ping"})",
       R"({"jsonrpc":"2.0","id":9,"error":{"code":-32600,"message":"Invalid Request: \"jsonrpc\" must be \"2.0\""}})"},
      {R"([{"jsonrpc":"2.0","id":10,"method":"ping"}])",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: batches are not accepted"}})"},
      {call(11, R"({"name":"Adjust","arguments":{}})"),
       R"({"jsonrpc":"2.0","id":11,"result":{"content":[{"type":"text","text":"There is no tool of that name."}],"isError":true}})"},
      {call(12, R"({"arguments":{}})"),
       R"({"jsonrpc":"2.0","id":12,"error":{"code":-32602,"message":"Invalid params: tools/call needs a \"name\""}})"},
      {call(13, R"({"name":"adjust","arguments":[1]})"),
       R"({"jsonrpc":"2.0","id":13,"error":{"code":-32602,"message":"Invalid params: \"arguments\" must be an object"}})"},
      {R"({"jsonrpc":"2.0","id":14,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})",
       R"({"jsonrpc":"2.0","id":14,"error":{"code":-32602,"message":"Invalid params: initialize needs \"protocolVersion\" and \"clientInfo\" with a \"name\""}})"},
  };
  // All cases share one server, so none may leave state behind that changes the next answer.
  for (const Case& c : cases) EXPECT_EQ(ask(c.line), c.answer) << c.line;
  // Notifications and responses get no answer.
  const std::size_t before = sent_count();
  server_->handle(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  // An id with a result and no method is a response, not a request.
  server_->handle(R"({"jsonrpc":"2.0","id":99,"result":{}})");
  server_->handle("  ");
  EXPECT_EQ(ask(R"({"jsonrpc":"2.0","id":15,"method":"ping"})"), R"({"jsonrpc":"2.0","id":15,"result":{}})");
  // The ping accounts for the one new answer; a reply to any of the three lines above would raise
  // the count further.
  EXPECT_EQ(sent_count(), before + 1);
  // Neither the initialize without clientInfo nor the bare initialized notification may start the
  // session.
  EXPECT_FALSE(server_->session_started());
}

// Works without initialize. The list holds the same five versions that negotiation echoes, but the
// version named here is the newest one, not the negotiation fallback.
TEST_F(McpServerTest, DiscoveryListsTheVersions) {
  auto parsed = json::parse(ask(R"({"jsonrpc":"2.0","id":1,"method":"server/discover"})"));
  ASSERT_TRUE(parsed.ok());
  const json::Value& result = *parsed->find("result");
  EXPECT_EQ(result.find("protocolVersion")->as_string(), "2026-07-28");
  EXPECT_EQ(json::to_compact(*result.find("supportedVersions")).value(),
            R"(["2024-11-05","2025-03-26","2025-06-18","2025-11-25","2026-07-28"])");
  EXPECT_EQ(result.find("instructions")->as_string(), kInstructions);
}

// The text block comes first and the image, if there is one, second. Structured content appears
// only for an object.
TEST(ToolResults, FromTheApplicationsAnswers) {
  auto text = [](const ToolResult& r) { return json::to_compact(to_call_tool_result(r)).value(); };
  EXPECT_EQ(text(ToolOutput{"Found 2.", json::make_object({{"photos", json::make_array({1, 2})}}), Image{"image/jpeg", "/9j/"}}),
            R"({"content":[{"type":"text","text":"Found 2."},{"type":"image","data":"/9j/","mimeType":"image/jpeg"}],)"
            R"("structuredContent":{"photos":[1,2]},"isError":false})");
  EXPECT_EQ(text(ToolOutput{"Plain.", std::nullopt, std::nullopt}),
            R"({"content":[{"type":"text","text":"Plain."}],"isError":false})");
  // Data that is no object stays out: the protocol's structured content is an object.
  for (json::Value data : {json::Value(json::make_array({1})), json::Value(3), json::Value("x"), json::Value()})
    EXPECT_EQ(text(ToolOutput{"T", data, std::nullopt}), R"({"content":[{"type":"text","text":"T"}],"isError":false})");
  // The error code is dropped on the way out; the assistant sees the message and isError.
  EXPECT_EQ(text(ToolError{ToolErrorCode::denied, "The user said no."}),
            R"({"content":[{"type":"text","text":"The user said no."}],"isError":true})");
}

// Puts the tool and client names into the answer, so the test can read back which name crossed the
// bridge. Returning a result answers at once; a handler that moves call.reply away and returns
// nullopt answers later or not at all.
FakeSession::Handler tool_for_client() {
  return [](bridge_event::Call& call) -> std::optional<ToolResult> {
    return ToolOutput{call.tool + " for " + call.client, json::make_object({{"ok", true}}), std::nullopt};
  };
}

TEST_F(McpServerTest, BeforeInitialiseTheAssistantIsAI) {
  listen(tool_for_client());
  // No "arguments" were sent, yet the application gets an empty object, as the {} in the log
  // shows.
  EXPECT_EQ(ask(call(1, R"({"name":"app_status"})")),
            R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"app_status for AI"}],"structuredContent":{"ok":true},"isError":false}})");
  EXPECT_TRUE(session_->wait_for("call app_status 1 {} from AI"));
}

TEST_F(McpServerTest, TheAssistantIsNamedByItsTitleElseItsName) {
  listen(tool_for_client());
  ask(initialize("2025-11-25", R"({"name":"claude-ai","title":"Claude","version":"1"})"));
  EXPECT_EQ(ask(call(2, R"({"name":"get_photo","arguments":{"id":3}})")),
            R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"get_photo for Claude"}],"structuredContent":{"ok":true},"isError":false}})");
  // The 1 is the number of the call between bridge and application; the request's own id was 2.
  EXPECT_TRUE(session_->wait_for("call get_photo 1 {\"id\":3} from Claude"));
}

TEST_F(McpServerTest, WithoutATitleTheName) {
  listen(tool_for_client());
  ask(initialize("2025-11-25", R"({"name":"codex","version":"1"})"));
  // A null "arguments" counts as absent and becomes {} too.
  EXPECT_EQ(ask(call(2, R"({"name":"app_status","arguments":null})")),
            R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"app_status for codex"}],"structuredContent":{"ok":true},"isError":false}})");
  EXPECT_TRUE(session_->wait_for("call app_status 1 {} from codex"));
}

TEST_F(McpServerTest, ACallPastItsDeadlineIsAnsweredAndNotSentAgain) {
  // Has to stay well under the 10 s that ask() waits, or the test would give up before the bridge
  // does.
  state_->timings.tool_call_timeout = 300ms;
  std::mutex held_lock;
  // Keeps the reply slots alive to the end of the test, so the call really stays unanswered.
  std::vector<ReplySlot> held;
  listen([&](bridge_event::Call& call) -> std::optional<ToolResult> {
    if (call.tool == "app_status") return ToolOutput{"fine", std::nullopt, std::nullopt};
    std::lock_guard guard(held_lock);
    held.push_back(std::move(call.reply));  // the user never answers
    return std::nullopt;
  });
  ask(initialize("2025-11-25", R"({"name":"claude-ai","version":"1"})"));
  ask(call(1, R"({"name":"app_status"})"));  // an open connection from an earlier call
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ask(call(2, R"({"name":"export_photos","arguments":{}})")),
            R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"The app did not answer in time. Ask the user to check the app."}],"isError":true}})");
  // Guards against an early failure, such as a lost connection, passing for a timeout.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  // The abandoned call must not block the ones after it.
  EXPECT_EQ(ask(call(3, R"({"name":"app_status"})")),
            R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"fine"}],"isError":false}})");
  int exports = 0;
  for (const std::string& line : session_->log()) exports += line.rfind("call export_photos", 0) == 0;
  // A second send could carry out the export twice, since the application may still be working on
  // the first.
  EXPECT_EQ(exports, 1);
}

TEST_F(McpServerTest, CancelledAndEndedSessionsSendNothing) {
  // Carries the reply slot from the handler's thread to the test. It can be set once, so this
  // handler serves a single call.
  std::promise<ReplySlot> slot;
  listen([&](bridge_event::Call& call) -> std::optional<ToolResult> {
    slot.set_value(std::move(call.reply));
    return std::nullopt;
  });
  const std::size_t before = sent_count();
  server_->handle(call(1, R"({"name":"adjust","arguments":{}})"));
  // Blocks until the call has reached the application, so that the cancellation below meets a
  // request already under way.
  ReplySlot waiting = slot.get_future().get();
  server_->handle(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})");
  answer_call(std::move(waiting), ToolOutput{"adjusted", std::nullopt, std::nullopt});
  // Lets the pool finish with the late reply; counting sooner could miss an answer that was still
  // on its way out.
  blocking_.wait_idle();
  EXPECT_EQ(sent_count(), before) << "a cancelled request gets no answer";

  // After the session ended, a call still waiting for its turn is not sent.
  server_->end_session();
  server_->handle(call(2, R"({"name":"adjust","arguments":{}})"));
  blocking_.wait_idle();
  EXPECT_EQ(sent_count(), before);
  int calls = 0;
  for (const std::string& line : session_->log()) calls += line.rfind("call ", 0) == 0;
  // The one call is the cancelled one; the call made after end_session() never reached the
  // application.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace shell::ai
