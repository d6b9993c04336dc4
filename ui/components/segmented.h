/*
 * Declares the segmented control: a record describing the choices and a widget that shows it. A
 * caller builds a SegmentedControl by chaining setters on a temporary and hands it to into_widget
 * or apply, which replaces the whole previous record. The selection belongs to the caller, so a
 * change handler normally answers by applying a record with the new index.
 */
#pragma once
// A row of mutually exclusive segments; the selected one is a pill inside a
// sunken track.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ui/components/tooltip.h"

namespace ui::components {
class ClickBox;
}

namespace ui::components::segmented {

struct Segment {
  std::optional<std::string> label;
  std::optional<Tip> tip;
  std::optional<std::string> icon;
};

struct SegmentedControl {
  using ChangeHandler = std::function<void(std::size_t index, QWidget& window)>;
  std::string id;
  std::vector<Segment> choices;
  // An index past the last choice leaves no segment highlighted.
  std::size_t selected_ = 0;
  // Receives the requested index before any change is shown; when empty, presses just move the
  // focus.
  ChangeHandler on_change_;
  bool small_ = false;
  bool full_width_ = false;
  // Lets segments wrap onto further lines instead of shrinking, and takes precedence over
  // full_width_ in the layout.
  bool equal_ = false;

  static SegmentedControl make(std::string id, std::vector<Segment> choices) {
    return SegmentedControl{std::move(id), std::move(choices)};
  }
  SegmentedControl&& selected(std::size_t i) && { selected_ = i; return std::move(*this); }
  SegmentedControl&& on_change(ChangeHandler h) && { on_change_ = std::move(h); return std::move(*this); }
  SegmentedControl&& small(bool s) && { small_ = s; return std::move(*this); }
  SegmentedControl&& full_width(bool f) && { full_width_ = f; return std::move(*this); }
  SegmentedControl&& equal(bool e) && { equal_ = e; return std::move(*this); }
};

float segment_min_width(const Segment& s, bool small);
float control_min_width(const SegmentedControl& c);

class SegmentedWidget : public QWidget {
 public:
  explicit SegmentedWidget(QWidget* parent = nullptr);
  void apply(SegmentedControl record);
  const SegmentedControl& record() const { return record_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  void restyle();
  // Segment rectangles for a width; returns the height used.
  int place(int width, std::vector<QRect>* out) const;
  SegmentedControl record_;
  // One box per choice, in the same order; they are Qt children of the widget.
  std::vector<ClickBox*> segments_;
};

SegmentedWidget* into_widget(SegmentedControl record, QWidget* parent = nullptr);

}  // namespace ui::components::segmented
