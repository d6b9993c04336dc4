#pragma once
// A one-line label that fits its text into the width it gets: a cut text ends
// in "…" and offers the whole text as a tooltip; optionally a cut text hides
// below a width.

#include <optional>
#include <string>

#include <QWidget>

#include "ui/components/palette.h"
#include "ui/components/text_style.h"

namespace ui::fit {

struct FitLabel {
  std::string id;
  std::string text;
  std::optional<float> hide_below;
  // The container's style.
  components::TextSpec style = components::BODY;
  std::optional<components::Hsla> color;  // absent: the palette's text colour
  std::optional<float> max_width;
};

struct FitState {
  bool cut = false;
  bool hidden = false;
  friend bool operator==(const FitState&, const FitState&) = default;
};

// The measuring decision: cut past half a pixel of tolerance.
FitState fit_state(float text_width, float available, std::optional<float> hide_below);

class FitLabelWidget : public QWidget {
 public:
  explicit FitLabelWidget(QWidget* parent = nullptr);
  void apply(FitLabel record);
  const FitLabel& record() const { return record_; }
  FitState state() const { return state_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void measure(float available);
  FitLabel record_;
  FitState state_;
  QFont text_font_;
};

FitLabelWidget* into_widget(FitLabel record, QWidget* parent = nullptr);

}  // namespace ui::fit
