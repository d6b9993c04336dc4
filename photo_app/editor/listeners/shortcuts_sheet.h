#pragma once
// The keyboard shortcuts sheet: a fixed list of the main window's most used
// keys beside what they do, opened by photo::ShowShortcuts. It keeps no state:
// each sync writes the descriptions in the current language, the keys of
// three bindings as Linux writes them and the keys' colour of the current
// palette.

#include <QWidget>

#include <span>
#include <string>
#include <vector>

#include "photo_app/editor/listeners/texts.h"

class QLabel;

namespace photo_app::editor::listeners {

// One row of the table: the keys (fixed text, or bindings written with
// format_keystroke and joined by two spaces) and the description.
struct ShortcutRow {
  std::string keys;
  ListenerText description;
};
// The fourteen rows, in their order.
std::vector<ShortcutRow> shortcut_rows();

inline constexpr int kShortcutKeysWidth = 150;

class ShortcutsSheet : public QWidget {
 public:
  explicit ShortcutsSheet(QWidget* parent = nullptr);
  void sync();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* title_ = nullptr;
  std::vector<QLabel*> keys_;
  std::vector<QLabel*> descriptions_;
};

}  // namespace photo_app::editor::listeners
