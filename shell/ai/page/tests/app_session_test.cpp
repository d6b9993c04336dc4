// The application's session over the program's real main window and the
// real AI tools: an assistant's adjustment asks first, is one undo step when
// allowed, and changes nothing when denied.

#include <future>

#include <QTest>
#include <gtest/gtest.h>

#include "photo_app/editor/window/tests/window_fixture.h"
#include "shell/ai/approval/approval_view.h"
#include "shell/ai/page/app_session.h"
#include "shell/ai/tests/support.h"
#include "shell/settings/window/ai_connect_page.h"

namespace shell::ai {
namespace {

using namespace std::chrono_literals;
using photo_app::editor::window::testing::wait_until;

// Each test gets a main window with a package of two photos open, so the adjustment acts on a real
// library and its undo list.
class AppSessionTest : public photo_app::editor::window::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    make_window();
    ids = add_photos(package(), 2);
    open(package());
  }
  void TearDown() override {
    // The session goes first, while the window it works over still stands. Clearing the page then
    // keeps its callbacks out of the next test.
    delete ai_session();
    settings::set_ai_connect_page({});
    WindowTest::TearDown();
  }
  // Sends one adjust call and clicks the named button in its dialog. The client blocks until the
  // reply comes, and the reply waits for the click, so the client runs on another thread while
  // this one keeps handling events.
  std::string adjust(testing::RawClient& client, std::uint64_t id, const char* answer) {
    auto reply = std::async(std::launch::async, [&client, id, this] {
      client.call(id, "adjust", json::make_object({{"ids", json::make_array({ids[0]})}, {"exposure", 1.0}}));
      return testing::error_text(client.reply());
    });
    EXPECT_TRUE(wait_until([&] { return ai_session()->approval_view() && ai_session()->approval_view()->isVisible(); }));
    if (auto* view = ai_session()->approval_view()) QTest::mouseClick(view->findChild<QWidget*>(answer), Qt::LeftButton);
    // Waiting here keeps the event loop turning; going straight to get() would block the thread
    // that must produce the reply.
    EXPECT_TRUE(wait_until([&] { return reply.wait_for(0ms) == std::future_status::ready; }, 10s));
    return reply.get();
  }
  shell::testing::TempHome home_;
};

TEST_F(AppSessionTest, AnAllowedAdjustmentIsOneUndoStepAndADeniedOneChangesNothing) {
  Session& session = open_application_session();
  // Opening again returns the session that already exists.
  EXPECT_EQ(&open_application_session(), &session);
  EXPECT_TRUE(settings::ai_connect_listed());
  EXPECT_EQ(ai_connect_menu_state(), std::optional<bool>(false));  // off at every start
  toggle_ai_connect();
  ASSERT_TRUE(session.is_on());
  EXPECT_EQ(ai_connect_chip_status()->on, true);

  auto client = testing::RawClient::connect(testing::paths_of_home());
  auto welcomed = std::async(std::launch::async, [&] {
    client.hello(shell::testing::read_file(testing::paths_of_home().secret), "Claude");
    return client.welcomed();
  });
  ASSERT_TRUE(wait_until([&] { return welcomed.wait_for(0ms) == std::future_status::ready; }));
  ASSERT_TRUE(welcomed.get());

  // Counted before the first call, so the checks measure only what the adjustments add: one step
  // after the allowed one, and still one after the denied one.
  const std::size_t steps = lib().undo.size();
  // A search limited to position 0 tests that the reply starts with "ok: ".
  EXPECT_EQ(adjust(client, 1, "ai-allow-once").rfind("ok: ", 0), 0u);
  EXPECT_EQ(lib().undo.size(), steps + 1);
  EXPECT_EQ(adjust(client, 2, "ai-deny"), "denied: The user did not allow this.");
  EXPECT_EQ(lib().undo.size(), steps + 1);

  ai_connect_quit_hook();
  EXPECT_FALSE(ai_connect_is_on());
}

}  // namespace
}  // namespace shell::ai
