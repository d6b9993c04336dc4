/*
 * Draws a small rounded pill with a state dot, an icon and one line of text, and turns a left
 * press and release on it into a callback. apply() stores what to show and asks for a new layout
 * and a repaint. sizeHint() and paintEvent() both work from that stored text with the same font
 * and spacing constants, so a change to the layout in one needs the same change in the other.
 */
#include "photo_app/editor/window/ai_chip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "photo_app/editor/window/texts.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"

namespace photo_app::editor::window {

namespace uc = ui::components;

namespace {

constexpr int kHeight = 24;
constexpr int kMinWidth = 28;
constexpr int kMarginLeft = 4;
constexpr int kPadding = 10;
constexpr int kGap = 6;
constexpr int kDot = 6;
constexpr int kIcon = 12;
constexpr int kMaxLabel = 200;

QString from_utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

uc::Hsla chip_state_color(ChipState state, const uc::Palette& palette) {
  switch (state) {
    case ChipState::Working:
      return palette.warning;
    case ChipState::Connected:
      return palette.success;
    case ChipState::On:
      break;
  }
  return palette.accent;
}

AiConnectChip::AiConnectChip(QWidget* parent) : QWidget(parent) {
  uc::install_control_support();
  setObjectName(QStringLiteral("ai-connect-chip"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  uc::attach_tip(this, uc::Tip::titled(std::string(window_text(WindowText::AiChipTip))));
  connect(&uc::theme(), &uc::Theme::changed, this, qOverload<>(&QWidget::update));
}

void AiConnectChip::apply(AiChip chip) {
  if (chip == chip_) return;
  chip_ = std::move(chip);
  uc::attach_tip(this, uc::Tip::titled(std::string(window_text(WindowText::AiChipTip))));
  // The size policy is fixed, so a layout follows the new text's width once it is told that
  // sizeHint() has changed.
  updateGeometry();
  update();
}

QFont AiConnectChip::text_font() const { return uc::font_for(uc::SMALL, font()); }

// Adds up what paintEvent() lays out from left to right. A text 80.2 px wide counts as 81, the
// pill is then 20 + 6 + 6 + 12 + 6 + 81 = 131 px and the widget 135 with its left margin. Rounding
// down could cut a text that should fit.
QSize AiConnectChip::sizeHint() const {
  const QFontMetricsF metrics(text_font());
  const int label = std::min(kMaxLabel, static_cast<int>(std::ceil(metrics.horizontalAdvance(from_utf8(chip_.text)))));
  const int chip = std::max(kMinWidth, 2 * kPadding + kDot + kGap + kIcon + kGap + label);
  return {kMarginLeft + chip, kHeight};
}

QSize AiConnectChip::minimumSizeHint() const { return {kMarginLeft + kMinWidth, kHeight}; }

void AiConnectChip::paintEvent(QPaintEvent*) {
  const uc::Palette& palette = uc::current_palette();
  const uc::Hsla base = uc::kit_foreground();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1 px outline within whole pixels, which keeps its straight
  // edges sharp.
  const QRectF box(kMarginLeft + 0.5, 0.5, width() - kMarginLeft - 1.0, kHeight - 1.0);
  const qreal radius = box.height() / 2;
  p.setPen(QPen(uc::to_qcolor(palette.border), 1));
  p.setBrush(uc::to_qcolor(uc::scale_alpha(base, hovered_ ? 0.09f : 0.05f)));
  p.drawRoundedRect(box, radius, radius);

  qreal x = kMarginLeft + kPadding;
  p.setPen(Qt::NoPen);
  p.setBrush(uc::to_qcolor(chip_state_color(chip_.state, palette)));
  p.drawEllipse(QRectF(x, (kHeight - kDot) / 2.0, kDot, kDot));
  x += kDot + kGap;
  const QColor text_color = uc::to_qcolor(uc::scale_alpha(base, 0.82f));
  uc::paint_icon(p, QRectF(x, (kHeight - kIcon) / 2.0, kIcon, kIcon), "icons/bot.svg", text_color);
  x += kIcon + kGap;

  // Outside text (an assistant's own name): drawn as plain text, cut to fit.
  const QFont font = text_font();
  // x is 44 here, so a widget 135 px wide leaves 135 - 10 - 44 = 81 px, the label width sizeHint()
  // counted. At the minimum width of 32 the room is negative, hence the clamps to 0 below.
  const qreal room = std::min<qreal>(kMaxLabel, width() - kPadding - x);
  const QString shown = uc::truncate_text(from_utf8(chip_.text), font, static_cast<float>(std::max<qreal>(0, room)));
  p.setFont(font);
  p.setPen(text_color);
  p.drawText(QRectF(x, 0, std::max<qreal>(0, room), kHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             shown);
}

void AiConnectChip::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void AiConnectChip::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void AiConnectChip::mousePressEvent(QMouseEvent* event) {
  // Taken here, so the title strip never starts moving the window from it.
  event->accept();
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void AiConnectChip::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // A press that slides off the widget before the release does nothing. The release of another
  // button also ends the press, as the flag is cleared either way.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && on_click_) on_click_();
}

}  // namespace photo_app::editor::window
