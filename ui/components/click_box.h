#pragma once
// The painted clickable box the controls are made of: a rounded background
// with hover and pressed looks, an optional icon, a label and key caps.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/tooltip.h"

namespace ui::components {

struct ClickBoxSpec {
  // Look
  std::optional<Hsla> background, hover_background, pressed_background;
  Hsla text_color;
  std::optional<Hsla> hover_text_color;
  std::optional<Hsla> icon_color;  // absent: the text colour
  float radius = 6;
  // Outer shadows of the box, the first on top. They lie outside the box, so
  // a layer beneath it in the parent draws them; the box keeps its size.
  std::vector<BoxShadow> shadows;
  float opacity = 1;
  // Content, laid out in a row
  std::string icon;  // icon path or name; empty for none
  int icon_size = 16;
  int icon_slot = 0;  // reserved icon width when there is no icon (menu items)
  bool icon_after_label = false;  // drop-down triggers: the label, then the chevrons
  QString label;
  bool label_grows = false;  // the label takes the free width and is cut with "…"
  // When set, the label is a fitted label child with this element id.
  std::optional<std::string> label_id;
  QFont font;
  std::optional<QString> kbd;
  std::optional<Hsla> kbd_color;
  Qt::Alignment align = Qt::AlignCenter;
  float padding_left = 0, padding_right = 0, gap = 6;
  int height = 28;
  std::optional<int> width;
  int min_width = 0;
  // Behaviour
  bool interactive = true;  // hover and pressed looks, pointer cursor, listeners
  bool focusable = false;   // a tab stop with the focus ring
  bool activate_by_keys = true;
  std::function<void()> on_click;
  std::function<void()> on_press;  // a left press, before the click
  std::optional<Tip> tip;
  // Shown only while the pointer is over this ancestor.
  QWidget* reveal_group = nullptr;
};

// A square box holding one icon: icon buttons, Reset, close and chevrons.
ClickBoxSpec icon_box_spec(std::string icon, int icon_size, int side, Hsla color);
// A control reached by Tab but not focused by a click, with the focus ring
// and an accessibility role.
void make_tab_stop(QWidget* widget, float ring_radius, int role);

class ClickBox : public QWidget {
 public:
  explicit ClickBox(QWidget* parent = nullptr);
  ~ClickBox() override;
  void apply(ClickBoxSpec spec);
  const ClickBoxSpec& spec() const { return spec_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }
  // The colour the box paints its icon and text in right now.
  Hsla current_text_color() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool revealed() const;
  struct Placement {
    QRectF icon, label, kbd;
  };
  Placement place() const;
  void sync_label_child();
  void sync_shadow_layer();
  class ShadowLayer;
  QPointer<QWidget> shadow_layer_;
  class LabelChild;
  QWidget* label_child_ = nullptr;
  ClickBoxSpec spec_;
  QWidget* watched_group_ = nullptr;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace ui::components
