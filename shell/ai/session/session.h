#pragma once
// The application's one AI Connect session, on the UI thread. It owns the
// switch (off at every start; only the user turns it on), the running
// listener, the connected assistants, the calls waiting their turn, the
// approval being shown and the Settings page's own state. Calls run one at a
// time in order of arrival; each ends with exactly one answer. Observers hear
// changed() after every change they draw.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "shell/ai/listener.h"
#include "shell/ai/session/assistant_status.h"
#include "shell/ai/session/session_host.h"

class QTimer;

namespace shell::ai {

namespace approval {
class AnswerCell;
class ApprovalView;
}  // namespace approval

// The reply texts the assistant reads.
inline constexpr std::string_view kOffText = "AI Connect was turned off in the app. Ask the user to turn it on again.";
inline constexpr std::string_view kUnknownToolText = "There is no tool of that name.";
inline constexpr std::string_view kBusyText =
    "The app is waiting for the user in another window. Ask them to finish or close it, then try again.";
inline constexpr std::string_view kNoWindowText = "The app has no window open to ask the user in.";
inline constexpr std::string_view kDeniedText = "The user did not allow this.";
inline constexpr std::string_view kExpiredText = "Nobody answered in the app in time, so nothing was changed.";
inline constexpr std::string_view kCancelledText = "The user closed it without finishing.";

inline constexpr std::size_t kMaxApprovalLines = 8;
inline constexpr std::size_t kMaxApprovalText = 200;

// At most 200 Unicode scalar values; a longer text is cut there and "…" added.
std::string shorten_text(std::string_view text);
// The request as the dialog shows it: the summary and every row shortened,
// at most eight lines.
ApprovalRequest prepare_request(ApprovalRequest request);

struct SessionOptions {
  std::chrono::milliseconds approval_timeout{120'000};
  ListenerLimits limits;
};

struct ConnectedClient {
  std::uint64_t connection = 0;
  std::string name;
};

class Session : public QObject {
  Q_OBJECT

 public:
  explicit Session(std::shared_ptr<SessionHost> host, SessionOptions options = {}, QObject* parent = nullptr);
  ~Session() override;

  // Off stops; on starts unless already on (then nothing, not even changed()).
  void set_ai_connect(bool on);
  void stop();

  bool is_on() const { return static_cast<bool>(listener_); }
  bool start_failed() const { return start_failed_; }
  bool allowed_for_session() const { return allowed_for_session_; }
  bool call_running() const { return call_running_; }
  // The title of the tool whose call runs.
  const std::optional<std::string>& activity() const { return activity_; }
  const std::vector<ConnectedClient>& clients() const { return clients_; }
  std::size_t queued_calls() const { return queue_.size(); }
  // The dialog asking the user, while one is shown.
  approval::ApprovalView* approval_view() const;
  const SessionHost& host() const { return *host_; }

  // "Ask Every Time": changes ask again.
  void ask_every_time();

  // The Settings page's own state, kept here so every drawing shares it.
  const std::optional<std::string>& page_notice() const { return page_notice_; }
  void set_page_notice(std::optional<std::string> notice);
  // The page's cache of assistant states and when it was worked out; set-up
  // actions drop it.
  struct AssistantCache {
    std::chrono::steady_clock::time_point checked_at;
    std::vector<AssistantStatus> statuses;
  };
  std::optional<AssistantCache>& assistant_cache() { return assistant_cache_; }
  // Tells the observers that the page's state changed.
  void notify() { emit changed(); }

 signals:
  void changed();

 private:
  struct PendingCall {
    std::string tool;
    json::Value args;
    std::string client;
    ReplySlot reply;
    std::uint64_t period = 0;  // the listening period it arrived in
  };
  struct CallRun;
  struct Wake;

  void drain_events();
  void on_bridge_event(BridgeEvent event, std::uint64_t period);
  void start_next_call();
  void run_call(std::shared_ptr<CallRun> run);
  void ask(std::shared_ptr<CallRun> run, AskFirst ask);
  void answered(std::shared_ptr<CallRun> run, int code);
  void apply(std::shared_ptr<CallRun> run, ApplyStep step);
  void finish(std::shared_ptr<CallRun> run, photo_app::ai::ToolResult result);
  bool period_alive(std::uint64_t period) const { return listener_ && period == period_; }

  std::shared_ptr<SessionHost> host_;
  SessionOptions options_;
  std::shared_ptr<ListenerShared> listener_;
  std::uint64_t period_ = 0;
  struct EventSource {
    Receiver<BridgeEvent> events;
    std::uint64_t period = 0;
  };
  std::vector<EventSource> sources_;  // the running listener's, and stopped ones still draining
  std::shared_ptr<Wake> wake_;
  std::vector<ConnectedClient> clients_;
  std::deque<PendingCall> queue_;
  std::shared_ptr<CallRun> running_;  // the call that runs, until it is answered
  std::optional<std::string> activity_;
  bool allowed_for_session_ = false;
  bool call_running_ = false;
  bool start_failed_ = false;
  // The approval shown: its answer cell and dialog.
  std::shared_ptr<approval::AnswerCell> pending_answer_;
  QPointer<approval::ApprovalView> pending_view_;
  QPointer<QTimer> expiry_;
  std::optional<std::string> page_notice_;
  std::optional<AssistantCache> assistant_cache_;
};

// The application's session, set once when the main window opens.
void set_ai_session(Session* session);
Session* ai_session();
bool ai_session_exists();
bool ai_connect_is_on();
// The menu's and the page's switch; nothing without a session.
void update_ai_session(bool on);
// Run when the application quits: AI Connect off, its files removed.
void ai_connect_quit_hook();

}  // namespace shell::ai
