#pragma once
// The learn panel's links: a row, a card or the back link, each a button
// holding its own layout. A link is reached by Tab only (a click does not
// focus it), shows the focus ring after keyboard input, opens on a click or
// on Enter, Return or Space without a modifier (keypad Enter counts as
// plain), and lets those keys travel on when a modifier is held.

#include <functional>
#include <optional>
#include <string>

#include <QAbstractButton>

#include "shell/learn/view/look.h"

namespace shell::learn::view {

struct LinkLook {
  std::optional<Hsla> background;
  std::optional<Hsla> hover_background;
  std::optional<Hsla> pressed_background;
  std::optional<Hsla> border;  // 1 px on every side
  float radius = 0;
  bool raised = false;  // the raised shadows, stronger under the pointer
};

class LinkBox : public QAbstractButton {
  Q_OBJECT
 public:
  LinkBox(LinkLook look, QWidget* parent = nullptr);
  const LinkLook& look() const { return look_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void sync_raised();
  LinkLook look_;
};

// The property under which links keep their focus key across rebuilds:
// "learn-" and the topic id for every link to a topic, so the links to one
// topic share it; the back link's is its id.
inline constexpr const char* kFocusKey = "lf_focus_key";

class LearnPanel;

// Makes the box a link to a topic: accessible as a button named by the
// title, focus key "learn-" + id, a click or the keys open the topic on the
// panel (nothing happens when the panel is gone).
void make_topic_link(LinkBox* box, const std::string& topic_id, const QString& title, LearnPanel* panel);

}  // namespace shell::learn::view
