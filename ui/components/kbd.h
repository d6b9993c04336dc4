#pragma once
// Key caps: one cap holding a formatted keystroke.

#include <optional>
#include <string>

#include <QWidget>

#include "ui/components/palette.h"

namespace ui::components::kbd {

struct Kbd {
  std::string text;            // as a rule the output of format_keystroke
  std::optional<Hsla> color;   // absent for the neutral cap
};

class KbdWidget : public QWidget {
 public:
  explicit KbdWidget(QWidget* parent = nullptr);
  void apply(Kbd record);
  const Kbd& record() const { return record_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Kbd record_;
};

}  // namespace ui::components::kbd
