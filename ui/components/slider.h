#pragma once
// The labelled numeric slider: a top row with the label, Reset and the value
// text (or its entry), and a track with its thumb below. The track spans the
// slider's whole width and the pointer maps over it; the thumb, centred on
// the value, reaches half a thumb past the track at the ends of the range and
// is drawn there whole, over the slider's surroundings.

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "ui/components/tooltip.h"

class QLineEdit;

namespace ui::components {
class ClickBox;
}

namespace ui::components::slider {

enum class SliderGradient { Temperature, Tint };

struct Slider {
  using ChangeHandler = std::function<void(double value, QWidget& window)>;
  std::string id;
  std::string label;
  std::optional<std::string> units_;
  std::optional<Tip> tip_;
  double value = 0, min = 0, max = 100, default_value = 0, step = 1;
  unsigned decimals = 0;
  ChangeHandler on_change_;
  std::optional<SliderGradient> gradient_;

  static Slider make(std::string id, std::string label) { return Slider{std::move(id), std::move(label)}; }
  Slider&& units(std::string u) && { units_ = std::move(u); return std::move(*this); }
  Slider&& tip(Tip t) && { tip_ = std::move(t); return std::move(*this); }
  Slider&& range(double lo, double hi) && { min = lo; max = hi; return std::move(*this); }
  Slider&& current(double v) && { value = v; return std::move(*this); }
  Slider&& reset_to(double d) && { default_value = d; return std::move(*this); }
  Slider&& step_by(double s) && { step = s; return std::move(*this); }
  Slider&& with_decimals(unsigned d) && { decimals = d; return std::move(*this); }
  Slider&& on_change(ChangeHandler h) && { on_change_ = std::move(h); return std::move(*this); }
  Slider&& gradient(SliderGradient g) && { gradient_ = g; return std::move(*this); }
};

// The track positions of a record, as fractions of the track's width.
struct TrackFractions {
  float default_fraction, value_fraction, fill_lo, fill_hi;
  bool default_inside;
};
TrackFractions track_fractions(const Slider& s);

// Snaps to the step grid counted from min (halves away from zero) and clamps.
// Nothing when the record's range is broken (min > max or a NaN bound) or the
// result does not differ from the record's value.
std::optional<double> commit_value(const Slider& s, double requested);
// The requested value at a pointer x over a track starting at left.
double value_at(const Slider& s, float pointer_x, float track_left, float track_width);
// The value text: number, then a space and the unit when there is one.
std::string value_text(const Slider& s);

class SliderTrack;
class ThumbLayer;

class SliderWidget : public QWidget {
 public:
  explicit SliderWidget(QWidget* parent = nullptr);
  ~SliderWidget() override;
  void apply(Slider record);
  const Slider& record() const { return record_; }
  bool dragging() const;
  bool editing() const { return entry_ != nullptr; }
  QLineEdit* entry() const { return entry_; }
  // Every accepted change passes here.
  void commit(double requested);
  void open_entry();
  void close_entry(bool evaluate);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent*) override;

 private:
  friend class SliderTrack;
  void restyle_children(bool force);
  // The track's picture or place changed: the slider and the thumb's layer
  // draw it again.
  void track_changed();
  void place_thumb_layer();
  Slider record_;
  QWidget* top_row_ = nullptr;
  ClickBox* label_ = nullptr;
  ClickBox* reset_ = nullptr;
  ClickBox* value_ = nullptr;
  QLineEdit* entry_ = nullptr;
  SliderTrack* track_ = nullptr;
  QPointer<ThumbLayer> thumb_layer_;
  std::string shown_text_;
  bool styled_ = false;
  int styled_language_ = -1;
};

SliderWidget* into_widget(Slider record, QWidget* parent = nullptr);

}  // namespace ui::components::slider
