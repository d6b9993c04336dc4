// A test program that runs the real AI Connect session in a small window:
// with "--mcp" it is the bridge; without arguments it is an application
// that turns AI Connect on at once (only this test program does), runs
// scripted tools and answers every approval dialog by clicking the button
// named in LF_TEST_APPROVE ("ai-allow-once", "ai-allow-session", "ai-deny",
// or "none" to let it expire after LF_TEST_APPROVAL_TIMEOUT_MS).
//
// Reading tools answer at once; tag_photos, adjust and export_photos ask
// first and, when allowed, append "<tool> <args>" to $HOME/changes.log.
// Every dialog shown appends its tool and buttons to $HOME/dialogs.log; the
// time from a call reaching the session to its dialog on screen goes to
// $HOME/timings.log.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "shell/ai/approval/approval_view.h"
#include "shell/ai/bridge.h"
#include "shell/ai/messages.h"
#include "shell/ai/session/session.h"
#include "shell/app_info.h"
#include "shell/entry.h"
#include "shell/tests/support.h"

namespace {

using namespace shell::ai;
using photo_app::ai::ToolOutput;
using photo_app::ai::ToolResult;
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds setting(const char* name, std::chrono::milliseconds fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::chrono::milliseconds(std::atoll(text)) : fallback;
}

std::string home() {
  const char* h = std::getenv("HOME");
  return h != nullptr ? h : "/tmp";
}

void append(const char* file, const std::string& line) { std::ofstream(home() + "/" + file, std::ios::app) << line << "\n"; }

class ScriptedTools : public SessionHost {
 public:
  explicit ScriptedTools(QWidget* window) : window_(window) {}
  std::span<const ToolSpec> tools() const override { return photo_app::ai::tool_catalogue(); }
  bool is_busy() const override { return false; }
  QWidget* approval_parent() const override { return window_; }
  CallAnswer call(const std::string& tool, const json::Value& args) override {
    asked_at = Clock::now();
    const std::string text = compact_json(args);
    if (tool != "tag_photos" && tool != "adjust" && tool != "export_photos")
      return ToolOutput{"read " + tool, json::make_object({{"tool", tool}, {"args", args}}), std::nullopt};
    ApprovalRequest request{{"Exposure +1"}, {}, "Change " + tool, std::string("Trip"), tool != "export_photos"};
    return AskFirst{std::move(request), [tool, text](shell::Sender<ToolResult> result) {
                      append("changes.log", tool + " " + text);
                      (void)result.send(ToolOutput{"changed by " + tool, std::nullopt, std::nullopt});
                    }};
  }
  Clock::time_point asked_at;

 private:
  QWidget* window_;
};

// Hears every approval dialog as it is shown.
class ShownDialogs : public QObject {
 public:
  explicit ShownDialogs(std::function<void(approval::ApprovalView*)> shown) : shown_(std::move(shown)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* view = qobject_cast<approval::ApprovalView*>(watched)) shown_(view);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(approval::ApprovalView*)> shown_;
};

int run_application(int argc, char** argv) {
  shell::set_app(shell::testing::test_app());
  QApplication app(argc, argv);
  QWidget window;
  window.setObjectName("main-window");
  window.resize(800, 600);
  window.show();
  auto tools = std::make_shared<ScriptedTools>(&window);
  SessionOptions options;
  options.approval_timeout = setting("LF_TEST_APPROVAL_TIMEOUT_MS", options.approval_timeout);
  Session session(tools, options);
  const std::string approve = std::getenv("LF_TEST_APPROVE") ? std::getenv("LF_TEST_APPROVE") : "ai-allow-once";

  // Each dialog is answered once it is on screen, as a user would.
  ShownDialogs shown([&](approval::ApprovalView* view) {
    const auto waited = std::chrono::duration<double, std::milli>(Clock::now() - tools->asked_at).count();
    append("timings.log", "dialog " + std::to_string(waited));
    std::string buttons;
    for (const char* id : {"ai-deny", "ai-allow-session", "ai-allow-once"})
      if (view->findChild<QWidget*>(id)) buttons += std::string(" ") + id;
    append("dialogs.log", session.activity().value_or("?") + buttons);
    QTimer::singleShot(0, view, [view, approve] {
      if (QWidget* button = view->findChild<QWidget*>(approve.c_str())) QTest::mouseClick(button, Qt::LeftButton);
    });
  });
  app.installEventFilter(&shown);
  session.set_ai_connect(true);
  if (!session.is_on()) return 2;
  std::ofstream(home() + "/host.pid") << ::getpid() << "\n";
  QTimer::singleShot(setting("LF_TEST_HOST_LIFETIME_MS", std::chrono::seconds(60)), &app, &QApplication::quit);
  const int status = app.exec();
  session.stop();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  shell::process_prelude();
  if (shell::is_bridge_mode(argc, argv)) {
    shell::set_app(shell::testing::test_app());
    BridgeTimings timings;
    timings.launch_poll = setting("LF_TEST_LAUNCH_POLL_MS", timings.launch_poll);
    timings.launch_wait = setting("LF_TEST_LAUNCH_WAIT_MS", timings.launch_wait);
    return run_mcp_bridge(ai_server_info(), timings);
  }
  return run_application(argc, argv);
}
