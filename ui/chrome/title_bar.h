#pragma once
// The 48 px strip across the top of a window: a leading area, an optional
// centre and a trailing area whose items move into a "More" menu when space
// runs out. Its empty space behaves like the window manager's title bar:
// pressing there and moving the pointer 3 px moves the window, and a double
// click performs the desktop's title-bar action. The window manager keeps its
// own decoration, so no room is left for window buttons inside the strip.

#include <optional>
#include <vector>

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "ui/components/overflow.h"
#include "ui/components/palette.h"

namespace ui::components::overflow {
class OverflowRowWidget;
}

namespace ui::chrome {

class MenuStripWidget;

struct TitleBar {
  std::vector<QPointer<QWidget>> leading;
  std::vector<components::overflow::OverflowItem> trailing;
  QPointer<QWidget> center;
  bool show_menu = false;
  bool compact_menu = false;
  bool transparent = false;
  bool fixed_center = false;
};

inline constexpr int kTitleBarHeight = 48;
// The drag area's padding: the left one is the full-screen value in every
// state, since the window manager's buttons are outside the content.
inline constexpr float kTitleBarPaddingLeft = 8;
inline constexpr float kTitleBarPaddingRight = 10;
inline constexpr float kCenterPadding = 12;
// How far a press on empty space must move to start moving the window.
inline constexpr float kDragThreshold = 3;

// The title-bar colours of the kit's theme: light #f8f8f8 / #e5e5e5, dark
// #171717 / #262626.
components::Hsla title_bar_background(bool dark);
components::Hsla title_bar_border(bool dark);

// What the flex layout of the strip needs to know, in logical pixels.
struct TitleBarSizes {
  float width = 0;
  float leading_natural = 0;  // the leading area's content
  float leading_min = 0;      // what it cannot shrink below
  float center_natural = 0;   // the centre's content, without its padding
  bool has_center = false;
  bool fixed_center = false;
};

// Boxes in the drag area's coordinates. The leading wrapper and the trailing
// row share, half and half, what the centre leaves; the wrapper never goes
// below the leading area's minimum, and the centre shrinks (down to zero)
// only without fixed_center.
struct TitleBarGeometry {
  QRectF leading_wrapper, leading, center, trailing;
  friend bool operator==(const TitleBarGeometry&, const TitleBarGeometry&) = default;
};
TitleBarGeometry title_bar_layout(const TitleBarSizes& sizes, float height);

// The two states of a window's title bar: where an unclaimed left press
// lies while it may still turn into a window move, and whether the latest
// left press was unclaimed.
class TitleBarPointer {
 public:
  void press(QPointF at, bool claimed);
  // True when this move starts the window move (the armed point is then
  // dropped); a move without the left button held drops it too.
  bool move(QPointF at, bool left_held);
  void release() { armed_.reset(); }
  // A click on the strip: true when it should perform the double-click
  // action (exactly the second click, its press unclaimed).
  bool click(int count) const { return count == 2 && empty_press_; }

  const std::optional<QPointF>& armed() const { return armed_; }
  bool empty_press() const { return empty_press_; }

 private:
  std::optional<QPointF> armed_;
  bool empty_press_ = false;
};

// Counts the clicks of a series: a press within the double-click time and
// distance of the one before continues it.
class ClickCounter {
 public:
  int press(QPointF at, unsigned long timestamp_ms, int interval_ms, float distance);
  int count() const { return count_; }

 private:
  int count_ = 0;
  QPointF last_at_;
  unsigned long last_ms_ = 0;
};

class TitleBarWidget : public QWidget {
 public:
  explicit TitleBarWidget(QWidget* parent = nullptr);
  void apply(TitleBar record);
  const TitleBar& record() const { return record_; }
  const TitleBarPointer& pointer() const { return pointer_; }
  // Lays the strip out again (after the window's full-screen state changed).
  void relayout();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool event(QEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void left_press(QMouseEvent* event, bool double_press);
  void watch_window();
  TitleBar record_;
  TitleBarPointer pointer_;
  ClickCounter clicks_;
  QWidget* drag_ = nullptr;
  QWidget* wrapper_ = nullptr;
  QWidget* leading_ = nullptr;
  QWidget* center_box_ = nullptr;
  components::overflow::OverflowRowWidget* trailing_ = nullptr;
  MenuStripWidget* menu_strip_ = nullptr;
  QPointer<QWidget> watched_window_;
  bool pressed_here_ = false;
  bool double_press_ = false;
};

TitleBarWidget* into_widget(TitleBar record, QWidget* parent = nullptr);

}  // namespace ui::chrome
