#pragma once
// The one set of QActions of the photo actions, made once for the process
// and shared by the key bindings and the menu bar: one QAction for each plain
// action, six for photo::Rate (0 to 5 stars) and six for photo::SetLabel
// (labels 0 to 5), 73 in all. Triggering one, from a key, a menu or a
// control, runs its body once on the Editor it is aimed at, through the
// Editor's update path; with no Editor, or one that is gone, nothing happens.
//
// Keys reach the actions in two contexts:
//   PhotoWindow — anywhere inside the main window (a window shortcut on it);
//   Photos      — only while the focus is inside a widget given that context
//                 (the workspace body "photos-area" and the map view).
// A key is bound once, with its context; the QActions themselves carry no
// shortcut, so no key is ever ambiguous between a binding and a menu. Text
// inputs keep the keys they type or edit with: Qt offers a key to the focused
// widget before any shortcut, and the Photos keys are off while a text input
// has the focus (so Tab still moves on from a search field).
//
// Use:
//   PhotoActionRegistry actions;                 // once, after the QApplication
//   actions.set_editor(&editor);                 // the main window's Editor
//   actions.set_photo_window(window);            // the main window widget
//   actions.add_photos_area(body);               // "photos-area", the map
//   actions.bind_key("cmd-shift-e", ActionValue::plain(PhotoAction::Export), KeyContext::PhotoWindow);
//   menu->addAction(actions.action(PhotoAction::Export));

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/photo_actions.h"
#include "photo_app/editor/editor.h"

class QAction;
class QShortcut;

namespace photo_app::editor::commands {

enum class KeyContext : std::uint8_t { PhotoWindow, Photos };

// A keystroke of the key tables ("cmd-alt-shift-e", "backspace", "\\"):
// modifiers first, joined by "-" — cmd and secondary are Ctrl, ctrl is Super,
// alt and shift — then the key: enter, tab, space, escape, backspace, delete,
// the arrows left, right, up and down, home, end, pageup, pagedown, f1 to f12,
// or a single character. None for a text that does not parse.
std::optional<QKeySequence> key_sequence(std::string_view keystroke);

// The number of QActions the registry makes: 61 plain ones and six each for
// photo::Rate and photo::SetLabel.
inline constexpr std::size_t kPhotoQActionCount = kPhotoActionCount - 2 + 12;

class PhotoActionRegistry : public QObject {
  Q_OBJECT

 public:
  explicit PhotoActionRegistry(QObject* parent = nullptr);
  ~PhotoActionRegistry() override;

  // The QAction of a value; for photo::Rate and photo::SetLabel the bytes
  // 0 to 5 have one (nullptr above 5). Its objectName is the action's name.
  QAction* action(ActionValue value) const;
  QAction* action(PhotoAction plain) const { return action(ActionValue::plain(plain)); }
  // The value a QAction of this registry stands for.
  std::optional<ActionValue> value_of(const QAction* action) const;
  // Every QAction, in registration order (Rate and SetLabel by byte).
  std::vector<QAction*> actions() const;

  // The Editor the actions run on.
  void set_editor(QPointer<Editor> editor) { editor_ = std::move(editor); }
  const QPointer<Editor>& editor() const { return editor_; }

  // The widget of the PhotoWindow context, and widgets of the Photos context;
  // keys bound before or after reach them alike.
  void set_photo_window(QObject* window);
  void add_photos_area(QObject* area);

  // Binds a keystroke to a value in a context. A keystroke that does not
  // parse, or a value without a QAction, is a programming error.
  void bind_key(std::string_view keystroke, ActionValue value, KeyContext context);
  // The keystrokes bound to a value, in binding order (what menus show).
  std::vector<std::string> keystrokes(ActionValue value) const;

  // Runs the value's body on the Editor now, as a trigger of its QAction does.
  void dispatch(ActionValue value) const;

 private:
  struct Binding {
    std::string keystroke;
    QKeySequence sequence;
    ActionValue value;
    KeyContext context;
  };
  void attach(const Binding& binding, QObject* widget);
  void follow_focus(QObject* focus);

  std::vector<QAction*> plain_;  // by PhotoAction, nullptr for Rate and SetLabel
  std::array<QAction*, 6> rate_{};
  std::array<QAction*, 6> label_{};
  std::vector<Binding> bindings_;
  QPointer<QObject> window_;
  std::vector<QPointer<QObject>> photos_areas_;
  std::vector<QPointer<QShortcut>> photos_shortcuts_;
  QPointer<Editor> editor_;
};

}  // namespace photo_app::editor::commands
