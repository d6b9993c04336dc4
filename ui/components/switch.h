#pragma once
// The on/off switch: a rounded track with a knob, on at the right in the
// accent colour. Like every own control it shows the last record applied and
// reports a toggle to its owner, who decides the new state.

#include <functional>
#include <string>

#include <QWidget>

namespace ui::components::toggle {

struct Switch {
  using ChangeHandler = std::function<void(bool on, QWidget& window)>;
  std::string id;
  bool on = false;
  bool disabled_ = false;
  ChangeHandler on_change_;
  std::string accessible_name_;

  static Switch make(std::string id, bool on) { return Switch{std::move(id), on}; }
  Switch&& disabled(bool d) && { disabled_ = d; return std::move(*this); }
  Switch&& on_change(ChangeHandler h) && { on_change_ = std::move(h); return std::move(*this); }
  Switch&& accessible_name(std::string n) && { accessible_name_ = std::move(n); return std::move(*this); }
};

inline constexpr int kSwitchWidth = 36;
inline constexpr int kSwitchHeight = 20;

class SwitchWidget : public QWidget {
 public:
  explicit SwitchWidget(QWidget* parent = nullptr);
  void apply(Switch record);
  const Switch& record() const { return record_; }
  QSize sizeHint() const override { return {kSwitchWidth, kSwitchHeight}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  // Hands the opposite of the shown state to the owner.
  void toggle();
  Switch record_;
  bool pressed_ = false;
};

SwitchWidget* into_widget(Switch record, QWidget* parent = nullptr);

}  // namespace ui::components::toggle
