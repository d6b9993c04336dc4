#pragma once
// The develop panel's row widgets: the slider row every section (and the
// masks panel) builds from a SliderRow, the pill-shaped chips and the fringe
// toggle, the colour mixer's swatches, and a row that wraps its children.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "photo_app/editor/panels/develop_sliders.h"
#include "ui/components/click_box.h"
#include "ui/components/slider.h"

namespace photo_app::editor::panels {

// The Slider record of a develop slider row: its label, a tip titled with the
// label that carries the tooltip and the other name, the range and track
// style, the value, and the change handler.
ui::components::slider::Slider develop_slider(const SliderRow& row, std::function<void(double value)> on_change);

// A slider that keeps the row it shows and applies a new record only when
// the row changed, so a panel can sync every slider on every change cheaply.
class DevelopSliderWidget : public ui::components::slider::SliderWidget {
 public:
  explicit DevelopSliderWidget(QWidget* parent = nullptr) : SliderWidget(parent) {}
  // The handler gets the row the slider showed and the new value.
  using Handler = std::function<void(const SliderRow& row, double value)>;
  void show_row(SliderRow row, const Handler& handler);
  const SliderRow& row() const { return row_; }

 private:
  SliderRow row_;
  bool shown_ = false;
};

// A pill-shaped clickable label, 26 px high with 10 px at its sides.
ui::components::ClickBoxSpec chip_spec(std::string label, std::function<void()> on_click);

// The "Remove colour fringes" row: a mark showing the flag and the text; a
// click reports the opposite of the shown state.
class FringeToggle : public QWidget {
 public:
  explicit FringeToggle(QWidget* parent = nullptr);
  void show_state(bool on, std::string text, std::function<void(bool wanted)> on_toggle);
  bool shown_on() const { return on_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void toggle();
  bool on_ = false;
  bool hovered_ = false;
  QString text_;
  std::function<void(bool)> on_toggle_;
};

// The colour mixer's eight band swatches ("band-0" … "band-7"): circles of
// the bands' pure colours, the chosen one ringed; a click chooses a band.
class BandSwatches : public QWidget {
 public:
  explicit BandSwatches(QWidget* parent = nullptr);
  void show_band(int band, std::function<void(int band)> on_choose);
  int shown_band() const { return band_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  class Swatch;
  void choose(int band);
  std::vector<Swatch*> swatches_;
  int band_ = 0;
  std::function<void(int)> on_choose_;
};

// Children left to right with a gap, wrapping onto more lines when the width
// runs out.
class FlowRow : public QWidget {
 public:
  FlowRow(int gap, QWidget* parent = nullptr);
  void add(QWidget* child);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* event) override;

 private:
  int place(int width, bool move) const;
  int gap_;
  std::vector<QWidget*> children_;
};

}  // namespace photo_app::editor::panels
