#pragma once
// The AI Connect chip of the title area: a small rounded pill with a state
// dot (on, connected, working), the assistant icon and the text of
// title_area_model.h, cut with "…" past 200 px. A press on it never reaches
// the title strip (so it does not move the window); a click opens AI
// Connect's settings.

#include <QWidget>
#include <functional>

#include "photo_app/editor/window/title_area_model.h"
#include "ui/components/palette.h"

namespace photo_app::editor::window {

// The colour of the dot for a state, from the palette.
ui::components::Hsla chip_state_color(ChipState state, const ui::components::Palette& palette);

class AiConnectChip : public QWidget {
 public:
  explicit AiConnectChip(QWidget* parent = nullptr);
  void apply(AiChip chip);
  const AiChip& chip() const { return chip_; }
  void set_on_click(std::function<void()> on_click) { on_click_ = std::move(on_click); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  QFont text_font() const;
  AiChip chip_;
  std::function<void()> on_click_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace photo_app::editor::window
