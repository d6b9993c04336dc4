// The AI Connect page drawn from a session under a temporary home, with the
// clock, the install place and the clipboard lent by the test.

#include <fstream>
#include <future>

#include <QTest>
#include <gtest/gtest.h>

#include "shell/ai/page/page.h"
#include "shell/ai/tests/support.h"
#include "shell/settings/window/ai_connect_page.h"
#include "shell/tests/support.h"
#include "ui/components/wrapped_text.h"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives the session a tool list but no window to ask in; its calls answer at once with an empty
// text.
class EmptyHost : public SessionHost {
 public:
  std::span<const ToolSpec> tools() const override { return photo_app::ai::tool_catalogue(); }
  bool is_busy() const override { return false; }
  QWidget* approval_parent() const override { return nullptr; }
  CallAnswer call(const std::string&, const json::Value&) override {
    return photo_app::ai::ToolOutput{"", std::nullopt, std::nullopt};
  }
};

class PageTest : public ::testing::Test {
 protected:
  PageTest() {
    ::unsetenv("CODEX_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // The lambdas read the fixture's fields when called, so a test can move the clock or change
    // the install place after construction.
    environment_.now = [this] { return now_; };
    environment_.location_problem = [this] { return problem_; };
    environment_.dirs = [] { return assistant_config_dirs(); };
    environment_.command = [this] { return ServerCommand{"orvek-photo", home_.root() / "lumenfold"}; };
    environment_.copy_text = [this](const std::string& text) { copied_ = text; };
  }

  // Draws the page into a window and keeps it until the next drawing.
  QWidget* draw() {
    // Replacing the window deletes the widgets of the previous drawing, so a pointer found earlier
    // must not be used after another draw, has, state or click.
    page_ = std::make_unique<QWidget>();
    for (QWidget* section : render_ai_connect_page(session_, environment_)) section->setParent(page_.get());
    return page_.get();
  }
  bool has(const char* id) { return draw()->findChild<QWidget*>(id) != nullptr; }
  std::string state() {
    auto* row = draw()->findChild<QWidget*>("ai-connect-state");
    auto* line = row ? row->findChild<ui::components::WrappedTextWidget*>() : nullptr;
    return line ? line->text().toStdString() : "(none)";
  }
  // Draws first, so the click lands on a button that matches the present state. A failed assertion
  // here leaves this helper, not the test that called it.
  void click(const char* id) {
    auto* widget = draw()->findChild<QWidget*>(id);
    ASSERT_NE(widget, nullptr) << id;
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  // The order of the fields matters: the guard exists before the constructor clears the variables,
  // and the temporary home before the session that uses it. Destruction runs backwards, so the
  // page goes first and the session goes before its home.
  shell::testing::EnvironmentGuard env_{"CODEX_HOME", "XDG_CONFIG_HOME"};
  shell::testing::TempHome home_;
  Session session_{std::make_shared<EmptyHost>()};
  PageEnvironment environment_;
  std::chrono::steady_clock::time_point now_{};
  bool problem_ = false;
  std::string copied_;
  std::unique_ptr<QWidget> page_;
};

TEST_F(PageTest, TheSwitchAndTheStateLine) {
  EXPECT_EQ(state(), "Off");
  click("ai-connect-session");
  EXPECT_TRUE(session_.is_on());
  EXPECT_EQ(state(), "Waiting for an assistant");
  click("ai-connect-session");
  EXPECT_FALSE(session_.is_on());

  // A failed start shows until a start succeeds.
  fs::create_directories(home_.data_dir() / "ai/ai.sock");  // a folder where the socket goes
  // The socket cannot be created where a folder stands, so the start fails and the session stays
  // off.
  session_.set_ai_connect(true);
  EXPECT_EQ(state(), "AI Connect could not start. Try again, or restart Orvek Lumenfold.");
  fs::remove_all(home_.data_dir() / "ai/ai.sock");
  session_.set_ai_connect(true);
  EXPECT_EQ(state(), "Waiting for an assistant");
}

TEST_F(PageTest, ConnectedAssistantsAreNamedOnceInTheOrderTheyCame) {
  session_.set_ai_connect(true);
  const std::string secret = shell::testing::read_file(testing::paths_of_home().secret);
  std::vector<testing::RawClient> clients;
  for (const char* name : {"Claude", "Codex", "Claude"}) {
    clients.push_back(testing::RawClient::connect(testing::paths_of_home()));
    // The thread holds a reference into the vector, which the next push_back may move. That is
    // sound because the greeting is awaited before the loop goes on.
    auto welcomed = std::async(std::launch::async, [&c = clients.back(), &secret, name] {
      c.hello(secret, name);
      return c.welcomed();
    });
    // The session answers on this thread, so the wait must keep handling events while the client
    // greets it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return welcomed.wait_for(0ms) == std::future_status::ready; }, 5000));
    ASSERT_TRUE(welcomed.get());
  }
  // There are three connections but two names, so the line below shows that repeats are dropped
  // from the text and not from the client list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return session_.clients().size() == 3; }, 5000));
  EXPECT_EQ(state(), "Connected: Claude, Codex");
}

TEST_F(PageTest, AssistantRowsFollowTheirStateAndTheInstallPlace) {
  // This drawing also fills the cache at time 0, with Codex not found.
  EXPECT_FALSE(has("ai-setup-claude-true"));  // neither assistant is on this computer
  fs::create_directories(home_.root() / ".codex");
  now_ += 1s;
  EXPECT_FALSE(has("ai-setup-codex-true"));  // the cache holds for three seconds
  // The clock is now at 4 s and the cache dates from 0 s, past its three seconds, so the new
  // folder is noticed.
  now_ += 3s;
  EXPECT_TRUE(has("ai-setup-codex-true"));
  EXPECT_FALSE(has("ai-setup-codex-false"));

  click("ai-setup-codex-true");
  EXPECT_EQ(session_.page_notice(), std::optional<std::string>("Done. Restart Codex to finish."));
  // The clock has not moved since the last check, so this passes only because the action dropped
  // the cache.
  EXPECT_TRUE(has("ai-setup-codex-false"));  // read again at once after the action
  EXPECT_FALSE(has("ai-setup-codex-true"));
  EXPECT_TRUE(has("ai-page-notice"));

  // From a temporary place no Set Up or Update is offered; Remove still is.
  problem_ = true;
  EXPECT_TRUE(has("ai-temporary-place"));
  EXPECT_TRUE(has("ai-setup-codex-false"));
  fs::create_directories(home_.root() / ".config/Claude");
  // Without this the stopped clock would keep the old status, where Claude Desktop is not found,
  // and the missing button would prove nothing about the temporary place.
  session_.assistant_cache().reset();
  EXPECT_FALSE(has("ai-setup-claude-true"));
  // Removing writes no executable path, so it succeeds even from a temporary place.
  click("ai-setup-codex-false");
  EXPECT_EQ(session_.page_notice(), std::optional<std::string>("Removed. Restart Codex to finish."));
}

TEST_F(PageTest, CopySettingsAndNoPermissionLineWithoutAPermission) {
  session_.set_ai_connect(true);
  EXPECT_FALSE(has("ai-ask-again"));
  click("ai-copy-settings");
  EXPECT_EQ(session_.page_notice(), std::optional<std::string>("Copied"));
  EXPECT_NE(copied_.find("claude mcp add orvek-photo -- "), std::string::npos);
}

TEST_F(PageTest, ThePageIsListedWhileItsSessionLives) {
  auto session = std::make_unique<Session>(std::make_shared<EmptyHost>());
  install_ai_connect_page(*session, environment_);
  EXPECT_TRUE(settings::ai_connect_listed());
  int changes = 0;
  // The subscription must be kept in a variable; a dropped one would end the watching before the
  // change comes.
  Subscription watching = settings::ai_connect_page().observe([&] { ++changes; });
  session->ask_every_time();
  EXPECT_EQ(changes, 1);
  // The page's callbacks stay registered, but their guarded pointer is now null, which takes the
  // page off the list.
  session.reset();
  EXPECT_FALSE(settings::ai_connect_listed());
  // Clears the callbacks so that later tests start without a page.
  settings::set_ai_connect_page({});
}

}  // namespace
}  // namespace shell::ai
