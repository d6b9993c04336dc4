// One tool call end to end in one process: bridge_connect against the real
// listener (or a hand-made application for odd answers) with a stand-in
// session, and launching replaced by a counter.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "photo_app/ai/schema/catalogue.h"
#include "shell/ai/bridge.h"
#include "shell/ai/handshake.h"
#include "shell/ai/secret.h"
#include "shell/ai/tests/fake_session.h"
#include "shell/ai/tests/support.h"

namespace shell::ai {
namespace {

using namespace std::chrono_literals;
using testing::FakeSession;
using testing::TempHome;

// Tests compare this text whole, after the "off: " that text_of puts before it, so a change of
// wording in the bridge has to be made here too.
const std::string kNotListening =
    "Orvek Lumenfold is not listening. Ask the user to open Orvek Lumenfold, turn on AI Connect for this session (AI "
    "Connect in the app menu, or Settings, AI Connect), and then try again.";

std::vector<std::string> tool_names() {
  std::vector<std::string> names;
  for (const auto& spec : photo_app::ai::tool_catalogue()) names.emplace_back(spec.name);
  return names;
}

// Flattens either kind of result into one line, so a single string comparison checks both the kind
// and the message. The data and image of an output are left out and so are not checked.
std::string text_of(const ToolResult& result) {
  if (auto* error = std::get_if<ToolError>(&result))
    return std::string(photo_app::ai::tool_error_code_name(error->code)) + ": " + error->message;
  return "ok: " + std::get<ToolOutput>(result).text;
}

// An application for the bridge: the real listener and a stand-in session.
struct App {
  std::shared_ptr<ListenerShared> shared;
  std::unique_ptr<FakeSession> session;

  explicit App(FakeSession::Handler handler, ListenerLimits limits = {}) {
    auto started = start_listener(testing::test_identity(), tool_names(), limits);
    if (!started) ADD_FAILURE() << started.error().message;
    shared = started->shared;
    session = std::make_unique<FakeSession>(std::move(started->events), std::move(handler));
  }
  ~App() {
    // The listener stops while the session is still there to take its events; resetting the
    // session then joins its thread, after which no handler runs.
    stop_listener(*shared);
    session.reset();
  }
  // Keeps only the call lines, so a test can compare exactly what reached the session without the
  // connected and disconnected lines around it.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const std::string& line : session->log())
      if (line.rfind("call ", 0) == 0) out.push_back(line);
    return out;
  }
};

// The id in the text shows which connection carried the call: ids count up on one connection and
// begin again at 1 on a new one.
std::optional<ToolResult> echo(bridge_event::Call& call) {
  return ToolOutput{"ran " + call.tool + " as call " + std::to_string(call.id), std::nullopt, std::nullopt};
}

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    // home_ is declared before state_ and built before this body runs, so the temporary home is in
    // place when the paths are asked for.
    state_.identity = testing::test_identity();
    state_.paths = testing::paths_of_home();
    state_.peer_rule = *own_peer_rule();
    state_.tools = photo_app::ai::tool_catalogue();
    // The 400ms is the wait after a launch, kept short because a test that finds nobody listening
    // sits through all of it.
    state_.timings = {50ms, 400ms, 900s};
    state_.launch = [this] {
      ++launches_;
      // The hook runs within the launch itself, so a test can bring up an application at the
      // moment the bridge asks for one. Without a hook the launch only counts and reports success.
      if (on_launch_) on_launch_();
      return true;
    };
  }
  // Default arguments are evaluated at each call, so every call gets a fresh ticket unless the
  // test passes its own in order to withdraw the call.
  ToolResult call(const std::string& tool, json::Value args = json::Object{},
                  std::shared_ptr<CallTicket> ticket = std::make_shared<CallTicket>()) {
    return bridge_connect(state_, "Claude", tool, args, ticket);
  }

  TempHome home_;
  BridgeState state_;
  std::atomic<int> launches_{0};
  std::function<void()> on_launch_;
};

TEST_F(BridgeTest, NobodyListeningLaunchesThenWaits) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(text_of(call("app_status")), "off: " + kNotListening);
  // Shows that the bridge kept looking for the whole launch wait and did not give up right after
  // the launch.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
  EXPECT_EQ(launches_, 1);

  // Listening, but AI Connect is off in the application: no secret file.
  std::filesystem::create_directories(state_.paths.folder);
  { auto stale = listen_socket(state_.paths.socket); }
  // The block above closed its descriptor at once but left the socket file, so the bridge meets a
  // file with no listener behind it. That ends like no file at all, with a second launch.
  EXPECT_EQ(text_of(call("app_status")), "off: " + kNotListening);
  EXPECT_EQ(launches_, 2);
}

TEST_F(BridgeTest, TheLaunchedApplicationAnswers) {
  std::unique_ptr<App> app;
  on_launch_ = [&] { app = std::make_unique<App>(echo); };
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 1");
  // Id 2 shows that the connection made after the launch was kept and used again.
  EXPECT_EQ(text_of(call("get_photo")), "ok: ran get_photo as call 2");
  EXPECT_EQ(launches_, 1);
  EXPECT_EQ(app->calls(), (std::vector<std::string>{"call app_status 1 {} from Claude", "call get_photo 2 {} from Claude"}));
}

TEST_F(BridgeTest, RefusalsOfTheHelloLaunchNothing) {
  App app(echo, {0, 5s, 300ms});  // no room for any assistant
  EXPECT_EQ(text_of(call("app_status")), "off: Too many assistants are connected.");
  // A refusal comes from a running application, so starting another would not help, and the bridge
  // passes the message on instead.
  EXPECT_EQ(launches_, 0);

  // This test program is not the one the rule names. The application still has no room, yet the
  // answer is about the program, so the peer check takes precedence over the refusal.
  state_.peer_rule = PeerRule{"/usr/bin/env"};
  EXPECT_EQ(text_of(call("app_status")),
            "off: The app could not be verified: the connection comes from another program");
  EXPECT_EQ(launches_, 0);
}

TEST_F(BridgeTest, CallsReachTheApplicationOneAtATime) {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  App app([&](bridge_event::Call& call) -> std::optional<ToolResult> {
    // Answer later, from another thread, so a second call could overtake.
    std::thread([&, slot = std::move(call.reply), tool = call.tool]() mutable {
      most = std::max(most.load(), ++inside);
      std::this_thread::sleep_for(100ms);
      // The count goes down before the answer, because the answer lets the next call in. In the
      // other order that call could raise the count to 2 although the bridge had kept them apart.
      --inside;
      answer_call(std::move(slot), ToolOutput{tool, std::nullopt, std::nullopt});
    }).detach();
    return std::nullopt;
  });
  // Either call may win the turn, so the test checks both texts and the number of calls but not
  // their order.
  auto first = std::async(std::launch::async, [&] { return call("tag_photos"); });
  auto second = std::async(std::launch::async, [&] { return call("adjust"); });
  EXPECT_EQ(text_of(first.get()), "ok: tag_photos");
  EXPECT_EQ(text_of(second.get()), "ok: adjust");
  EXPECT_EQ(most, 1);
  EXPECT_EQ(app.calls().size(), 2u);
}

TEST_F(BridgeTest, AStaleConnectionIsReplacedOnceWithIdsFromOne) {
  auto app = std::make_unique<App>(echo);
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 1");
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 2");
  app.reset();  // the application quits and starts again
  app = std::make_unique<App>(echo);
  // Id 1 instead of 3 shows a new connection, and the launch count of zero shows that the bridge
  // reconnected without starting anything.
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 1");
  EXPECT_EQ(launches_, 0);

  // Turned off while the connection was open: one more try finds nobody.
  app.reset();
  EXPECT_EQ(text_of(call("app_status")), "off: " + kNotListening);
  EXPECT_EQ(launches_, 1);
}

TEST_F(BridgeTest, ATimedOutCallIsNeverSentAgain) {
  // These are declared before the application, so they outlive the session thread whose handler
  // uses them. The promise can be set only once, so a second export would throw in the handler.
  std::promise<void> arrived;
  std::vector<ReplySlot> held;
  std::mutex held_lock;
  App app([&](bridge_event::Call& call) -> std::optional<ToolResult> {
    if (call.tool == "export_photos") {
      std::lock_guard guard(held_lock);
      // Holding the slot keeps the call unanswered. A dropped slot would be answered as cancelled,
      // and the call would end without the abort.
      held.push_back(std::move(call.reply));
      arrived.set_value();
      return std::nullopt;
    }
    return echo(call);
  });
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 1");  // the connection is an old one now

  auto ticket = std::make_shared<CallTicket>();
  auto waiting = std::async(std::launch::async, [&] { return call("export_photos", json::Object{}, ticket); });
  // Waits until the application has the call, so that the abort hits a call already sent and not
  // one still waiting for its turn.
  arrived.get_future().wait();
  abort_bridge_call(state_, ticket);
  waiting.get();  // its answer goes nowhere
  // No second connection, no second export: the application saw it once.
  EXPECT_EQ(app.calls(), (std::vector<std::string>{"call app_status 1 {} from Claude",
                                                   "call export_photos 2 {} from Claude"}));
  EXPECT_EQ(launches_, 0);
  // The next call opens a new connection.
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 1");
}

TEST_F(BridgeTest, AWithdrawnCallWaitingForItsTurnIsNotSent) {
  std::promise<ReplySlot> first_slot;
  App app([&](bridge_event::Call& call) -> std::optional<ToolResult> {
    if (call.tool == "adjust") {
      first_slot.set_value(std::move(call.reply));
      return std::nullopt;
    }
    return echo(call);
  });
  auto first = std::async(std::launch::async, [&] { return call("adjust"); });
  // Once the slot is here, "adjust" is under way and holds the turn, so the next call has to queue
  // behind it.
  ReplySlot slot = first_slot.get_future().get();
  auto ticket = std::make_shared<CallTicket>();
  auto second = std::async(std::launch::async, [&] { return call("auto_tone", json::Object{}, ticket); });
  // Gives the second thread time to reach the queue before its ticket is withdrawn.
  std::this_thread::sleep_for(50ms);
  // Withdrawing the waiting call leaves the running one's connection alone.
  abort_bridge_call(state_, ticket);
  // Answering the first call frees the turn; the second then finds its ticket withdrawn and ends
  // without sending, which the log of one call confirms.
  answer_call(std::move(slot), ToolOutput{"adjusted", std::nullopt, std::nullopt});
  EXPECT_EQ(text_of(first.get()), "ok: adjusted");
  EXPECT_EQ(text_of(second.get()), "cancelled: The request was withdrawn before it reached the app.");
  EXPECT_EQ(app.calls(), (std::vector<std::string>{"call adjust 1 {} from Claude"}));
}

TEST_F(BridgeTest, ArgumentsOverTheFrameLimitAreRefusedAndTheConnectionKept) {
  App app(echo);
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 1");
  // The text alone is as long as the frame limit, so with the JSON around it the frame must be
  // over.
  auto huge = json::make_object({{"query", std::string(CLIENT_FRAME_LIMIT, 'q')}});
  EXPECT_EQ(text_of(call("search_photos", huge)), "too_large: The arguments are too large.");
  // The refused call used up id 2 without reaching the application, and id 3 shows the connection
  // is the same; a new one would have begun at 1.
  EXPECT_EQ(text_of(call("app_status")), "ok: ran app_status as call 3");
  EXPECT_EQ(app.calls().size(), 2u);
}

TEST_F(BridgeTest, ABrokenCallLockFailsAtOnce) {
  state_.call_lock.broken = true;
  EXPECT_EQ(text_of(call("app_status")), "failed: The bridge is in a bad state; restart the assistant.");
  // Nobody is listening in this test, so a bridge that went on would have launched. Zero launches
  // shows that the lock is looked at first.
  EXPECT_EQ(launches_, 0);
}

// A hand-made application that answers a hello and then follows a script.
class ScriptedApp {
 public:
  using Script = std::function<void(int fd)>;
  ScriptedApp(const AiPaths& paths, Script after_hello) {
    std::filesystem::create_directories(paths.folder);
    secret_ = *create_session_secret(paths.secret);
    // An earlier scripted application leaves its socket file behind when it closes, and binding to
    // an existing path fails.
    std::filesystem::remove(paths.socket);
    listening_ = listen_socket(paths.socket).value();
    thread_ = std::thread([this, script = std::move(after_hello)] {
      for (;;) {
        // The client is closed at the end of each round, so the bridge sees the stream end as soon
        // as the script returns. Clients are served one after another.
        UniqueFd client(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client || stop_) return;
        auto hello = read_client_message(client.get());
        if (!hello) continue;
        script(client.get());
      }
    });
  }
  ~ScriptedApp() {
    // The flag is set first, so the thread leaves its loop when the shutdown wakes the accept. The
    // join comes before the members are destroyed, since the thread uses the listening descriptor.
    stop_ = true;
    shutdown_both(listening_.get());
    thread_.join();
  }

 private:
  std::string secret_;
  UniqueFd listening_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(BridgeTest, OddAnswersFromTheApplication) {
  auto welcome = [](int fd) { (void)write_server_message(fd, Welcome{"Orvek Lumenfold", "1.2.1"}); };
  auto read_call = [](int fd) {
    auto m = read_client_message(fd);
    return m ? std::get<Call>(*m).id : 0;
  };
  {
    // A reply for another id is skipped.
    ScriptedApp app(state_.paths, [&](int fd) {
      welcome(fd);
      const std::uint64_t id = read_call(fd);
      (void)write_server_message(fd, Reply{id + 7, ToolOutput{"not yours", std::nullopt, std::nullopt}});
      (void)write_server_message(fd, Reply{id, ToolOutput{"yours", std::nullopt, std::nullopt}});
    });
    EXPECT_EQ(text_of(call("app_status")), "ok: yours");
  }
  // Drops the connection kept from the case above, so the next case begins with its own hello and
  // its refusal arrives on a new connection.
  state_.connection.reset();
  {
    // A refusal instead of a reply on a new connection: nobody to send it to again.
    ScriptedApp app(state_.paths, [&](int fd) {
      welcome(fd);
      read_call(fd);
      (void)write_server_message(fd, Refused{"AI Connect was turned off or restarted. Try again."});
    });
    EXPECT_EQ(text_of(call("app_status")), "off: " + kNotListening);
  }
  {
    // An answer to the hello that is no message: the bridge says what went wrong.
    ScriptedApp app(state_.paths, [&](int fd) { (void)write_frame(fd, "{\"type\":\"welcome\"}", SERVER_FRAME_LIMIT); });
    EXPECT_EQ(text_of(call("app_status")),
              "failed: Could not reach Orvek Lumenfold: malformed frame: missing key \"app\"");
  }
  {
    ScriptedApp app(state_.paths, [&](int fd) {
      (void)write_server_message(fd, Reply{1, ToolOutput{"early", std::nullopt, std::nullopt}});
    });
    // A reply where the welcome should come ends the handshake, even though its id 1 could match a
    // first call.
    EXPECT_EQ(text_of(call("app_status")), "failed: Could not reach Orvek Lumenfold: unexpected reply");
  }
  EXPECT_EQ(launches_, 0);
}

TEST(Handshake, NotListeningWithoutSendingAnything) {
  TempHome home;
  const AiPaths paths = testing::paths_of_home();
  const PeerRule rule = *own_peer_rule();
  auto not_listening = [&] {
    return std::holds_alternative<handshake::NotListening>(connect_to_app(paths, "Claude", rule));
  };
  EXPECT_TRUE(not_listening()) << "no secret file";
  std::filesystem::create_directories(paths.folder);
  // A file with nothing but white space counts as empty.
  shell::testing::write_file(paths.secret, " \n");
  EXPECT_TRUE(not_listening()) << "an empty secret";
  shell::testing::write_file(paths.secret, std::string(64, 'a'));
  EXPECT_TRUE(not_listening()) << "no socket file";
  auto stale = listen_socket(paths.socket);
  // Closing the descriptor leaves the socket file, so the connection is refused where the case
  // before found no file.
  stale->reset();
  EXPECT_TRUE(not_listening()) << "a socket file nobody accepts on";
  shell::testing::write_file(paths.secret, "\xff\xfe");
  EXPECT_TRUE(not_listening()) << "a secret that is no text";
}

TEST(Handshake, ConnectedWithTheSecretAndTheCleanedName) {
  TempHome home;
  App app(echo);
  // The name carries an escape character and a right-to-left override. Only those are taken out,
  // so the "[31m" that followed the escape stays as plain text.
  auto outcome = connect_to_app(testing::paths_of_home(), "\x1b[31mClaude\xe2\x80\xae", *own_peer_rule());
  ASSERT_TRUE(std::holds_alternative<handshake::Connected>(outcome));
  // The session logs on its own thread, so the line may come a moment after the handshake returns.
  EXPECT_TRUE(app.session->wait_for("connected 1 [31mClaude"));
}

}  // namespace
}  // namespace shell::ai
