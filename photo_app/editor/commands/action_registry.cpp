/*
 * Parses keystroke text into Qt key sequences and turns key presses into photo actions run on the
 * editor. The constructor makes one QAction per action value; a shortcut triggers its QAction,
 * whose signal leads to dispatch. Bindings are recorded as well as attached, so bindings and the
 * widgets they act on may arrive in either order. Shortcuts of the Photos context are also tracked
 * by weak pointers, so that they can be switched off while a text field has the focus.
 */
#include "photo_app/editor/commands/action_registry.h"

#include <QAction>
#include <QGuiApplication>
#include <QShortcut>

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/check.h"
#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/update.h"

namespace photo_app::editor::commands {

namespace {

struct NamedKey {
  std::string_view name;
  Qt::Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", Qt::Key_Return},     {"tab", Qt::Key_Tab},          {"space", Qt::Key_Space},
    {"escape", Qt::Key_Escape},    {"backspace", Qt::Key_Backspace}, {"delete", Qt::Key_Delete},
    {"left", Qt::Key_Left},        {"right", Qt::Key_Right},      {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},        {"home", Qt::Key_Home},        {"end", Qt::Key_End},
    {"pageup", Qt::Key_PageUp},    {"pagedown", Qt::Key_PageDown},
};

constexpr std::pair<char, Qt::Key> kCharacterKeys[] = {
    {'\\', Qt::Key_Backslash}, {'[', Qt::Key_BracketLeft}, {']', Qt::Key_BracketRight}, {'\'', Qt::Key_Apostrophe},
    {'/', Qt::Key_Slash},      {',', Qt::Key_Comma},       {'.', Qt::Key_Period},       {';', Qt::Key_Semicolon},
    {'-', Qt::Key_Minus},      {'=', Qt::Key_Equal},       {'`', Qt::Key_QuoteLeft},
};

// A widget the user types into.
bool is_text_input(const QObject* object) {
  // The test goes by class name through Qt's meta-objects, so subclasses count too; a null object,
  // meaning no focus, is not a text input.
  return object && (object->inherits("QLineEdit") || object->inherits("QTextEdit") ||
                    object->inherits("QPlainTextEdit") || object->inherits("QAbstractSpinBox"));
}

// Matching is case-sensitive: "a" is a key, "A" is refused.
std::optional<Qt::Key> key_of(std::string_view name) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == name) return named.key;
  // A lone "f" is too short for this branch and is read as the letter below. "f12" gives number 12
  // and so Key_F1 + 11, while "f0" and "f13" are refused.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12) return static_cast<Qt::Key>(Qt::Key_F1 + number - 1);
    return std::nullopt;
  }
  if (name.size() != 1) return std::nullopt;
  const char c = name[0];
  if (c >= 'a' && c <= 'z') return static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
  if (c >= '0' && c <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
  for (const auto& [character, key] : kCharacterKeys)
    if (character == c) return key;
  return std::nullopt;
}

}  // namespace

// Strips modifier prefixes in whatever order they come, then reads the rest as one key:
// "cmd-shift-z" loses "cmd-", then "shift-", and leaves "z". On macOS Qt's ControlModifier is the
// Command key and MetaModifier the Control key, hence the crossed mapping.
std::optional<QKeySequence> key_sequence(std::string_view keystroke) {
  Qt::KeyboardModifiers modifiers;
  constexpr std::pair<std::string_view, Qt::KeyboardModifier> kModifiers[] = {
      {"cmd-", Qt::ControlModifier},   {"secondary-", Qt::ControlModifier}, {"ctrl-", Qt::MetaModifier},
      {"alt-", Qt::AltModifier},       {"shift-", Qt::ShiftModifier},
  };
  for (bool found = true; found && !keystroke.empty();) {
    found = false;
    for (const auto& [prefix, modifier] : kModifiers) {
      // "cmd--" is Ctrl with the minus key: a prefix must leave a key behind.
      if (keystroke.size() > prefix.size() && keystroke.substr(0, prefix.size()) == prefix) {
        // A modifier given twice is refused, also under its two names, as in "cmd-secondary-z".
        if (modifiers.testFlag(modifier)) return std::nullopt;
        modifiers |= modifier;
        keystroke.remove_prefix(prefix.size());
        found = true;
        break;
      }
    }
  }
  // A bare "cmd-" keeps its prefix, since nothing would be left behind it, and fails here as an
  // unknown key; so does empty text.
  const std::optional<Qt::Key> key = key_of(keystroke);
  if (!key) return std::nullopt;
  return QKeySequence(QKeyCombination(modifiers, *key));
}

PhotoActionRegistry::PhotoActionRegistry(QObject* parent) : QObject(parent) {
  // Indexed by the action's enum value; the slots of Rate and SetLabel stay null, because their
  // QActions live in rate_ and label_.
  plain_.assign(kPhotoActionCount, nullptr);
  auto make = [this](ActionValue value) {
    // The registry is the parent, so Qt deletes the QActions along with it.
    auto* qaction = new QAction(this);
    qaction->setObjectName(QString::fromUtf8(action_name(value.action).data(),
                                             static_cast<qsizetype>(action_name(value.action).size())));
    if (carries_byte(value.action)) qaction->setProperty("lf_byte", value.byte);
    connect(qaction, &QAction::triggered, this, [this, value] { dispatch(value); });
    return qaction;
  };
  for (PhotoAction action : all_photo_actions()) {
    if (action == PhotoAction::Rate) {
      for (std::uint8_t stars = 0; stars < rate_.size(); ++stars) rate_[stars] = make(ActionValue::rate(stars));
    } else if (action == PhotoAction::SetLabel) {
      for (std::uint8_t label = 0; label < label_.size(); ++label) label_[label] = make(ActionValue::set_label(label));
    } else {
      plain_[static_cast<std::size_t>(action)] = make(ActionValue::plain(action));
    }
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::focusObjectChanged, this, &PhotoActionRegistry::follow_focus);
}

// Shortcuts belong to their widgets and can vanish with them, so the null pointers must be dropped
// before the loop dereferences the rest.
void PhotoActionRegistry::follow_focus(QObject* focus) {
  const bool typing = is_text_input(focus);
  std::erase_if(photos_shortcuts_, [](const QPointer<QShortcut>& s) { return s.isNull(); });
  for (const QPointer<QShortcut>& shortcut : photos_shortcuts_) shortcut->setEnabled(!typing);
}

PhotoActionRegistry::~PhotoActionRegistry() = default;

// Gives null for a rating or label byte out of range, which bind_key checks for.
QAction* PhotoActionRegistry::action(ActionValue value) const {
  switch (value.action) {
    case PhotoAction::Rate:
      return value.byte < rate_.size() ? rate_[value.byte] : nullptr;
    case PhotoAction::SetLabel:
      return value.byte < label_.size() ? label_[value.byte] : nullptr;
    default:
      return plain_[static_cast<std::size_t>(value.action)];
  }
}

std::optional<ActionValue> PhotoActionRegistry::value_of(const QAction* qaction) const {
  // Without this test a null pointer would match one of the empty slots in plain_.
  if (!qaction) return std::nullopt;
  for (std::uint8_t i = 0; i < rate_.size(); ++i) {
    if (rate_[i] == qaction) return ActionValue::rate(i);
    if (label_[i] == qaction) return ActionValue::set_label(i);
  }
  const auto found = std::find(plain_.begin(), plain_.end(), qaction);
  if (found == plain_.end()) return std::nullopt;
  // The position in plain_ is the enum value, so it converts straight back.
  return ActionValue::plain(static_cast<PhotoAction>(found - plain_.begin()));
}

std::vector<QAction*> PhotoActionRegistry::actions() const {
  std::vector<QAction*> all;
  all.reserve(kPhotoQActionCount);
  for (PhotoAction action : all_photo_actions()) {
    if (action == PhotoAction::Rate)
      all.insert(all.end(), rate_.begin(), rate_.end());
    else if (action == PhotoAction::SetLabel)
      all.insert(all.end(), label_.begin(), label_.end());
    else
      all.push_back(plain_[static_cast<std::size_t>(action)]);
  }
  return all;
}

// Call this once for a window: each call attaches a fresh set of shortcuts, and Qt treats two
// equal active ones as ambiguous and activates neither normally.
void PhotoActionRegistry::set_photo_window(QObject* window) {
  window_ = window;
  if (!window) return;
  for (const Binding& binding : bindings_)
    if (binding.context == KeyContext::PhotoWindow) attach(binding, window);
}

void PhotoActionRegistry::add_photos_area(QObject* area) {
  if (!area) return;
  std::erase_if(photos_areas_, [](const QPointer<QObject>& known) { return known.isNull(); });
  // A known area already has its shortcuts; attaching them again would make its keys ambiguous.
  if (std::find(photos_areas_.begin(), photos_areas_.end(), area) != photos_areas_.end()) return;
  photos_areas_.emplace_back(area);
  for (const Binding& binding : bindings_)
    if (binding.context == KeyContext::Photos) attach(binding, area);
}

// Attaches to the widgets known now and keeps the binding for those that come later.
void PhotoActionRegistry::bind_key(std::string_view keystroke, ActionValue value, KeyContext context) {
  const std::optional<QKeySequence> sequence = key_sequence(keystroke);
  // Both checks precede the use of their results: the sequence is dereferenced just below, and
  // attach looks the QAction up again.
  base::check(sequence.has_value(), "a key binding's keystroke does not parse");
  base::check(action(value) != nullptr, "a key binding names an action value without a QAction");
  Binding binding{std::string(keystroke), *sequence, value, context};
  if (context == KeyContext::PhotoWindow) {
    if (window_) attach(binding, window_);
  } else {
    for (const QPointer<QObject>& area : photos_areas_)
      if (area) attach(binding, area);
  }
  bindings_.push_back(std::move(binding));
}

void PhotoActionRegistry::attach(const Binding& binding, QObject* widget) {
  // The widget owns the shortcut, so closing the widget removes it.
  auto* shortcut = new QShortcut(widget);
  QList<QKeySequence> keys{binding.sequence};
  // The keypad's Enter is Enter as well.
  const QKeyCombination combination = binding.sequence[0];
  if (combination.key() == Qt::Key_Return) keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Enter)));
  shortcut->setKeys(keys);
  // Window shortcuts work wherever the focus is in the window; those of a photos area need the
  // focus on the area or a child of it.
  shortcut->setContext(binding.context == KeyContext::PhotoWindow ? Qt::WindowShortcut
                                                                  : Qt::WidgetWithChildrenShortcut);
  shortcut->setAutoRepeat(true);
  if (binding.context == KeyContext::Photos) {
    // follow_focus runs only when the focus changes, so a shortcut made while the user is typing
    // must start disabled.
    shortcut->setEnabled(!is_text_input(QGuiApplication::focusObject()));
    photos_shortcuts_.emplace_back(shortcut);
  }
  QPointer<QAction> target = action(binding.value);
  // Going through the QAction means that a disabled action ignores its key as well.
  connect(shortcut, &QShortcut::activated, this, [target] {
    if (target) target->trigger();
  });
}

// Returns the keystrokes as they were written, in binding order; one bound in both contexts
// appears twice.
std::vector<std::string> PhotoActionRegistry::keystrokes(ActionValue value) const {
  std::vector<std::string> keys;
  for (const Binding& binding : bindings_)
    if (binding.value == value) keys.push_back(binding.keystroke);
  return keys;
}

// Shortcuts and direct triggers of a QAction both end here.
void PhotoActionRegistry::dispatch(ActionValue value) const {
  update_editor(editor_, [value](Editor& editor) { run_photo_action(editor, value); });
}

}  // namespace photo_app::editor::commands
