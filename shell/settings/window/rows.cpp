#include "shell/settings/window/rows.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "shell/settings/window/look.h"
#include "ui/components/paint.h"

namespace shell::settings {
namespace {

namespace uc = ui::components;

constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kColumnGap = 20;
constexpr int kLineGap = 8;

// Draws the rounded card and a divider under every row but the last.
class Card : public QWidget {
 public:
  explicit Card(const std::vector<QWidget*>& rows) {
    setObjectName(QStringLiteral("settings-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (QWidget* row : rows) {
      column->addWidget(row);
      rows_.push_back(row);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const uc::Palette& pal = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(uc::to_qcolor(pal.border), 1));
    p.setBrush(uc::to_qcolor(pal.surface_raised));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
      const QRect box = rows_[i]->geometry();
      p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), uc::to_qcolor(pal.border));
    }
  }

 private:
  std::vector<QWidget*> rows_;
};

}  // namespace

SettingRow::SettingRow(std::string_view title, const std::optional<std::string>& description, QWidget* control,
                       const std::optional<std::string>& note, QWidget* parent)
    : QWidget(parent), control_(control) {
  const uc::Palette& pal = colors();
  text_ = new QWidget(this);
  auto* column = new QVBoxLayout(text_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(text_block(title, kRowTitleStyle, pal.text));
  if (description) column->addWidget(text_block(*description, kDescriptionStyle, pal.text_secondary));
  if (note) {
    auto* line = text_block(*note, kRowTitleStyle, pal.text);
    line->setObjectName(QStringLiteral("setting-note"));
    column->addWidget(line);
  }
  if (control_) control_->setParent(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QSize SettingRow::control_size() const {
  if (!control_) return {0, 0};
  return control_->sizeHint().expandedTo(control_->minimumSizeHint());
}

// On a line of its own the control takes its own width, or the whole line
// when it grows, and the height it needs at that width.
QSize SettingRow::wrapped_control_size(int inner) const {
  const QSize natural = control_size();
  const bool grows = control_->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
  const int width = grows ? inner : std::min(natural.width(), inner);
  const int height = control_->hasHeightForWidth() ? control_->heightForWidth(width) : natural.height();
  return {width, height};
}

bool SettingRow::wraps_at(int width) const {
  if (!control_) return false;
  return width - 2 * kPadX - control_size().width() - kColumnGap < kRowTextMinWidth;
}

int SettingRow::heightForWidth(int width) const {
  const int inner = std::max(0, width - 2 * kPadX);
  const QSize control = control_size();
  if (wraps_at(width)) return 2 * kPadY + text_->heightForWidth(inner) + kLineGap + wrapped_control_size(inner).height();
  const int text_width = control_ ? inner - control.width() - kColumnGap : inner;
  return 2 * kPadY + std::max(text_->heightForWidth(text_width), control.height());
}

QSize SettingRow::sizeHint() const {
  const int width = 2 * kPadX + kRowTextMinWidth + (control_ ? kColumnGap + control_size().width() : 0) + 120;
  return {width, heightForWidth(width)};
}

QSize SettingRow::minimumSizeHint() const {
  const int width = 2 * kPadX + std::max(kRowTextMinWidth, control_size().width());
  return {width, heightForWidth(width)};
}

void SettingRow::resizeEvent(QResizeEvent*) { place(); }

void SettingRow::place() {
  const int inner = std::max(0, width() - 2 * kPadX);
  const QSize control = control_size();
  if (wraps_at(width())) {
    const int text_height = text_->heightForWidth(inner);
    text_->setGeometry(kPadX, kPadY, inner, text_height);
    control_->setGeometry(QRect(QPoint(kPadX, kPadY + text_height + kLineGap), wrapped_control_size(inner)));
    return;
  }
  const int text_width = control_ ? inner - control.width() - kColumnGap : inner;
  const int text_height = text_->heightForWidth(text_width);
  const int content = std::max(text_height, control.height());
  const int top = (height() - content) / 2;
  text_->setGeometry(kPadX, top + (content - text_height) / 2, text_width, text_height);
  if (control_)
    control_->setGeometry(kPadX + inner - control.width(), top + (content - control.height()) / 2, control.width(),
                          control.height());
}

SettingRow* setting_row(std::string_view title, const std::optional<std::string>& description, QWidget* control,
                        const std::optional<std::string>& note) {
  return new SettingRow(title, description, control, note);
}

QWidget* settings_card(const std::vector<QWidget*>& rows) { return new Card(rows); }

namespace {

// Controls side by side that go on to further lines where the width ends.
class WrappingGroup : public QWidget {
 public:
  explicit WrappingGroup(const std::vector<QWidget*>& controls) {
    for (QWidget* control : controls) {
      control->setParent(this);
      controls_.push_back(control);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(width, false); }
  QSize sizeHint() const override {
    int width = 0;
    for (QWidget* control : controls_) width += control->sizeHint().width() + (width ? kLineGap : 0);
    return {width, place(width, false)};
  }
  QSize minimumSizeHint() const override {
    int width = 0;
    for (QWidget* control : controls_) width = std::max(width, control->sizeHint().width());
    return {width, place(width, false)};
  }

 protected:
  void resizeEvent(QResizeEvent*) override { place(width(), true); }

 private:
  // The height the controls take at the width; moves them there when asked.
  int place(int width, bool move) const {
    int x = 0, y = 0, line = 0;
    for (QWidget* control : controls_) {
      const QSize size = control->sizeHint();
      if (x > 0 && x + size.width() > width) {
        x = 0;
        y += line + kLineGap;
        line = 0;
      }
      if (move) control->setGeometry(x, y, size.width(), size.height());
      x += size.width() + kLineGap;
      line = std::max(line, size.height());
    }
    return y + line;
  }
  std::vector<QWidget*> controls_;
};

}  // namespace

QWidget* wrapping_group(const std::vector<QWidget*>& controls) { return new WrappingGroup(controls); }

QWidget* control_group(const std::vector<QWidget*>& controls) {
  auto* group = new QWidget;
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (QWidget* control : controls) row->addWidget(control, 0, Qt::AlignVCenter);
  return group;
}

}  // namespace shell::settings
