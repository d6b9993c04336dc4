// The session with the real listener, a scripted host and raw protocol
// clients on their own threads while the UI thread runs its event loop.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <future>
#include <map>

#include <QDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/ai/approval/approval_view.h"
#include "shell/ai/session/session.h"
#include "shell/ai/tests/support.h"

namespace shell::ai {
namespace {

using namespace std::chrono_literals;
using photo_app::ai::ToolError;
using photo_app::ai::ToolErrorCode;
using photo_app::ai::ToolOutput;
using photo_app::ai::ToolResult;
using testing::RawClient;
using testing::TempHome;

// Each tool answers by its script; "adjust" and "export_photos" ask first by
// default and their change answers "changed" (counted).
class ScriptedHost : public SessionHost {
 public:
  // Hands out the real catalogue, so the tests see the application's own tool titles, such as
  // "Crop and straighten" for crop_straighten.
  std::span<const ToolSpec> tools() const override { return photo_app::ai::tool_catalogue(); }
  bool is_busy() const override { return busy; }
  QWidget* approval_parent() const override { return window; }
  // Records the name before anything else, so calls shows which tools were reached, and in what
  // order, whatever they answer. A script takes precedence over the defaults; a tool with neither
  // answers at once as a reading tool.
  CallAnswer call(const std::string& tool, const json::Value& args) override {
    calls.push_back(tool);
    if (auto it = scripts.find(tool); it != scripts.end()) return it->second(args);
    if (tool == "adjust" || tool == "export_photos" || tool == "tag_photos") return ask_then_change();
    return ToolOutput{"read " + tool, std::nullopt, std::nullopt};
  }
  // Building the answer changes nothing. The counter moves when the session runs the apply step,
  // so changes tells an approved change from one that was merely asked for. The step captures
  // this, so the host must outlive it.
  AskFirst ask_then_change() {
    return AskFirst{{{"Exposure +1"}, {}, "Adjust photos", std::string("Trip"), true},
                    [this](Sender<ToolResult> result) {
                      ++changes;
                      (void)result.send(ToolOutput{"changed", std::nullopt, std::nullopt});
                    }};
  }

  bool busy = false;
  QWidget* window = nullptr;
  int changes = 0;
  std::vector<std::string> calls;
  std::map<std::string, std::function<CallAnswer(const json::Value&)>> scripts;
};

// An answer that does not come within 10 s fails the test instead of blocking it.
template <class T>
T wait(std::future<T>& future) {
  // Polls the future with a zero wait while the event loop keeps turning. Blocking in get() here
  // would stop the UI thread, on which the session has to produce the very answer being waited
  // for.
  const bool ready = QTest::qWaitFor([&] { return future.wait_for(0ms) == std::future_status::ready; }, 10000);
  EXPECT_TRUE(ready) << "no answer within 10 s";
  // get() empties the future, so a future can be waited for once. A timeout yields a default
  // value, an empty string for replies, which also fails the comparison that follows.
  return ready ? future.get() : T{};
}

// lstat looks at the path itself rather than a link's target, and the mask drops the file type
// bits, so a socket and a plain file can both be compared with 0600.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info{};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    host_->window = &window_;
    window_.show();
  }
  // Ends the session while the host, the window and the temporary home still exist.
  ~SessionTest() override { session_.reset(); }

  void turn_on() {
    session_->set_ai_connect(true);
    ASSERT_TRUE(session_->is_on());
  }
  AiPaths paths() const { return testing::paths_of_home(); }
  // Read afresh on each use, because the file exists just while AI Connect is on. Call it after
  // turn_on().
  std::string secret() const { return shell::testing::read_file(paths().secret); }

  // A welcomed client; the session has seen its connection.
  RawClient client(const std::string& name = "Claude") {
    // The client's welcome and the session's list are two separate events, so both are waited for.
    // Comparing with the earlier count lets a test add a second client of the same name.
    const std::size_t before = session_->clients().size();
    RawClient c = RawClient::connect(paths());
    // The handshake blocks, so it runs off the UI thread. The secret is read here and copied in;
    // the client is captured by reference and stays in this frame until the wait is over.
    auto welcomed = std::async(std::launch::async, [&c, s = secret(), name] {
      c.hello(s, name);
      return c.welcomed();
    });
    EXPECT_TRUE(wait(welcomed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return session_->clients().size() > before; }, 5000));
    return c;
  }
  // Sends a call and reads its reply on another thread.
  std::future<std::string> call(RawClient& c, const std::string& tool, std::uint64_t id = 1) {
    // The tool name and id are copied because the caller's temporaries may be gone when the thread
    // starts. The client is held by reference and must outlive the future. Sending and reading
    // share one connection, so calls meant to overlap need a client each. The text has the form
    // "ok: changed" or "denied: ...", or is "connection closed".
    return std::async(std::launch::async, [&c, tool, id] {
      c.call(id, tool);
      return testing::error_text(c.reply());
    });
  }
  approval::ApprovalView* wait_for_dialog() {
    // A view that exists but is not yet visible is not enough, since the tests go on to click its
    // buttons.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session_->approval_view() && session_->approval_view()->isVisible(); },
                                5000));
    return session_->approval_view();
  }
  // Returns void because ASSERT_NE needs that; a missing button ends this helper, not the calling
  // test.
  void click(approval::ApprovalView* view, const char* id) {
    auto* button = view->findChild<QWidget*>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // The order of these members matters: the temporary home is set up before the session is built
  // and torn down after it, and the host exists before it is handed to the session.
  TempHome home_;
  QWidget window_;
  std::shared_ptr<ScriptedHost> host_ = std::make_shared<ScriptedHost>();
  std::unique_ptr<Session> session_ = std::make_unique<Session>(host_);
};

TEST_F(SessionTest, TurningOnMakesPrivateFilesOnceAndOffRemovesThem) {
  int changes = 0;
  QObject::connect(session_.get(), &Session::changed, [&] { ++changes; });
  turn_on();
  EXPECT_EQ(changes, 1);
  // The folder opens to its owner alone, and so do the socket and the secret inside it.
  EXPECT_EQ(mode_of(paths().folder), 0700u);
  EXPECT_EQ(mode_of(paths().socket), 0600u);
  EXPECT_EQ(mode_of(paths().secret), 0600u);
  session_->set_ai_connect(true);  // already on: nothing, not even a change
  EXPECT_EQ(changes, 1);
  session_->set_ai_connect(false);
  EXPECT_FALSE(session_->is_on());
  EXPECT_FALSE(std::filesystem::exists(paths().socket));
  EXPECT_FALSE(std::filesystem::exists(paths().secret));
}

TEST_F(SessionTest, AnotherCopyListeningIsRefusedAndKeepsItsSocket) {
  turn_on();
  // Shares the temporary home with the first session, so both want the same socket path. The
  // refused start must leave the first one's socket file in place.
  Session second(host_);
  second.set_ai_connect(true);
  EXPECT_FALSE(second.is_on());
  EXPECT_TRUE(second.start_failed());
  EXPECT_TRUE(std::filesystem::exists(paths().socket));
  // Once the first is off, the second starts and forgets its failure.
  session_->set_ai_connect(false);
  // Retries on the same object, so a successful start has to clear the failure that the first
  // attempt left behind.
  second.set_ai_connect(true);
  EXPECT_TRUE(second.is_on());
  EXPECT_FALSE(second.start_failed());
}

TEST_F(SessionTest, ASocketLeftByACrashedCopyIsReplaced) {
  // bind() does not create directories, and no session has been turned on yet to make this one.
  std::filesystem::create_directories(paths().folder);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, paths().socket.c_str(), sizeof address.sun_path - 1);
  // Binding creates the socket file and closing the descriptor does not remove it. That leaves a
  // path which exists but refuses connections, unlike the live socket of the previous test.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // the file stays, nobody accepts on it
  turn_on();
  RawClient c = client();
  auto reply = call(c, "app_status");
  // A full round trip shows that the new listener really accepts on that path, which is_on() alone
  // would not.
  EXPECT_EQ(wait(reply), "ok: read app_status");
}

TEST_F(SessionTest, ClientsAreListedInOrderAndDisconnectsRemoveThem) {
  turn_on();
  {
    RawClient a = client("Claude");
    // Both clients carry the same name on purpose: a connection is told apart by its number, not
    // its name.
    RawClient b = client("Claude");
    ASSERT_EQ(session_->clients().size(), 2u);
    EXPECT_NE(session_->clients()[0].connection, session_->clients()[1].connection);
  }
  // Leaving the block lets both clients go. Their disconnects reach the session through the event
  // loop, so the list empties a little later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return session_->clients().empty(); }, 5000));
}

TEST_F(SessionTest, AllowOnceRunsTheChangeAndDenyChangesNothing) {
  turn_on();
  RawClient c = client();
  auto first = call(c, "adjust", 1);
  approval::ApprovalView* view = wait_for_dialog();
  ASSERT_NE(view, nullptr);
  // The dialog is up but the apply step has not run yet.
  EXPECT_EQ(host_->changes, 0);
  EXPECT_NE(view->findChild<QWidget*>("ai-allow-session"), nullptr);
  click(view, "ai-allow-once");
  EXPECT_EQ(wait(first), "ok: changed");
  EXPECT_EQ(host_->changes, 1);

  auto second = call(c, "adjust", 2);
  click(wait_for_dialog(), "ai-deny");
  EXPECT_EQ(wait(second), "denied: The user did not allow this.");
  EXPECT_EQ(host_->changes, 1);

  auto third = call(c, "adjust", 3);
  wait_for_dialog()->reject();  // closed without a button
  EXPECT_EQ(wait(third), "denied: The user did not allow this.");
  EXPECT_EQ(host_->changes, 1);
  // Read straight after the reply with no wait of its own, so the flag must be cleared no later
  // than the UI-thread turn that answers the call.
  EXPECT_FALSE(session_->call_running());
}

TEST_F(SessionTest, AllowForThisSessionCoversChangesButNotExports) {
  turn_on();
  RawClient c = client();
  auto first = call(c, "adjust", 1);
  click(wait_for_dialog(), "ai-allow-session");
  EXPECT_EQ(wait(first), "ok: changed");
  EXPECT_TRUE(session_->allowed_for_session());

  // A different tool from the one approved, so the permission is shown to cover other changes and
  // not just "adjust".
  auto second = call(c, "tag_photos", 2);
  EXPECT_EQ(wait(second), "ok: changed");
  EXPECT_EQ(session_->approval_view(), nullptr);

  // The session permission is still in force here, yet the export brings up a dialog, and one
  // without the session button.
  auto exporting = call(c, "export_photos", 3);
  approval::ApprovalView* view = wait_for_dialog();
  EXPECT_EQ(view->findChild<QWidget*>("ai-allow-session"), nullptr);
  click(view, "ai-allow-once");
  EXPECT_EQ(wait(exporting), "ok: changed");

  session_->ask_every_time();
  auto again = call(c, "adjust", 4);
  click(wait_for_dialog(), "ai-allow-once");
  EXPECT_EQ(wait(again), "ok: changed");
  // The four are adjust, tag_photos, export_photos and the second adjust; each ran its change
  // once.
  EXPECT_EQ(host_->changes, 4);
}

TEST_F(SessionTest, AnUnansweredRequestExpires) {
  // Replaces the fixture's session, which was still off, with one that waits 300 ms instead of the
  // default 120 s.
  session_ = std::make_unique<Session>(host_, SessionOptions{300ms});
  turn_on();
  RawClient c = client();
  auto reply = call(c, "adjust");
  approval::ApprovalView* view = wait_for_dialog();
  // The dialog may already be deleted when the expiry answer arrives, so it is watched through a
  // QPointer instead of the raw pointer.
  QPointer<approval::ApprovalView> shown(view);
  EXPECT_EQ(wait(reply), "expired: Nobody answered in the app in time, so nothing was changed.");
  EXPECT_TRUE(!shown || !shown->isVisible());
  EXPECT_EQ(host_->changes, 0);
}

TEST_F(SessionTest, ABusyWindowOrNoWindowAnswersBeforeAnyChange) {
  turn_on();
  RawClient c = client();
  host_->busy = true;
  auto busy = call(c, "adjust", 1);
  EXPECT_EQ(wait(busy), "busy: " + std::string(kBusyText));
  EXPECT_TRUE(host_->calls.empty());  // the tool never ran
  auto reading = call(c, "search_photos", 2);  // reading tools do not wait for the window
  EXPECT_EQ(wait(reading), "ok: read search_photos");

  host_->busy = false;
  // With busy cleared, the missing window alone must cause the refusal. The check is on changes,
  // not calls, so it does not settle whether the tool itself was reached.
  host_->window = nullptr;
  auto nowhere = call(c, "adjust", 3);
  EXPECT_EQ(wait(nowhere), "busy: " + std::string(kNoWindowText));
  EXPECT_EQ(host_->changes, 0);
}

TEST_F(SessionTest, CallsRunOneAtATimeInOrder) {
  turn_on();
  RawClient a = client("A");
  RawClient b = client("B");
  auto first = call(a, "adjust", 1);
  wait_for_dialog();
  auto second = call(b, "app_status", 2);
  // The call waiting for approval counts as running, not queued, so the queue holds just the
  // second one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return session_->queued_calls() == 1; }, 5000));
  EXPECT_EQ(host_->calls, std::vector<std::string>{"adjust"});  // waits for the first
  click(session_->approval_view(), "ai-allow-once");
  EXPECT_EQ(wait(first), "ok: changed");
  EXPECT_EQ(wait(second), "ok: read app_status");
  // The second tool reaches the host after the first call has been answered, in order of arrival
  // across the two connections.
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"adjust", "app_status"}));
}

TEST_F(SessionTest, AChangeThatDropsItsResultIsCancelledAndOneThatAnswersLaterIsAwaited) {
  turn_on();
  RawClient c = client();
  host_->scripts["adjust"] = [](const json::Value&) -> CallAnswer {
    // ApplyNow goes ahead without a dialog, so nothing needs clicking. Releasing the sender unused
    // is how a change reports that it was abandoned.
    return ApplyNow{[](Sender<ToolResult> result) { result.release(); }};
  };
  auto dropped = call(c, "adjust", 1);
  EXPECT_EQ(wait(dropped), "cancelled: The user closed it without finishing.");

  // Keeping the sender outside the script holds the call open after its apply step has returned,
  // until the test sends the result itself.
  std::optional<Sender<ToolResult>> later;
  host_->scripts["crop_straighten"] = [&](const json::Value&) -> CallAnswer {
    return ApplyNow{[&](Sender<ToolResult> result) { later = std::move(result); }};
  };
  auto pending = call(c, "crop_straighten", 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return later.has_value(); }, 5000));
  // The activity is the tool's title from the catalogue, not the name it was called by, and it
  // stays set while the result is outstanding.
  EXPECT_EQ(session_->activity(), std::optional<std::string>("Crop and straighten"));
  (void)later->send(ToolOutput{"cropped", std::nullopt, std::nullopt});
  (void)later->send(ToolOutput{"again", std::nullopt, std::nullopt});  // the slot holds one
  // The first result is the one delivered; the second send must not replace it or reach the client
  // as another reply.
  EXPECT_EQ(wait(pending), "ok: cropped");
  EXPECT_FALSE(session_->activity());
}

TEST_F(SessionTest, TurningOffAnswersQueuedCallsAndClosesTheApproval) {
  turn_on();
  RawClient a = client("A");
  RawClient b = client("B");
  // Three connections are needed because one call asks while two wait, and each pending read
  // occupies its client.
  RawClient d = client("C");
  auto asking = call(a, "adjust", 1);
  approval::ApprovalView* view = wait_for_dialog();
  QPointer<approval::ApprovalView> shown(view);
  auto queued1 = call(b, "app_status", 2);
  auto queued2 = call(d, "get_photo", 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session_->queued_calls() == 2; }, 5000));
  session_->set_ai_connect(false);
  // Every waiting call is answered (off, or denied for the one asking);
  // turning off also shuts the connections at once, so an assistant may
  // only see its connection closed.
  EXPECT_EQ(session_->queued_calls(), 0u);
  const std::string off = "off: " + std::string(kOffText);
  for (auto* queued : {&queued1, &queued2}) {
    const std::string answer = wait(*queued);
    EXPECT_TRUE(answer == off || answer == "connection closed") << answer;
  }
  // The two queued tools must not reach the host: they are answered without being run.
  EXPECT_EQ(host_->calls, std::vector<std::string>{"adjust"});
  const std::string asked = wait(asking);
  EXPECT_TRUE(asked == "denied: The user did not allow this." || asked == "connection closed") << asked;
  // Unlike the queue, the running call may need further turns of the event loop to end, so this
  // one is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !session_->call_running(); }, 5000));
  EXPECT_TRUE(!shown || !shown->isVisible());
  EXPECT_TRUE(session_->clients().empty());
  EXPECT_EQ(host_->changes, 0);
}

TEST_F(SessionTest, TurningOnAgainAsksAgain) {
  turn_on();
  {
    RawClient c = client();
    auto first = call(c, "adjust");
    click(wait_for_dialog(), "ai-allow-session");
    EXPECT_EQ(wait(first), "ok: changed");
  }
  session_->set_ai_connect(false);
  // The permission ends with the switch, before the session is turned on again.
  EXPECT_FALSE(session_->allowed_for_session());
  turn_on();
  RawClient c = client();
  auto again = call(c, "adjust");
  // Needing a dialog for the same tool that was allowed earlier shows that the permission did not
  // carry over.
  click(wait_for_dialog(), "ai-deny");
  EXPECT_EQ(wait(again), "denied: The user did not allow this.");
}

// A tool that runs while AI Connect is turned off (its window step turned
// it off, or the user did in the meantime) asks nobody afterwards.
TEST_F(SessionTest, ACallOfAnEndedListeningPeriodIsAnsweredOffBeforeAnyDialog) {
  turn_on();
  RawClient c = client();
  host_->scripts["adjust"] = [this](const json::Value&) -> CallAnswer {
    // Runs inside the host's call(), with the session still waiting for this tool's answer. Since
    // it is on again when the answer comes back, is_on() cannot tell that the call is stale; its
    // period can. If the call arrived in period 1 and the restart made it 2, period_alive(1) is
    // false although a listener runs.
    session_->set_ai_connect(false);
    session_->set_ai_connect(true);  // a new period: the old call still must not ask
    return host_->ask_then_change();
  };
  auto reply = call(c, "adjust");
  const std::string answer = wait(reply);
  // Turning off shuts the old connection, so the client may see it close before the "off" text
  // gets through.
  EXPECT_TRUE(answer == "off: " + std::string(kOffText) || answer == "connection closed") << answer;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !session_->call_running(); }, 5000));
  EXPECT_EQ(session_->approval_view(), nullptr);
  // The script did return an apply step, so a count of zero shows that the session dropped it.
  EXPECT_EQ(host_->changes, 0);
}

TEST_F(SessionTest, QuittingRemovesTheFiles) {
  turn_on();
  // The quit hook takes no argument and works on the registered session, so the fixture's one has
  // to be registered first.
  set_ai_session(session_.get());
  EXPECT_TRUE(ai_connect_is_on());
  ai_connect_quit_hook();
  EXPECT_FALSE(ai_connect_is_on());
  EXPECT_FALSE(std::filesystem::exists(paths().socket));
  EXPECT_FALSE(std::filesystem::exists(paths().secret));
}

TEST(ApprovalText, ShortenedToTwoHundredScalarValues) {
  // The limit is inclusive: 200 characters come back unchanged, and the ellipsis is added just
  // when something was cut. It comes on top of the limit, so 250 characters become 200 plus "…".
  const std::string exact(200, 'a');
  EXPECT_EQ(shorten_text(exact), exact);
  EXPECT_EQ(shorten_text(std::string(250, 'a')), std::string(200, 'a') + "…");
  // Each "é" takes two bytes in UTF-8, so 201 of them are 402 bytes. A cut counted in bytes would
  // keep about 100 and could split a character; counting scalar values keeps 200.
  std::string wide;
  for (int i = 0; i < 201; ++i) wide += "é";
  std::string cut;
  for (int i = 0; i < 200; ++i) cut += "é";
  EXPECT_EQ(shorten_text(wide), cut + "…");
  EXPECT_EQ(shorten_text(""), "");

  ApprovalRequest request;
  for (int i = 0; i < 20; ++i) request.lines.push_back("line " + std::to_string(i));
  request.preview.assign(30, std::string(300, 'p'));
  request.summary = std::string(250, 's');
  ApprovalRequest shown = prepare_request(request);
  EXPECT_EQ(shown.lines.size(), 8u);
  // Preview rows are shortened but not dropped, unlike the lines, which go from 20 to 8. The
  // dialog limits the rows itself and needs the full number for its count: 30 rows would show 12
  // and "and 18 more".
  EXPECT_EQ(shown.preview.size(), 30u);
  EXPECT_EQ(shown.preview[0], std::string(200, 'p') + "…");
  EXPECT_EQ(shown.summary, std::string(200, 's') + "…");
}

}  // namespace
}  // namespace shell::ai
