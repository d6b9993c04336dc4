/*
 * Draws the AI Connect page from the session and turns clicks into calls on that session. Each
 * drawing builds new widgets from the switch, the clients, the stored notice and the cached
 * assistant statuses, so a handler changes the session and leaves the widgets alone. Handlers hold
 * a guarded pointer to the session and copies of what else they need, because a click comes long
 * after the drawing has returned. The Settings window reaches the drawing through callbacks, which
 * answer with nothing once the session is gone, and the session's changed signal tells it when to
 * draw again.
 */
#include "shell/ai/page/page.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "shell/ai/approval/texts.h"
#include "shell/app_info.h"
#include "shell/log.h"
#include "shell/placeholders.h"
#include "shell/settings/install_location.h"
#include "shell/settings/window/ai_connect_page.h"
#include "shell/settings/window/look.h"
#include "shell/settings/window/rows.h"
#include "ui/components/button.h"
#include "ui/components/switch.h"

namespace shell::ai {
namespace {

namespace button = ui::components::button;
namespace toggle = ui::components::toggle;
using settings::colors;
using settings::text_block;

// Texts that name the application go through here; ai_text alone would leave the placeholder
// visible on the page.
std::string app_text(AiText id) {
  return fill_placeholders(ai_text(id), {{"app", app_info().display_name}});
}

// A value other than Codex is shown as Claude Desktop, so a new assistant needs its own branch
// here.
std::string_view display_name(Assistant assistant) {
  return ai_text(assistant == Assistant::Codex ? AiText::Codex : AiText::ClaudeDesktop);
}

std::string state_text(AssistantState state) {
  switch (state) {
    case AssistantState::NotFound: return std::string(ai_text(AiText::NotFound));
    case AssistantState::NotSetUp: return std::string(ai_text(AiText::NotSetUp));
    case AssistantState::SetUp: return std::string(ai_text(AiText::IsSetUp));
    case AssistantState::OtherFolder: return app_text(AiText::OtherFolder);
    case AssistantState::Unreadable: return std::string(ai_text(AiText::Unreadable));
  }
  // Reached just for a value outside the named states, which gives an empty line.
  return {};
}

// A padded line of text inside a card.
QWidget* notice_box(const std::string& text, ui::components::Hsla color) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(16, 12, 16, 12);
  QWidget* block = text_block(text, {12, 17, 400}, color);
  column->addWidget(block);
  box->setAccessibleName(QString::fromStdString(text));
  return box;
}

// The button hands its widget to the click handler, and the wrapper drops it, so actions take no
// arguments. The action is moved into the handler and lives as long as that does.
QWidget* page_button(std::string id, AiText label, button::ButtonVariant variant, std::function<void()> action) {
  return button::into_widget(button::Button::make(std::move(id), std::string(ai_text(label)))
                                 .variant(variant)
                                 .on_click([action = std::move(action)](QWidget&) { action(); }));
}

}  // namespace

PageEnvironment system_page_environment() {
  // These are functions and not stored values, so the clock, the install place, the folders and
  // the executable are asked for again at each use.
  return {[] { return std::chrono::steady_clock::now(); }, [] { return settings::install_location_problem(); },
          [] { return assistant_config_dirs(); }, [] { return ai_server_command(); },
          [](const std::string& text) {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
          }};
}

// Being off is checked first, since a failed start leaves the session off and needs its own text.
// Clients are looked at only while the session is on.
std::string ai_connect_state_text(const Session& session) {
  if (!session.is_on()) return session.start_failed() ? app_text(AiText::CouldNotStart) : std::string(ai_text(AiText::StateOff));
  if (session.clients().empty()) return std::string(ai_text(AiText::StateWaiting));
  std::string names;
  // Views into the client names, used only within the loop. Clients named Claude, Codex and Claude
  // give "Claude, Codex": the third is found here and skipped.
  std::vector<std::string_view> seen;
  for (const ConnectedClient& client : session.clients()) {
    if (std::find(seen.begin(), seen.end(), client.name) != seen.end()) continue;
    seen.push_back(client.name);
    names += (names.empty() ? "" : ", ") + client.name;
  }
  return fill_placeholders(ai_text(AiText::StateConnected), {{"clients", names}});
}

std::vector<AssistantStatus> current_assistant_statuses(Session& session, const PageEnvironment& environment) {
  const auto now = environment.now();
  auto& cache = session.assistant_cache();
  // The comparison is strict: statuses checked at 0 s are still used at 2.9 s and worked out again
  // at 3 s.
  if (cache && now - cache->checked_at < kAssistantCacheTime) return cache->statuses;
  std::vector<AssistantStatus> statuses;
  const auto dirs = environment.dirs();
  const auto command = environment.command();
  // Without a home folder or an executable path the list stays empty, and that empty list is
  // cached like any other result.
  if (dirs && command)
    for (Assistant assistant : {Assistant::ClaudeDesktop, Assistant::Codex})
      statuses.push_back(assistant_status(assistant, *dirs, *command));
  cache = Session::AssistantCache{now, statuses};
  return statuses;
}

void set_up_from_page(Session& session, Assistant assistant, bool install, const PageEnvironment& environment) {
  const std::string name(display_name(assistant));
  std::string notice;
  // Only installing depends on the place, because it writes the executable's path into the
  // settings. It is checked at the click as well as at the drawing, since the page may have been
  // drawn earlier.
  if (install && environment.location_problem()) {
    notice = app_text(AiText::TemporaryPlace);
  } else {
    const auto dirs = environment.dirs();
    const auto command = environment.command();
    // A missing folder or command becomes an ordinary failure, so it takes the same log and notice
    // path as a settings file that could not be changed.
    base::Status done = dirs && command ? set_up_assistant(assistant, install, *dirs, *command)
                                        : base::Status(base::fail("no home folder"));
    if (done) {
      notice = fill_placeholders(ai_text(install ? AiText::SetUpDone : AiText::RemoveDone), {{"assistant", name}});
    } else {
      // The exact reason goes to the log, while the page shows a general text with the assistant's
      // name.
      log::warn("shell::ai::page", "AI Connect setup for " + name + " failed: " + done.error().message);
      notice = fill_placeholders(ai_text(AiText::SetUpFailed), {{"assistant", name}});
    }
  }
  // Dropped on success and on failure, and before the notice is set, so that the next drawing
  // reads the files again. Otherwise the old state and buttons could stay for up to three seconds.
  session.assistant_cache().reset();
  session.set_page_notice(std::move(notice));
}

void copy_settings_from_page(Session& session, const PageEnvironment& environment) {
  const auto command = environment.command();
  // Leaves both the clipboard and the present notice as they were.
  if (!command) return;
  environment.copy_text(assistant_settings_text(*command));
  session.set_page_notice(std::string(ai_text(AiText::Copied)));
}

std::vector<QWidget*> render_ai_connect_page(Session& session, const PageEnvironment& environment) {
  QPointer<Session> handle(&session);

  // The switch, the state and a permission given for the session.
  std::vector<QWidget*> first;
  first.push_back(notice_box(app_text(AiText::PageIntro), colors().text_secondary));
  first.push_back(settings::setting_row(
      ai_text(AiText::SwitchTitle), app_text(AiText::SwitchDescription),
      toggle::into_widget(toggle::Switch::make("ai-connect-session", session.is_on())
                              .accessible_name(std::string(ai_text(AiText::SwitchTitle)))
                              .on_change([handle](bool on, QWidget&) {
                                if (handle) handle->set_ai_connect(on);
                              }))));
  QWidget* state = settings::setting_row(ai_connect_state_text(session), std::nullopt, nullptr);
  state->setObjectName("ai-connect-state");
  first.push_back(state);
  if (session.is_on() && session.allowed_for_session())
    first.push_back(settings::setting_row(ai_text(AiText::AllowedNote), std::nullopt,
                                          page_button("ai-ask-again", AiText::AskEveryTime,
                                                      button::ButtonVariant::Secondary, [handle] {
                                                        if (handle) handle->ask_every_time();
                                                      })));

  // The assistants this computer has.
  std::vector<QWidget*> second;
  second.push_back(settings::setting_row(ai_text(AiText::AssistantsTitle), app_text(AiText::AssistantsDescription),
                                         nullptr));
  // Read once, so the warning and the missing install buttons agree within one drawing.
  const bool problem = environment.location_problem();
  if (problem) {
    QWidget* warning = notice_box(app_text(AiText::TemporaryPlace), colors().warning);
    warning->setObjectName("ai-temporary-place");
    second.push_back(warning);
  }
  for (const AssistantStatus& status : current_assistant_statuses(session, environment)) {
    const std::string slug(assistant_slug(status.assistant));
    std::vector<QWidget*> buttons;
    // Makes click handlers: action(true) installs and action(false) removes. The inner closure
    // copies the handle, environment and assistant, because the loop's variables no longer exist
    // when the click comes.
    auto action = [handle, environment, assistant = status.assistant](bool install) {
      return [=] {
        if (handle) set_up_from_page(*handle, assistant, install, environment);
      };
    };
    // An entry for another folder is still an entry, so that state gets both Remove and Update.
    // SetUp gets Remove alone, NotSetUp gets Set Up alone, and NotFound and Unreadable get no
    // button.
    const bool installed = status.state == AssistantState::SetUp || status.state == AssistantState::OtherFolder;
    if (installed)
      buttons.push_back(page_button("ai-setup-" + slug + "-false", AiText::Remove, button::ButtonVariant::Secondary,
                                    action(false)));
    if (!problem && (status.state == AssistantState::NotSetUp || status.state == AssistantState::OtherFolder))
      buttons.push_back(page_button("ai-setup-" + slug + "-true",
                                    status.state == AssistantState::NotSetUp ? AiText::SetUp : AiText::Update,
                                    button::ButtonVariant::Primary, action(true)));
    second.push_back(settings::setting_row(display_name(status.assistant), state_text(status.state), buttons));
  }
  // Kept in the session, so it outlives the widgets whose click produced it.
  if (session.page_notice()) {
    QWidget* notice = notice_box(*session.page_notice(), colors().text);
    notice->setObjectName("ai-page-notice");
    second.push_back(notice);
  }

  // Any other assistant.
  QWidget* copy = button::into_widget(
      button::Button::make("ai-copy-settings", std::string(ai_text(AiText::CopySettings)))
          .icon("icons/copy.svg")
          .on_click([handle, environment](QWidget&) {
            if (handle) copy_settings_from_page(*handle, environment);
          }));
  QWidget* third = settings::settings_card({settings::setting_row(
      ai_text(AiText::OtherAssistants), std::string(ai_text(AiText::OtherAssistantsDescription)), copy)});

  return {settings::settings_card(first), settings::settings_card(second), third};
}

void install_ai_connect_page(Session& session, PageEnvironment environment) {
  QPointer<Session> handle(&session);
  settings::set_ai_connect_page(
      {[handle] { return !handle.isNull(); },
       [handle](std::function<void()> changed) {
         // The returned subscription holds the strong reference and the signal connection a weak
         // one. Dropping the subscription therefore silences the callback, while the connection
         // itself lasts until the session is destroyed.
         auto callback = std::make_shared<std::function<void()>>(std::move(changed));
         // The subscription ends when the window drops its handle.
         if (handle)
           QObject::connect(handle.data(), &Session::changed, handle.data(),
                            [weak = std::weak_ptr(callback)] {
                              // The lock keeps the callback alive during its own call, even if
                              // that call makes the window drop the subscription.
                              if (auto alive = weak.lock()) (*alive)();
                            });
         return Subscription(std::move(callback));
       },
       [handle, environment = std::move(environment)] {
         // An empty list stands for a session that has already been destroyed.
         return handle ? render_ai_connect_page(*handle, environment) : std::vector<QWidget*>{};
       }});
}

}  // namespace shell::ai
