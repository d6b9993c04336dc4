/*
 * Joins the AI session to the photo application. The host turns an outcome of the tool host into
 * what a session takes: a finished output, an error, or a question for the user with the change
 * held back in a closure. open_application_session creates and registers the session, while the
 * functions for the chip, the observer and the menu look it up and give an empty answer when there
 * is none.
 */
#include "shell/ai/page/app_session.h"

#include <QCoreApplication>

#include "photo_app/ai/tool_host.h"
#include "photo_app/editor/window/main_window.h"
#include "shell/ai/page/page.h"

namespace shell::ai {
namespace {

// The AI tools as the session asks for them: a pending change is shown to
// the user first, and its window step answers through the session's sender.
class ApplicationHost : public SessionHost {
 public:
  explicit ApplicationHost(std::shared_ptr<photo_app::ai::ToolHost> tools) : tools_(std::move(tools)) {}

  std::span<const ToolSpec> tools() const override { return tools_->tools(); }
  bool is_busy() const override { return tools_->is_busy(); }
  QWidget* approval_parent() const override { return photo_app::editor::window::main_window(); }

  CallAnswer call(const std::string& tool, const json::Value& args) override {
    photo_app::ai::ToolCallOutcome outcome = tools_->call({tool, args});
    if (auto* output = std::get_if<photo_app::ai::ToolOutput>(&outcome)) return std::move(*output);
    if (auto* failed = std::get_if<photo_app::ai::ToolError>(&outcome)) return std::move(*failed);
    // An output or an error has already returned, so a pending change is what remains; std::get
    // would throw on anything else.
    auto& change = std::get<photo_app::ai::PendingChange>(outcome);
    ApprovalRequest request{std::move(change.preview.summary), std::move(change.preview.items),
                            std::move(change.preview.label), std::move(change.preview.library), change.preview.mark};
    // The step does not run here: it moves into the closure and runs when that is called with a
    // sender for the result.
    return AskFirst{std::move(request), [step = std::move(change.step)](Sender<photo_app::ai::ToolResult> result) mutable {
                      step.run(photo_app::ai::ResultSlot(std::move(result)));
                    }};
  }

 private:
  std::shared_ptr<photo_app::ai::ToolHost> tools_;
};

}  // namespace

Session& open_application_session() {
  if (Session* session = ai_session()) return *session;
  auto* session = new Session(std::make_shared<ApplicationHost>(photo_app::ai::make_tool_host()), {},
                              QCoreApplication::instance());
  // Registered before the page goes in, so code run by the installation can already find the
  // session.
  set_ai_session(session);
  install_ai_connect_page(*session);
  return *session;
}

std::optional<photo_app::editor::window::AiConnectStatus> ai_connect_chip_status() {
  Session* session = ai_session();
  if (!session) return std::nullopt;
  photo_app::editor::window::AiConnectStatus status;
  status.on = session->is_on();
  for (const ConnectedClient& client : session->clients()) status.clients.push_back(client.name);
  status.call_pending = session->activity().has_value();
  return status;
}

QMetaObject::Connection observe_ai_session(QObject* context, std::function<void()> changed) {
  Session* session = ai_session();
  // An empty connection stays empty: a session opened later does not pick up this callback, so the
  // caller has to observe again.
  if (!session) return {};
  return QObject::connect(session, &Session::changed, context, [changed = std::move(changed)] { changed(); });
}

void toggle_ai_connect() { update_ai_session(!ai_connect_is_on()); }

std::optional<bool> ai_connect_menu_state() {
  if (!ai_session_exists()) return std::nullopt;
  return ai_connect_is_on();
}

}  // namespace shell::ai
