/*
 * Holds the shared QActions of the shell commands and routes a trigger to whoever handles it. The
 * constructor builds the actions, ties them to dispatch and gives the bound ones their shortcuts;
 * dispatch then finds the target window, looks for a handler of that window and falls back to the
 * application's. The enum value doubles as the index into kNames and actions_, so the enum and
 * both tables must keep one order. Shortcuts stay dead until attach_application_keys puts the
 * actions on a widget.
 */
#include "shell/app/shell_actions.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

#include <array>
#include <string>

#include "shell/app/keys.h"

namespace shell::app {
namespace {

// The desktop has no hiding of other programs' windows: shell::HideOthers is
// not among them.
constexpr std::array<ShellAction, 13> kActions = {
    ShellAction::CheckForUpdates,   ShellAction::SetAppearance, ShellAction::ContactSupport, ShellAction::CloseDocument,
    ShellAction::ToggleAiConnect,   ShellAction::AiConnectSettings, ShellAction::Quit,        ShellAction::ShowAll,
    ShellAction::Minimize,          ShellAction::ZoomWindow,    ShellAction::OpenSettings,   ShellAction::About,
    ShellAction::Hide,
};

// Same order as ShellAction, because shell_action_name indexes it by enum value. Keep to string
// literals: the constructor hands data() to Qt as null-terminated text.
constexpr std::array<std::string_view, 13> kNames = {
    "shell::CheckForUpdates", "shell::SetAppearance", "shell::ContactSupport", "shell::CloseDocument",
    "shell::ToggleAiConnect", "shell::AiConnectSettings", "shell::Quit",    "shell::ShowAll",
    "shell::Minimize",        "shell::ZoomWindow",       "shell::OpenSettings", "shell::About",
    "shell::Hide",
};

std::size_t index_of(ShellAction action) { return static_cast<std::size_t>(action); }

// The windows a trigger is aimed at: the active one, else (a window that
// holds a dialog) the window the focus is in.
QWidget* target_window() {
  if (QWidget* active = QApplication::activeWindow()) return active->window();
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  // Without an active window or focus, dispatch goes straight to the application's handlers.
  return nullptr;
}

// The application keys in Qt's portable key text ("cmd-h" is "Ctrl+H"):
// cmd is Ctrl, ctrl is Meta.
QKeySequence application_key(std::string_view keystroke) {
  int modifiers = 0;
  std::string_view rest = keystroke;
  // Takes off one word per dash and stops at the last character: "cmd-shift-z" leaves "z", and
  // "cmd--" would leave "-" as the key. Unknown modifier words are dropped silently.
  for (std::size_t dash; rest.size() > 1 && (dash = rest.find('-')) != std::string_view::npos;) {
    const std::string_view word = rest.substr(0, dash);
    if (word == "cmd") modifiers |= Qt::CTRL;
    if (word == "ctrl") modifiers |= Qt::META;
    if (word == "alt") modifiers |= Qt::ALT;
    if (word == "shift") modifiers |= Qt::SHIFT;
    rest.remove_prefix(dash + 1);
  }
  const QKeySequence key(QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size())).toUpper());
  return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), key[0].key()));
}

}  // namespace

std::span<const ShellAction> shell_actions() { return kActions; }

std::string_view shell_action_name(ShellAction action) { return kNames[index_of(action)]; }

std::optional<ShellAction> shell_action_named(std::string_view name) {
  for (ShellAction action : kActions)
    if (shell_action_name(action) == name) return action;
  return std::nullopt;
}

base::Result<ShellActionValue> build_shell_action(std::string_view name, const json::Value&) {
  const auto action = shell_action_named(name);
  if (!action) return base::fail("there is no action named " + std::string(name));
  if (*action == ShellAction::SetAppearance) return base::fail("shell::SetAppearance cannot be built from JSON");
  return ShellActionValue{*action, 0};
}

ShellActions& ShellActions::instance() {
  // Never deleted, so no QAction is torn down during static destruction, when the QApplication may
  // be gone.
  static ShellActions* actions = new ShellActions();
  return *actions;
}

ShellActions::ShellActions() {
  for (ShellAction type : kActions) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromUtf8(shell_action_name(type).data()));
    actions_.push_back(action);
    // The next loop connects this slot with its appearance; connecting it here too would dispatch
    // twice per trigger.
    if (type == ShellAction::SetAppearance) continue;
    connect(action, &QAction::triggered, this, [this, type] { dispatch(ShellActionValue{type, 0}); });
  }
  // The plain slot of SetAppearance stands for "system"; light and dark follow.
  for (std::uint8_t appearance = 0; appearance <= 2; ++appearance) {
    QAction* action = appearance == 0 ? actions_[index_of(ShellAction::SetAppearance)] : new QAction(this);
    action->setObjectName(QStringLiteral("shell::SetAppearance(%1)").arg(appearance));
    // Light lands at index 13 and dark at 14, behind the 13 enum slots.
    if (appearance != 0) actions_.push_back(action);
    connect(action, &QAction::triggered, this,
            [this, appearance] { dispatch(ShellActionValue{ShellAction::SetAppearance, appearance}); });
  }
  for (const KeyBinding& binding : application_bindings()) {
    const auto type = shell_action_named(binding.action.name);
    // The optional is not checked, so application_bindings may name only actions listed in kNames.
    QAction* target = actions_[index_of(*type)];
    target->setShortcut(application_key(binding.keystroke));
    target->setShortcutContext(Qt::ApplicationShortcut);
  }
}

QAction* ShellActions::action(const ShellActionValue& value) const {
  if (value.type == ShellAction::SetAppearance && value.appearance > 0) {
    if (value.appearance > 2) return nullptr;
    // For dark: 13 + 2 - 1 = 14.
    return actions_[kActions.size() + value.appearance - 1];
  }
  return actions_[index_of(value.type)];
}

std::vector<QAction*> ShellActions::actions() const { return actions_; }

void ShellActions::set_application_handler(ShellAction action, Handler handler) {
  application_[action] = std::move(handler);
}

void ShellActions::set_window_handler(QWidget* window, ShellAction action, Handler handler) {
  if (window == nullptr) return;
  // Asked before windows_[window] creates the entry, so destroyed is connected once however many
  // handlers the window gets. The erase keeps a later window at the same address from inheriting
  // them.
  if (!windows_.count(window))
    connect(window, &QObject::destroyed, this, [this, window] { windows_.erase(window); });
  windows_[window][action] = std::move(handler);
}

bool ShellActions::dispatch(const ShellActionValue& value) {
  // A copy, so that a handler can replace itself or destroy its window, which erases the map
  // entry, while it runs.
  Handler handler;
  if (QWidget* window = target_window()) {
    auto found = windows_.find(window);
    if (found != windows_.end()) {
      auto own = found->second.find(value.type);
      if (own != found->second.end()) handler = own->second;
    }
  }
  if (!handler) {
    auto global = application_.find(value.type);
    if (global != application_.end()) handler = global->second;
  }
  if (!handler) return false;
  handler(value);
  return true;
}

void ShellActions::attach_application_keys(QWidget* window) {
  for (QAction* action : actions_)
    if (!action->shortcut().isEmpty()) window->addAction(action);
}

}  // namespace shell::app
