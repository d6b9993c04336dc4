/*
 * Runs the tool calls of connected AI clients one at a time on the UI thread. The listener's
 * threads put events into a channel and post a wake-up; drain_events takes them out and
 * on_bridge_event queues the calls. A call goes from start_next_call to run_call and then,
 * depending on the host's answer, to finish, to apply, or through ask and the user's decision to
 * apply. finish replies and starts the next call. Events and calls carry the number of their
 * listening period, so that those left over from an ended period are answered as off.
 */
#include "shell/ai/session/session.h"

#include <atomic>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include "shell/ai/approval/approval_view.h"
#include "shell/ai/identity.h"
#include "shell/log.h"

namespace shell::ai {
namespace {

using photo_app::ai::ToolError;
using photo_app::ai::ToolErrorCode;
using photo_app::ai::ToolOutput;
using photo_app::ai::ToolResult;
using approval::Answer;

constexpr std::string_view kTarget = "shell::ai";

ToolError error(ToolErrorCode code, std::string_view text) { return ToolError{code, std::string(text)}; }

// "rate_limited" is logged as "RateLimited".
std::string code_word(ToolErrorCode code) {
  std::string word;
  // Set at the start and after an underscore, which is itself dropped, so that the next letter is
  // raised.
  bool upper = true;
  for (char c : photo_app::ai::tool_error_code_name(code)) {
    if (c == '_') {
      upper = true;
      continue;
    }
    word += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return word;
}

// A QPointer turns null by itself when the session is destroyed, so ai_session() does not return a
// dangling pointer.
QPointer<Session>& installed() {
  static QPointer<Session> session;
  return session;
}

}  // namespace

// Cuts by characters and not by bytes, so a UTF-8 sequence is not split. With a limit of 3, "abc"
// is returned whole, while "abcd" reaches the limit at "d" and becomes "abc…"; the mark comes on
// top of the limit.
std::string shorten_text(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each lead byte (not a continuation byte) starts one scalar value.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == kMaxApprovalText) return std::string(text.substr(0, i)) + "…";
    ++count;
  }
  return std::string(text);
}

ApprovalRequest prepare_request(ApprovalRequest request) {
  request.summary = shorten_text(request.summary);
  // Surplus lines are dropped first, so only those that are kept get shortened. The number of
  // preview rows is not limited here.
  if (request.lines.size() > kMaxApprovalLines) request.lines.resize(kMaxApprovalLines);
  for (std::string& line : request.lines) line = shorten_text(line);
  for (std::string& row : request.preview) row = shorten_text(row);
  return request;
}

// Lets the listener's threads wake the UI thread; it outlives the session
// and is only read on the UI thread.
struct Session::Wake {
  Session* session = nullptr;
  // True while a wake-up is waiting in the event loop, so a burst of events posts only one.
  std::atomic<bool> posted{false};
};

// One call from the queue to its reply. It is shared by the queued steps, the waiter for the
// user's answer and the session, and finished makes sure that only the first result counts.
struct Session::CallRun {
  PendingCall call;
  const ToolSpec* spec = nullptr;
  std::optional<Receiver<ToolResult>> result;
  bool finished = false;
};

Session::Session(std::shared_ptr<SessionHost> host, SessionOptions options, QObject* parent)
    : QObject(parent), host_(std::move(host)), options_(options), wake_(std::make_shared<Wake>()) {
  wake_->session = this;
}

// Clears the back pointer first, so a wake-up still in the event loop finds no session. Calls in
// the queue and in the channels are then answered as off, without the signals that stop() would
// emit.
Session::~Session() {
  wake_->session = nullptr;
  // Another session may have been installed in the meantime, and that one has to stay.
  if (installed() == this) installed() = nullptr;
  if (auto listener = std::move(listener_)) stop_listener(*listener);
  for (PendingCall& call : queue_) answer_call(std::move(call.reply), error(ToolErrorCode::off, kOffText));
  for (EventSource& source : sources_)
    while (auto event = source.events.try_recv())
      if (auto* call = std::get_if<bridge_event::Call>(&*event))
        answer_call(std::move(call->reply), error(ToolErrorCode::off, kOffText));
}

void Session::set_ai_connect(bool on) {
  if (!on) {
    stop();
    return;
  }
  // A listener that is set means AI Connect is on, so turning it on twice changes nothing. After a
  // failed start it is still empty and the next attempt tries again.
  if (listener_) return;
  std::vector<std::string> names;
  for (const ToolSpec& tool : host_->tools()) names.emplace_back(tool.name);
  auto started = start_listener(ai_server_info(), std::move(names), options_.limits);
  if (!started) {
    log::warn(kTarget, "AI Connect could not start: " + started.error().message);
    start_failed_ = true;
    emit changed();
    return;
  }
  listener_ = std::move(started->shared);
  ++period_;
  start_failed_ = false;
  // Runs on whichever thread changes the channel, so it touches only the shared Wake and leaves
  // the rest to the UI thread.
  started->events.set_on_change([wake = wake_] {
    if (wake->posted.exchange(true)) return;
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [wake] {
        // Cleared before draining: an event that arrives during the drain then posts a new wake-up
        // instead of being left in the channel.
        wake->posted = false;
        if (wake->session) wake->session->drain_events();
      }, Qt::QueuedConnection);
  });
  sources_.push_back({std::move(started->events), period_});
  log::info(kTarget, "AI Connect: on");
  emit changed();
  // Takes whatever came in before the callback was set.
  drain_events();
}

void Session::stop() {
  if (auto listener = std::move(listener_)) {
    stop_listener(*listener);
    log::info(kTarget, "AI Connect: off");
  }
  // Emptied here because on_bridge_event ignores the Disconnected events of an ended period.
  clients_.clear();
  // The permission ends with the listening period, so turning AI Connect on again starts with
  // asking.
  allowed_for_session_ = false;
  // Calls sent before the listener stopped are answered now, in order.
  drain_events();
  while (!queue_.empty()) {
    PendingCall call = std::move(queue_.front());
    queue_.pop_front();
    answer_call(std::move(call.reply), error(ToolErrorCode::off, kOffText));
  }
  if (pending_answer_) {
    pending_answer_->try_send(Answer::deny);
    if (pending_view_) pending_view_->done(QDialog::Rejected);
  }
  emit changed();
}

approval::ApprovalView* Session::approval_view() const { return pending_view_.data(); }

void Session::ask_every_time() {
  allowed_for_session_ = false;
  emit changed();
}

void Session::set_page_notice(std::optional<std::string> notice) {
  page_notice_ = std::move(notice);
  emit changed();
}

void Session::drain_events() {
  for (std::size_t i = 0; i < sources_.size();) {
    // Events are moved out, and a closed source is removed, before any of them is handled.
    // Handling emits changed(), and a slot that changed sources_ would otherwise disturb the entry
    // in use.
    std::vector<std::pair<BridgeEvent, std::uint64_t>> events;
    while (auto event = sources_[i].events.try_recv()) events.emplace_back(std::move(*event), sources_[i].period);
    const bool closed = sources_[i].events.closed();
    if (closed) sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
    for (auto& [event, period] : events) on_bridge_event(std::move(event), period);
  }
}

void Session::on_bridge_event(BridgeEvent event, std::uint64_t period) {
  // Only calls need a reply, so other events of an ended period are dropped.
  if (!period_alive(period)) {
    // Sent before AI Connect was turned off: nobody waits for it but the call.
    if (auto* call = std::get_if<bridge_event::Call>(&event))
      answer_call(std::move(call->reply), error(ToolErrorCode::off, kOffText));
    return;
  }
  if (auto* connected = std::get_if<bridge_event::Connected>(&event)) {
    log::info(kTarget, "AI Connect: " + connected->client + " connected");
    clients_.push_back({connected->connection, std::move(connected->client)});
  } else if (auto* gone = std::get_if<bridge_event::Disconnected>(&event)) {
    std::erase_if(clients_, [&](const ConnectedClient& c) { return c.connection == gone->connection; });
  } else if (auto* refused = std::get_if<bridge_event::Refused>(&event)) {
    log::warn(kTarget, "AI Connect refused a connection: " + refused->message);
  } else if (auto* call = std::get_if<bridge_event::Call>(&event)) {
    queue_.push_back({std::move(call->tool), std::move(call->args), std::move(call->client), std::move(call->reply),
                      period});
    start_next_call();
  }
  emit changed();
}

void Session::start_next_call() {
  if (call_running_ || queue_.empty()) return;
  auto run = std::make_shared<CallRun>();
  run->call = std::move(queue_.front());
  queue_.pop_front();
  call_running_ = true;
  running_ = run;
  // Started on a later turn of the event loop. finish calls this method, so running the call
  // directly would nest one call inside another for as long as the queue lasts.
  QMetaObject::invokeMethod(this, [this, run] { run_call(run); }, Qt::QueuedConnection);
}

void Session::run_call(std::shared_ptr<CallRun> run) {
  for (const ToolSpec& tool : host_->tools())
    if (tool.name == run->call.tool) run->spec = &tool;
  if (!run->spec) return finish(run, error(ToolErrorCode::unknown_tool, kUnknownToolText));
  const bool changes = run->spec->kind != ToolKind::reads;
  // Tools that only read are let through while the host is busy.
  if (changes && host_->is_busy()) return finish(run, error(ToolErrorCode::busy, kBusyText));
  // Stays set until finish, so also while the user is being asked.
  activity_ = std::string(run->spec->title);
  emit changed();
  CallAnswer answer = host_->call(run->call.tool, run->call.args);
  if (auto* output = std::get_if<ToolOutput>(&answer)) return finish(run, std::move(*output));
  if (auto* failed = std::get_if<ToolError>(&answer)) return finish(run, std::move(*failed));
  if (auto* now = std::get_if<ApplyNow>(&answer)) return apply(run, std::move(now->apply));
  ask(run, std::move(std::get<AskFirst>(answer)));
}

void Session::ask(std::shared_ptr<CallRun> run, AskFirst ask) {
  // A call of a listening period that has ended asks nobody.
  if (!period_alive(run->call.period)) return finish(run, error(ToolErrorCode::off, kOffText));
  const bool changes_library = run->spec->kind == ToolKind::changes_library;
  // The permission for the session covers library changes only; other kinds of tools that need
  // approval ask each time.
  if (changes_library && allowed_for_session_) return apply(run, std::move(ask.apply));
  QWidget* parent = host_->approval_parent();
  if (!parent) return finish(run, error(ToolErrorCode::busy, kNoWindowText));

  ApprovalRequest request = prepare_request(std::move(ask.request));
  approval::ApprovalContent content{std::move(request.lines), std::move(request.preview), std::move(request.summary),
                                    std::move(request.document), request.undoable, run->call.client,
                                    static_cast<std::uint8_t>(run->spec->kind)};
  auto cell = std::make_shared<approval::AnswerCell>();
  // The waiter may be called after the session is gone, so it holds a guarded pointer. It also
  // keeps the run and the apply step until there is an answer.
  QPointer<Session> self(this);
  cell->set_waiter([self, run, step = std::move(ask.apply)](Answer answer) mutable {
    if (!self) return;
    self->answered(run, static_cast<int>(answer));
    if (answer == Answer::allow_once || answer == Answer::allow_session) self->apply(run, std::move(step));
  });
  auto* view = new approval::ApprovalView(parent, std::move(content), cell);
  // Kept so that stop() can deny the open question.
  pending_answer_ = cell;
  pending_view_ = view;
  auto* expiry = new QTimer(this);
  expiry->setSingleShot(true);
  connect(expiry, &QTimer::timeout, this, [cell, view = QPointer(view)] {
    // Closes the dialog only if the cell accepted the expiry.
    if (cell->try_send(Answer::expire) && view) view->done(QDialog::Rejected);
  });
  expiry->start(options_.approval_timeout);
  expiry_ = expiry;
  view->open();
}

// Clears the state of the open question before anything else happens. Deny and expire finish the
// call here; after either kind of permission the waiter goes on to apply.
void Session::answered(std::shared_ptr<CallRun> run, int code) {
  if (expiry_) expiry_->deleteLater();
  expiry_ = nullptr;
  pending_answer_.reset();
  pending_view_ = nullptr;
  switch (static_cast<Answer>(code)) {
    case Answer::allow_once:
      break;
    case Answer::allow_session:
      allowed_for_session_ = run->spec->kind == ToolKind::changes_library;
      emit changed();
      break;
    case Answer::deny:
      return finish(run, error(ToolErrorCode::denied, kDeniedText));
    case Answer::expire:
      return finish(run, error(ToolErrorCode::expired, kExpiredText));
  }
}

void Session::apply(std::shared_ptr<CallRun> run, ApplyStep step) {
  if (run->finished) return;
  if (!period_alive(run->call.period)) return finish(run, error(ToolErrorCode::off, kOffText));
  // Asked again because the host may have become busy while the dialog was open.
  if (run->spec->kind != ToolKind::reads && host_->is_busy())
    return finish(run, error(ToolErrorCode::busy, kBusyText));
  Channel<ToolResult> channel = make_channel<ToolResult>(1);
  // The step answers on the UI thread, perhaps long after it returned; its
  // result is taken on a later turn of the event loop.
  std::weak_ptr<CallRun> weak = run;
  QPointer<Session> self(this);
  channel.receiver.set_on_change([weak, self] {
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [weak, self] {
        auto run = weak.lock();
        // Several changes can each post this check, so a later one may find the run finished and
        // its receiver gone.
        if (!run || run->finished || !run->result) return;
        std::optional<ToolResult> result = run->result->try_recv();
        // An open channel without a result means the step is still working. A closed one without a
        // result means it gave up, which is answered as cancelled.
        if (!result && !run->result->closed()) return;
        ToolResult answer = result ? std::move(*result) : ToolResult(error(ToolErrorCode::cancelled, kCancelledText));
        // The run can outlive the session, and the client still gets its answer then.
        if (self) self->finish(run, std::move(answer));
        else answer_call(std::move(run->call.reply), std::move(answer));
      }, Qt::QueuedConnection);
  });
  // Callback and receiver are in place before the step starts, so a result sent from within the
  // step is not lost.
  run->result = std::move(channel.receiver);
  if (step) step(std::move(channel.sender));
  else channel.sender.release();
}

void Session::finish(std::shared_ptr<CallRun> run, ToolResult result) {
  if (run->finished) return;
  run->finished = true;
  run->result.reset();
  if (const auto* failed = std::get_if<ToolError>(&result))
    log::info(kTarget, "AI Connect: " + run->call.client + " asked for " + run->call.tool + ": " + code_word(failed->code));
  else
    log::info(kTarget, "AI Connect: " + run->call.client + " ran " + run->call.tool);
  answer_call(std::move(run->call.reply), std::move(result));
  if (running_ == run) running_.reset();
  // Cleared before changed() is emitted, so a slot that leads to start_next_call can already start
  // the next call; the request below then finds one running and does nothing.
  call_running_ = false;
  activity_.reset();
  emit changed();
  start_next_call();
}

void set_ai_session(Session* session) { installed() = session; }
Session* ai_session() { return installed().data(); }
bool ai_session_exists() { return ai_session() != nullptr; }
bool ai_connect_is_on() { return ai_session() && ai_session()->is_on(); }

void update_ai_session(bool on) {
  if (Session* session = ai_session()) session->set_ai_connect(on);
}

// Stops the session without destroying it, so that waiting calls get their reply while the
// application quits.
void ai_connect_quit_hook() {
  if (Session* session = ai_session()) session->stop();
}

}  // namespace shell::ai
