#pragma once
// The square icon-only button: a 16 px icon in a 28 px square that tints on
// hover and press, can show a toggle that is on, and reports a click to a
// handler or by triggering an action.

#include <functional>
#include <optional>
#include <string>

#include <QPointer>

#include "ui/components/click_box.h"
#include "ui/components/tooltip.h"

class QAction;
class QMouseEvent;

namespace ui::widgets {

struct IconButton {
  using ClickHandler = std::function<void(QWidget& window)>;
  std::string id;
  std::string icon;  // a path of the icon set, "icons/zoom-in.svg"
  std::optional<std::string> tooltip_;
  std::optional<components::Tip> tip_;
  QPointer<QAction> action_;
  ClickHandler on_click_;
  bool selected_ = false;
  bool disabled_ = false;

  static IconButton make(std::string id, std::string icon) { return IconButton{std::move(id), std::move(icon)}; }
  IconButton&& tooltip(std::string t) && { tooltip_ = std::move(t); return std::move(*this); }
  IconButton&& tip(components::Tip t) && { tip_ = std::move(t); return std::move(*this); }
  IconButton&& action(QAction* a) && { action_ = a; return std::move(*this); }
  IconButton&& on_click(ClickHandler h) && { on_click_ = std::move(h); return std::move(*this); }
  IconButton&& selected(bool s) && { selected_ = s; return std::move(*this); }
  IconButton&& disabled(bool d) && { disabled_ = d; return std::move(*this); }
};

// A key sequence in binding text ("secondary-shift-e"), for key caps.
std::string binding_text(const class QKeySequence& sequence);

class IconButtonWidget : public components::ClickBox {
 public:
  explicit IconButtonWidget(QWidget* parent = nullptr);
  void apply(IconButton record);
  const IconButton& record() const { return record_; }
  bool press_flag() const { return press_flag_; }

 protected:
  void leaveEvent(QEvent*) override;

 private:
  void restyle();
  IconButton record_;
  bool press_flag_ = false;
};

IconButtonWidget* into_widget(IconButton record, QWidget* parent = nullptr);

}  // namespace ui::widgets
