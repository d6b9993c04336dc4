// The application's listener with real sockets under a temporary home,
// driven by raw clients, with a stand-in session answering the calls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <thread>

#include "photo_app/ai/schema/catalogue.h"
#include "shell/ai/listener.h"
#include "shell/ai/tests/fake_session.h"
#include "shell/ai/tests/support.h"

namespace shell::ai {
namespace {

using namespace std::chrono_literals;
using testing::error_text;
using testing::FakeSession;
using testing::RawClient;
using testing::TempHome;

// The listener takes bare names, which it matches exactly: "Adjust" is unknown although "adjust"
// is in the list.
std::vector<std::string> tool_names() {
  std::vector<std::string> names;
  for (const auto& spec : photo_app::ai::tool_catalogue()) names.emplace_back(spec.name);
  return names;
}

// Echoes each call's tool and arguments, unless the test sets another handler.
std::optional<ToolResult> echo(bridge_event::Call& call) {
  return ToolOutput{"ran " + call.tool, call.args, std::nullopt};
}

mode_t mode_of(const std::filesystem::path& path) {
  // The zeroed struct makes a missing file read as mode 0, which fails the comparison. lstat
  // describes a link itself and not its target, and the mask drops the file type bits.
  struct stat info{};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class ListenerTest : public ::testing::Test {
 protected:
  // The first limit is the number of welcomed connections. The short times keep the client that
  // never speaks in HandshakeRefusals from holding up the test.
  void start(FakeSession::Handler handler = echo, ListenerLimits limits = {200, 300ms, 300ms}) {
    auto started = start_listener(testing::test_identity(), tool_names(), limits);
    ASSERT_TRUE(started.ok()) << started.error().message;
    shared_ = started->shared;
    session_ = std::make_unique<FakeSession>(std::move(started->events), std::move(handler));
  }
  void TearDown() override {
    // A test may have cleared shared_ or never started a listener. Stopping again after a test's
    // own stop does nothing, and the session goes last because it takes the listener's events.
    if (shared_) stop_listener(*shared_);
    session_.reset();
  }
  // Needs a started listener, because the secret comes from shared_. The caller owns the returned
  // client, and the connection ends with it.
  RawClient welcomed(const std::string& client = "Tester") {
    RawClient c = RawClient::connect(paths());
    c.hello(shared_->secret, client);
    EXPECT_TRUE(c.welcomed());
    return c;
  }
  AiPaths paths() const { return testing::paths_of_home(); }

  TempHome home_;
  std::shared_ptr<ListenerShared> shared_;
  std::unique_ptr<FakeSession> session_;
};

TEST_F(ListenerTest, FilesArePrivateAndGoneAfterStopping) {
  start();
  EXPECT_EQ(mode_of(paths().folder), 0700u);
  EXPECT_EQ(mode_of(paths().socket), 0600u);
  EXPECT_EQ(mode_of(paths().secret), 0600u);
  // The file holds the secret exactly, with no line end added.
  EXPECT_EQ(shell::testing::read_file(paths().secret), shared_->secret);
  stop_listener(*shared_);
  stop_listener(*shared_);  // only the first acts
  EXPECT_FALSE(std::filesystem::exists(paths().socket));
  EXPECT_FALSE(std::filesystem::exists(paths().secret));
  EXPECT_FALSE(connect_socket(paths().socket).ok());
}

TEST_F(ListenerTest, AnotherListeningCopyIsLeftAloneAStaleSocketReplaced) {
  start();
  auto second = start_listener(testing::test_identity(), tool_names());
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, "another copy of the app is listening");
  // Also shows that the failed second start did not take away the first one's socket file or
  // change its secret.
  EXPECT_TRUE(welcomed().fd) << "the first copy still serves";

  // A socket file nobody accepts on, as a crashed copy leaves it.
  stop_listener(*shared_);
  shared_.reset();
  session_.reset();
  {
    auto stale = listen_socket(paths().socket);
    ASSERT_TRUE(stale.ok());
  }
  // Makes sure the closed listener really left its file; without it the start below would prove
  // nothing about replacing one.
  ASSERT_TRUE(std::filesystem::exists(paths().socket));
  start();
  EXPECT_TRUE(welcomed().fd);
}

TEST_F(ListenerTest, TheFolderMustBeOurs) {
  // Only the parent is made, so that the folder's own name is free for the link.
  std::filesystem::create_directories(paths().folder.parent_path());
  const auto target = home_.root() / "elsewhere";
  std::filesystem::create_directories(target);
  std::filesystem::create_symlink(target, paths().folder);
  auto started = start_listener(testing::test_identity(), tool_names());
  ASSERT_FALSE(started.ok());
  // The link leads to a real folder and is refused all the same, so the check looks at the link
  // itself. The empty target then shows that nothing was written through it.
  EXPECT_EQ(started.error().message, paths().folder.string() + " is not a folder");
  EXPECT_TRUE(std::filesystem::is_empty(target));
}

TEST_F(ListenerTest, HandshakeRefusals) {
  start();
  // Each case gives what the client sends, the refusal it reads and the start of the line the
  // session logs. The first changes only the end of the secret, so a long matching start is not
  // enough. The version case also has a wrong secret but is answered about its version, so the
  // version is judged first.
  struct Case {
    std::function<void(const RawClient&)> send;
    std::string refusal;
    std::string event;  // "" for none
  } cases[] = {
      {[&](const RawClient& c) { c.hello(shared_->secret.substr(0, 63) + "x"); },
       "AI Connect was turned off or restarted. Try again.", "refused wrong session secret or no greeting"},
      {[&](const RawClient& c) { c.hello(""); }, "AI Connect was turned off or restarted. Try again.",
       "refused wrong session secret or no greeting"},
      {[&](const RawClient& c) { c.hello("wrong", "Tester", 2); },
       "This copy of the app speaks another version; restart the assistant.", ""},
      {[&](const RawClient& c) { c.call(1, "app_status"); }, "AI Connect was turned off or restarted. Try again.",
       "refused wrong session secret or no greeting"},
      {[&](const RawClient& c) { c.send_json(R"({"type":"hello","version":1,"secret":"s","client":"c","x":1})"); },
       "AI Connect was turned off or restarted. Try again.", "refused malformed frame: unknown key \"x\""},
      {[&](const RawClient&) {}, "AI Connect was turned off or restarted. Try again.", "refused the read timed out"},
  };
  for (const Case& c : cases) {
    // Every case needs its own connection, since each one ends in a refusal.
    RawClient client = RawClient::connect(paths());
    c.send(client);
    EXPECT_EQ(client.refusal(), c.refusal);
    if (!c.event.empty()) {
      EXPECT_TRUE(session_->wait_for(c.event)) << c.event;
    }
  }
  // Only the cases with an event left one; no connection was ever registered.
  std::size_t refused = 0;
  for (const std::string& line : session_->log()) {
    EXPECT_EQ(line.rfind("connected", 0), std::string::npos) << line;
    refused += line.rfind("refused", 0) == 0;
  }
  // Six cases less the one about the version. The count matters because three cases log the same
  // text, and wait_for would be content with the line of an earlier one.
  EXPECT_EQ(refused, 5u);
}

TEST_F(ListenerTest, WelcomedConnectionsAreCountedAndNamed) {
  // Room for 4, with 2s instead of 300ms so that the five clients left waiting below do not time
  // out before their hello.
  start(echo, {4, 2s, 300ms});
  std::vector<RawClient> clients;
  // Five at once in their handshake are all let through: only welcomed ones count.
  for (int i = 0; i < 5; ++i) clients.push_back(RawClient::connect(paths()));
  // The accept thread takes connections in order: once a later one is
  // answered, the five were taken while none was welcomed, however slowly
  // that thread runs.
  RawClient probe = RawClient::connect(paths());
  // The wrong version gets the probe an answer without a welcome, so it takes none of the places
  // being counted.
  probe.hello(shared_->secret, "Probe", BRIDGE_PROTOCOL_VERSION + 1);
  ASSERT_EQ(probe.refusal(), "This copy of the app speaks another version; restart the assistant.");
  for (auto& c : clients) {
    c.hello(shared_->secret, "Assistant " + std::to_string(&c - clients.data()));
    EXPECT_TRUE(c.welcomed());
  }
  // Numbers are given in the order of the welcomes, from 1, while the names count from 0. All five
  // are in although the limit is 4.
  ASSERT_TRUE(session_->wait_for("connected 5 Assistant 4"));

  // This client sends no hello: with the places taken, the refusal comes on connecting.
  RawClient refused = RawClient::connect(paths());
  EXPECT_EQ(refused.refusal(), "Too many assistants are connected.");
  // Two have to leave before there is room: 5 less 1 is still the limit of 4, and 5 less 2 is 3.
  // Each wait makes sure the listener has noticed the departure before the test goes on.
  clients.erase(clients.begin());
  ASSERT_TRUE(session_->wait_for("disconnected 1"));
  clients.erase(clients.begin());
  ASSERT_TRUE(session_->wait_for("disconnected 2"));
  RawClient next = RawClient::connect(paths());
  next.hello(shared_->secret, std::string(200, 'n'));
  EXPECT_TRUE(next.welcomed());
  // The name is cut from 200 characters to 64. Number 6 follows 5 directly, so neither the probe
  // nor the refused client used one up.
  EXPECT_TRUE(session_->wait_for("connected 6 " + std::string(64, 'n')));
  // A refusal for lack of room reaches only the client and leaves no event.
  for (const std::string& line : session_->log()) EXPECT_EQ(line.find("Too many"), std::string::npos);
}

TEST_F(ListenerTest, CallChecksBeforeTheSession) {
  start();
  RawClient c = welcomed();
  // Null stands for no arguments and is let through, while a number, an array or a string is
  // refused. A bad name or bad arguments cost only that call, since all cases share one
  // connection.
  struct Case {
    std::string tool;
    json::Value args;
    std::string answer;
  } cases[] = {
      {"app_status", nullptr, "ok: ran app_status"},
      {"adjust", json::make_object({{"exposure", 1}}), "ok: ran adjust"},
      {"Adjust", json::Object{}, "unknown_tool: There is no tool of that name."},
      {std::string(65, 'a'), json::Object{}, "unknown_tool: There is no tool of that name."},
      {"app_status", 3, "invalid_arguments: The arguments must be a JSON object."},
      {"app_status", json::make_array({1}), "invalid_arguments: The arguments must be a JSON object."},
      {"app_status", "x", "invalid_arguments: The arguments must be a JSON object."},
  };
  // The client chooses the ids and they need not begin at 1; every reply, also a refusal, must
  // carry the id of its call.
  std::uint64_t id = 100;
  for (Case& k : cases) {
    c.call(++id, k.tool, k.args);
    std::uint64_t answered = 0;
    EXPECT_EQ(error_text(c.reply(&answered)), k.answer) << k.tool;
    EXPECT_EQ(answered, id);
  }
  // Only the first two reached the session, null arguments as null.
  EXPECT_TRUE(session_->wait_for("call app_status 101 null from Tester"));
  EXPECT_TRUE(session_->wait_for("call adjust 102 {\"exposure\":1} from Tester"));
  EXPECT_EQ(session_->log().size(), 3u);  // connected, two calls
}

TEST_F(ListenerTest, ArgumentsUpTo64KiBAsCompactText) {
  start();
  RawClient c = welcomed();
  auto with_size = [](std::size_t total) {  // {"q":"…"} is 8 bytes around the text
    return json::make_object({{"q", std::string(total - 8, 'q')}});
  };
  // Checks the helper itself: 65528 letters and the 8 bytes around them make 65536, the largest
  // size allowed, and one letter more is refused.
  ASSERT_EQ(compact_json(with_size(65536)).size(), 65536u);
  c.call(1, "search_photos", with_size(65536));
  EXPECT_EQ(error_text(c.reply()), "ok: ran search_photos");
  c.call(2, "search_photos", with_size(65537));
  EXPECT_EQ(error_text(c.reply()), "too_large: The arguments are too large.");
}

TEST_F(ListenerTest, RateLimitOnOneConnection) {
  start();
  RawClient c = welcomed();
  int served = 0;
  std::string refused;
  // The bucket holds 20 and gains 2 a second, so the 21st call is refused unless the loop has
  // lasted half a second or longer.
  for (int i = 1; i <= 21; ++i) {
    c.call(i, "app_status");
    const std::string answer = error_text(c.reply());
    if (answer.rfind("ok:", 0) == 0)
      ++served;
    else
      refused = answer;
  }
  // The calls come faster than a token a half second: at least the first 20 pass.
  EXPECT_GE(served, 20);
  // If all 21 were served, the loop was slow enough to earn another token and there is no refusal
  // to compare.
  if (served == 20) {
    EXPECT_EQ(refused, "rate_limited: Too many requests in a short time. Wait a moment and try again.");
  }
  // Another connection has its own bucket.
  RawClient other = welcomed("Other");
  other.call(1, "app_status");
  EXPECT_EQ(error_text(other.reply()), "ok: ran app_status");
}

TEST(CallRateLimit, TwentyThenTwoASecond) {
  using Clock = CallRateLimit::Clock;
  // The test hands in the times itself, so an hour can pass without waiting and the counts are
  // exact.
  CallRateLimit rate;
  const Clock::time_point t0{};
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(rate.admit(t0)) << i;
    // Each admit here, granted or refused, is followed by an answered before the next admit.
    rate.answered(t0);
  }
  EXPECT_FALSE(rate.admit(t0));
  rate.answered(t0);
  // Half a second gives one call back; a refused call took none.
  const Clock::time_point half = t0 + 500ms;
  // Half a second at 2 a second is exactly one token, so the next call at the same moment is
  // refused.
  EXPECT_TRUE(rate.admit(half));
  rate.answered(half);
  EXPECT_FALSE(rate.admit(half));
  // A clock that goes backwards adds nothing.
  rate.answered(half);
  EXPECT_FALSE(rate.admit(t0));
  // The bucket holds 20 at most.
  rate.answered(t0);
  // An hour at 2 a second would come to 7200 tokens; the cap leaves 20, and the 21st call fails.
  const Clock::time_point later = t0 + 3600s;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(rate.admit(later)) << i;
    rate.answered(later);
  }
  EXPECT_FALSE(rate.admit(later));
}

TEST_F(ListenerTest, RepliesTheSessionCannotGive) {
  start([](bridge_event::Call& call) -> std::optional<ToolResult> {
    if (call.tool == "export_photos") return std::nullopt;  // the slot is dropped unanswered
    // The text alone fills the frame limit, so the reply around it cannot fit.
    if (call.tool == "get_photo") return ToolOutput{std::string(SERVER_FRAME_LIMIT, 'x'), std::nullopt, std::nullopt};
    return ToolOutput{"fits", std::nullopt, std::nullopt};
  });
  RawClient c = welcomed();
  c.call(5, "export_photos");
  // The client gets an answer even though the session gave none, so it is not left waiting.
  EXPECT_EQ(error_text(c.reply()),
            "cancelled: The app stopped this request, for example because AI Connect was turned off.");
  c.call(6, "get_photo");
  std::uint64_t id = 0;
  EXPECT_EQ(error_text(c.reply(&id)), "too_large: The answer was too large. Ask for fewer pages at a time.");
  // The error put in place of the oversized answer keeps the id of the call, so the client can
  // still match it.
  EXPECT_EQ(id, 6u);
  c.call(7, "app_status");
  // Neither failure ended the connection: the third call is served on it as usual.
  EXPECT_EQ(error_text(c.reply()), "ok: fits");
}

TEST_F(ListenerTest, ConnectionsEnd) {
  start();
  {
    RawClient c = welcomed();
    c.hello(shared_->secret);  // a second hello ends the connection
    // The client reads the end of the stream and no message explaining it. Numbers go on from
    // block to block, so the next connection is 2.
    EXPECT_EQ(c.read().error().kind, FrameError::Kind::Closed);
    ASSERT_TRUE(session_->wait_for("disconnected 1"));
  }
  {
    RawClient c = welcomed();
    // The id equals 1 but is written as a fraction, and the listener accepts only a whole number
    // in the text.
    c.send_json("{\"type\":\"call\",\"id\":1.0,\"tool\":\"app_status\",\"args\":{}}");
    EXPECT_EQ(c.read().error().kind, FrameError::Kind::Closed);
    ASSERT_TRUE(session_->wait_for("refused dropped a connection: malformed frame: \"id\" must be an unsigned 64-bit integer"));
    ASSERT_TRUE(session_->wait_for("disconnected 2"));
  }
  {
    RawClient c = welcomed();
    // The length comes first, in four bytes with the highest one leading: 4 × 65536 + 1 = 262145.
    // No body follows, so the listener decides on the length alone. The explicit size 4 is needed
    // because the literal begins with a zero byte.
    c.send_raw(std::string("\x00\x04\x00\x01", 4));  // 262,145 bytes announced
    EXPECT_EQ(c.read().error().kind, FrameError::Kind::Closed);
    ASSERT_TRUE(session_->wait_for("refused dropped a connection: frame of 262145 bytes is over the limit"));
  }
}

TEST_F(ListenerTest, StoppingWhileACallWaitsClosesItsConnection) {
  // Carries the reply slot from the session's thread to the test. It can be set once, so the test
  // may make only one call.
  std::promise<ReplySlot> slot;
  auto held = slot.get_future();
  start([&](bridge_event::Call& call) -> std::optional<ToolResult> {
    slot.set_value(std::move(call.reply));
    return std::nullopt;
  });
  RawClient c = welcomed();
  c.call(1, "adjust");
  // Once the slot has arrived the call is pending in the session, so the stop below really meets a
  // waiting call.
  ReplySlot waiting = held.get();
  stop_listener(*shared_);
  // The client sees its connection closed whatever the session answers now.
  answer_call(std::move(waiting), ToolOutput{"too late", std::nullopt, std::nullopt});
  auto after = c.read();
  // Only the failure is checked, not its kind: what matters is that the late answer does not
  // arrive as a reply.
  ASSERT_FALSE(after.ok());
  EXPECT_FALSE(std::filesystem::exists(paths().secret));
  EXPECT_FALSE(std::filesystem::exists(paths().socket));
  EXPECT_FALSE(connect_socket(paths().socket).ok());
  // The session outlives the stop, so it still hears that the connection has ended.
  EXPECT_TRUE(session_->wait_for("disconnected 1"));
}

}  // namespace
}  // namespace shell::ai
