#pragma once
// The shell:: actions: the application and window commands of the menu bar
// and the application keys. Each has one QAction (shell::SetAppearance one
// per appearance) that menus and keys share. A trigger is dispatched into
// the active window: a handler that window registered runs, else the
// application's own, else nothing; each runs once.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "json/value.h"

class QAction;
class QWidget;

namespace shell::app {

// In the order of registration.
enum class ShellAction : std::uint8_t {
  CheckForUpdates,
  SetAppearance,
  ContactSupport,
  CloseDocument,
  ToggleAiConnect,
  AiConnectSettings,
  Quit,
  ShowAll,
  Minimize,
  ZoomWindow,
  OpenSettings,
  About,
  Hide,
};

// An action value: the type, and for shell::SetAppearance the appearance
// (0 system, 1 light, 2 dark). Values of other types ignore the byte.
struct ShellActionValue {
  ShellAction type = ShellAction::Quit;
  std::uint8_t appearance = 0;

  friend bool operator==(const ShellActionValue& a, const ShellActionValue& b) {
    return a.type == b.type && (a.type != ShellAction::SetAppearance || a.appearance == b.appearance);
  }
};

std::span<const ShellAction> shell_actions();
// "shell::" followed by the type name.
std::string_view shell_action_name(ShellAction action);
std::optional<ShellAction> shell_action_named(std::string_view name);

// The registry's builder for a name and a JSON value: every type without
// data ignores the value; shell::SetAppearance is only ever made in code
// ("shell::SetAppearance cannot be built from JSON").
base::Result<ShellActionValue> build_shell_action(std::string_view name, const json::Value& value);

class ShellActions : public QObject {
 public:
  using Handler = std::function<void(const ShellActionValue&)>;

  // The application's one set, made on first use on the UI thread.
  static ShellActions& instance();

  QAction* action(const ShellActionValue& value) const;
  // The three appearance values and one of each other type.
  std::vector<QAction*> actions() const;

  void set_application_handler(ShellAction action, Handler handler);
  // A handler that acts only while `window` (a top-level window) is the
  // active one; it goes with the window.
  void set_window_handler(QWidget* window, ShellAction action, Handler handler);

  // Runs the value in the active window; false when no handler took it.
  bool dispatch(const ShellActionValue& value);

  // The application keys reach the actions from every window of the
  // application while `window` is shown (the main window).
  void attach_application_keys(QWidget* window);

 private:
  ShellActions();

  std::vector<QAction*> actions_;  // by ShellAction; SetAppearance's three at the end
  std::map<ShellAction, Handler> application_;
  std::map<QWidget*, std::map<ShellAction, Handler>> windows_;
};

}  // namespace shell::app
