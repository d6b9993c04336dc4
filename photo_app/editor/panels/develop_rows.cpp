/*
 * Builds the small controls of the develop panel and lays out rows that wrap. The sliders, the
 * fringe toggle and the band swatches hold no truth of their own: the owner pushes state in
 * through a show call, the widget paints it, and user input goes out through a stored handler. The
 * shown state changes only when the owner calls show again. The wrapping row is separate from this
 * and uses one routine both to measure its children and to place them.
 */
#include "photo_app/editor/panels/develop_rows.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "photo_app/editor/panels/plots.h"
#include "ui/components/helpers.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;
using uc::slider::Slider;

namespace {

// Compares exactly, value included, so the smallest change counts as a new row. A field left out
// here would not refresh the slider when it alone changes.
bool same_row(const SliderRow& a, const SliderRow& b) {
  return a.id == b.id && a.label == b.label && a.tooltip == b.tooltip && a.other_name == b.other_name &&
         a.value == b.value && a.range.min == b.range.min && a.range.max == b.range.max &&
         a.range.default_value == b.range.default_value && a.range.step == b.range.step &&
         a.range.decimals == b.range.decimals && a.range.track == b.range.track;
}

}  // namespace

Slider develop_slider(const SliderRow& row, std::function<void(double)> on_change) {
  uc::Tip tip = uc::Tip::titled(row.label).with_detail(row.tooltip);
  tip.alias = row.other_name;
  Slider slider = Slider::make(row.id, row.label)
                      .tip(std::move(tip))
                      .range(row.range.min, row.range.max)
                      .reset_to(row.range.default_value)
                      .step_by(row.range.step)
                      .with_decimals(row.range.decimals)
                      .current(row.value)
                      .on_change([on_change = std::move(on_change)](double value, QWidget&) { on_change(value); });
  // Rows without a track style keep the gradient the slider record starts with.
  if (row.range.track)
    slider.gradient_ = *row.range.track == TrackStyle::Temperature ? uc::slider::SliderGradient::Temperature
                                                                   : uc::slider::SliderGradient::Tint;
  return slider;
}

// An unchanged row returns before the handler is looked at, so the earlier handler stays in use.
// Handlers should therefore work from the row passed to them and not from captured state that can
// change while the row stays equal.
void DevelopSliderWidget::show_row(SliderRow row, const Handler& handler) {
  if (shown_ && same_row(row, row_)) return;
  shown_ = true;
  row_ = std::move(row);
  // The handler holds the row it was made for: its label is the step's label.
  apply(develop_slider(row_, [handler, shown = row_](double value) { handler(shown, value); }));
}

// Colours are read from the palette current at the call, so a spec made before a theme change
// still carries the old ones. The radius of 13 is half the height of 26, which makes the ends
// round.
uc::ClickBoxSpec chip_spec(std::string label, std::function<void()> on_click) {
  const uc::Palette& pal = uc::current_palette();
  uc::ClickBoxSpec spec;
  spec.background = pal.fill;
  spec.hover_background = uc::blend(pal.fill, pal.hover);
  spec.pressed_background = uc::blend(pal.fill, pal.pressed);
  spec.text_color = pal.text;
  spec.radius = 13;
  spec.label = QString::fromStdString(label);
  spec.font = uc::font_for(uc::SMALL, QFont());
  spec.padding_left = spec.padding_right = 10;
  spec.height = 26;
  spec.focusable = true;
  spec.on_click = std::move(on_click);
  return spec;
}

// --- Fringe toggle -------------------------------------------------------------

FringeToggle::FringeToggle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fringes"));
  setAttribute(Qt::WA_Hover);
  setFixedHeight(26);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  uc::install_control_support();
  uc::make_tab_stop(this, 13, QAccessible::CheckBox);
  // Painting reads the palette afresh, so a repaint is enough to follow a theme change.
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
}

void FringeToggle::show_state(bool on, std::string text, std::function<void(bool)> on_toggle) {
  // Stored before the early return, so a new handler takes effect even when the flag and text are
  // the same.
  on_toggle_ = std::move(on_toggle);
  const QString shown = QString::fromStdString(text);
  if (on == on_ && shown == text_) return;
  on_ = on;
  text_ = shown;
  setAccessibleName(text_);
  setProperty("lf_checked", on_);
  // The width hint depends on the text, so the surrounding layout has to ask again.
  updateGeometry();
  update();
}

QSize FringeToggle::sizeHint() const {
  const float text = uc::measure_text_width(text_, font(), uc::SMALL.size, uc::SMALL.weight, 0);
  // Left padding, mark, gap, text and right padding, rounded up so the text is not cut: a text
  // 61.3 px wide gives 101.3, hence 102. These numbers must match the positions used in
  // paintEvent.
  return {static_cast<int>(std::ceil(10 + 14 + 6 + text + 10)), 26};
}

void FringeToggle::paintEvent(QPaintEvent*) {
  const uc::Palette& pal = uc::current_palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(uc::to_qcolor(hovered_ ? uc::blend(pal.fill, pal.hover) : pal.fill));
  p.drawRoundedRect(QRectF(rect()), 13, 13);
  const QRectF mark(10, 6, 14, 14);
  if (on_) {
    p.setBrush(uc::to_qcolor(pal.accent));
    p.drawRoundedRect(mark, 4, 4);
    uc::paint_icon(p, mark.adjusted(1, 1, -1, -1), "icons/check.svg", uc::to_qcolor(pal.on_accent));
  } else {
    p.setPen(QPen(uc::to_qcolor(pal.border_strong), 1.25));
    p.setBrush(uc::to_qcolor(pal.surface_raised));
    p.drawRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }
  // The pen is still unset after the checked branch and border-coloured after the other, so it has
  // to be set for the text.
  p.setPen(uc::to_qcolor(pal.text));
  p.setFont(uc::font_for(uc::SMALL, font()));
  p.drawText(QRectF(mark.right() + 6, 0, width() - mark.right() - 16, height()), Qt::AlignLeft | Qt::AlignVCenter,
             text_);
}

// Runs a copy because the handler may lead to show_state, which replaces on_toggle_ while the call
// is still in progress. The flag itself is left for show_state to change.
void FringeToggle::toggle() {
  if (!on_toggle_) return;
  auto handler = on_toggle_;
  handler(!on_);
}

void FringeToggle::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the widget does nothing, so a press can be abandoned by dragging away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
}

void FringeToggle::keyPressEvent(QKeyEvent* event) {
  if (!uc::is_activation_key(event)) return event->ignore();
  event->accept();
  toggle();
}

void FringeToggle::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void FringeToggle::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// --- Band swatches -------------------------------------------------------------

class BandSwatches::Swatch : public QWidget {
 public:
  Swatch(BandSwatches* owner, int band) : QWidget(owner), owner_(owner), band_(band) {
    setObjectName(QStringLiteral("band-%1").arg(band));
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    uc::make_tab_stop(this, 13, QAccessible::RadioButton);
    const MixerBand& spec = mixer_bands()[static_cast<std::size_t>(band)];
    const auto c = pure_hue(spec.hue_degrees);
    colour_ = QColor::fromRgbF(c[0], c[1], c[2]);
  }
  void set_name(const std::string& name) {
    setAccessibleName(QString::fromStdString(name));
    uc::attach_tip(this, uc::Tip::titled(name));
  }
  void set_chosen(bool chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    setProperty("lf_checked", chosen_);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A circle 22 px across; the chosen one ringed 2 px wide, a pixel apart.
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(c, 11, 11);
    if (chosen_) {
      p.setPen(QPen(uc::to_qcolor(uc::current_palette().text), 2));
      p.setBrush(Qt::NoBrush);
      // A 2 px pen at radius 13 covers 12 to 14 px from the centre, which just reaches the edge of
      // the 28 px widget.
      p.drawEllipse(c, 13, 13);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) owner_->choose(band_);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!uc::is_activation_key(event)) return event->ignore();
    event->accept();
    owner_->choose(band_);
  }

 private:
  BandSwatches* owner_;
  int band_;
  QColor colour_;
  bool chosen_ = false;
};

BandSwatches::BandSwatches(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("bands"));
  setFixedHeight(28);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  uc::install_control_support();
  // Swatches are added in band order, so an index in swatches_ is also the band number. As
  // children of this widget they are deleted with it.
  for (int band = 0; band < settings::BandCount; ++band) swatches_.push_back(new Swatch(this, band));
  connect(&uc::theme(), &uc::Theme::changed, this, [this] {
    for (Swatch* s : swatches_) s->update();
  });
}

void BandSwatches::show_band(int band, std::function<void(int)> on_choose) {
  band_ = band;
  on_choose_ = std::move(on_choose);
  for (std::size_t i = 0; i < swatches_.size(); ++i) {
    swatches_[i]->set_chosen(static_cast<int>(i) == band);
    swatches_[i]->set_name(std::string(develop_text(mixer_bands()[i].name)));
  }
}

// Copies the handler for the same reason as the fringe toggle: it may call show_band, which
// replaces on_choose_. The ring moves only through show_band.
void BandSwatches::choose(int band) {
  if (!on_choose_) return;
  auto handler = on_choose_;
  handler(band);
}

void BandSwatches::resizeEvent(QResizeEvent*) {
  // Spread across the width: the first at the left edge, the last at the right.
  const int n = static_cast<int>(swatches_.size());
  // At width 308 with eight swatches the step is 280 / 7 = 40, so the last one starts at 280 and
  // ends at 308. Rounding each product, not the step, keeps errors from adding up. A single swatch
  // avoids dividing by zero.
  const double step = n > 1 ? (width() - 28) / double(n - 1) : 0;
  for (int i = 0; i < n; ++i) swatches_[static_cast<std::size_t>(i)]->move(static_cast<int>(std::round(i * step)), 0);
}

// --- Flow row ----------------------------------------------------------------------

FlowRow::FlowRow(int gap, QWidget* parent) : QWidget(parent), gap_(gap) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void FlowRow::add(QWidget* child) {
  child->setParent(this);
  children_.push_back(child);
  updateGeometry();
}

// Returns the height used and moves children only if asked, so measuring and placing cannot
// disagree. With width 200, gap 8 and children 90, 80 and 60 wide, all 26 high, the first two sit
// at x 0 and 98; the third would end at 246, so it starts a line at y 34 and the result is 60.
// Hidden children take no room.
int FlowRow::place(int width, bool move) const {
  int x = 0, y = 0, line = 0;
  for (QWidget* child : children_) {
    if (child->isHidden()) continue;
    const QSize size = child->sizeHint().boundedTo(QSize(width, QWIDGETSIZE_MAX));
    // The first child of a line never wraps; one wider than the row has already been cut to its
    // width.
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += line + gap_;
      line = 0;
    }
    if (move) child->setGeometry(x, y, size.width(), size.height());
    x += size.width() + gap_;
    line = std::max(line, size.height());
  }
  return y + line;
}

int FlowRow::heightForWidth(int width) const { return place(width, false); }

// The preferred size is everything on one line, with gaps only between children.
QSize FlowRow::sizeHint() const {
  int w = 0, h = 0;
  for (QWidget* child : children_) {
    if (child->isHidden()) continue;
    w += child->sizeHint().width() + (w ? gap_ : 0);
    h = std::max(h, child->sizeHint().height());
  }
  return {w, h};
}

// A minimum width of 0 lets the row shrink and wrap. Before it has a width, the one-line width
// stands in, since measuring at 0 would wrap after each child.
QSize FlowRow::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())}; }

void FlowRow::resizeEvent(QResizeEvent*) { place(width(), true); }

bool FlowRow::event(QEvent* event) {
  // There is no QLayout here, so this event is how the row learns that a child's size hint or
  // visibility changed.
  if (event->type() == QEvent::LayoutRequest) place(width(), true);
  return QWidget::event(event);
}

}  // namespace photo_app::editor::panels
