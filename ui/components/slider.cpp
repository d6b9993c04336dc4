#include "ui/components/slider.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include "shell/language.h"
#include "shell/log.h"
#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/value_text.h"

namespace ui::components::slider {
namespace {
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// The row is as high as its tallest box: Reset and the value text (22 px),
// or the value entry while it is open (24 px).
constexpr int kTopRowHeight = 22;
constexpr int kEditingTopRowHeight = 24;

float fraction(const Slider& s, double v) {
  if (!(s.min < s.max)) return (std::isnan(s.min) || std::isnan(s.max)) ? NAN : 0.0f;
  return static_cast<float>(std::clamp((v - s.min) / (s.max - s.min), 0.0, 1.0));
}
}  // namespace

TrackFractions track_fractions(const Slider& s) {
  TrackFractions f{};
  f.default_fraction = fraction(s, s.default_value);
  f.value_fraction = std::isnan(s.value) ? NAN : fraction(s, s.value);
  f.default_inside = s.min < s.default_value && s.default_value < s.max;
  if (f.default_inside) {
    if (std::isnan(f.value_fraction)) {
      f.fill_lo = f.fill_hi = f.default_fraction;
    } else {
      f.fill_lo = std::min(f.default_fraction, f.value_fraction);
      f.fill_hi = std::max(f.default_fraction, f.value_fraction);
    }
  } else {
    f.fill_lo = 0;
    f.fill_hi = f.value_fraction;
  }
  return f;
}

std::optional<double> commit_value(const Slider& s, double v) {
  if (s.step > 0) v = s.min + std::round((v - s.min) / s.step) * s.step;
  if (!(s.min <= s.max)) {
    // A broken range is the owner's fault; drawing goes on, the change is dropped.
    shell::log::error("ui::components::slider",
                      "slider \"" + s.id + "\" has an invalid range " + format_value(s.min, 6) + ".." +
                          format_value(s.max, 6) + "; change dropped");
    return std::nullopt;
  }
  v = std::clamp(v, s.min, s.max);
  if (!(std::abs(v - s.value) > kEpsilon)) return std::nullopt;
  return v;
}

double value_at(const Slider& s, float pointer_x, float track_left, float track_width) {
  const float t = std::clamp((pointer_x - track_left) / std::max(track_width, 1.0f), 0.0f, 1.0f);
  return s.min + (s.max - s.min) * static_cast<double>(t);
}

std::string value_text(const Slider& s) {
  std::string text = format_value(s.value, s.decimals);
  if (s.units_) text.append(" ").append(*s.units_);
  return text;
}

// How far the 16 px thumb reaches past either end of the track, and the room
// around it for its ring and drop shadow.
constexpr int kThumbReach = 8;
constexpr int kThumbMargin = 5;
// How far the thumb's layer reaches past the track: to the sides, and above
// and below (the thumb sits 1 px below the track's top, 16 of its 18 px).
constexpr int kLayerSide = kThumbReach + kThumbMargin;
constexpr int kLayerAbove = kThumbMargin - 1, kLayerBelow = kThumbMargin + 1 + 16 - 18;

// The thumb with its ring and drop shadow, drawn once per palette and scale:
// a panel shows dozens of sliders, and its shadows are costly to draw.
const QPixmap& thumb_picture(const Palette& pal, qreal scale) {
  struct Kept {
    bool dark = false;
    Hsla thumb, border, shadow;
    qreal scale = 0;
    QPixmap picture;
  };
  static std::vector<Kept> kept;
  for (const Kept& k : kept)
    if (k.dark == pal.dark && k.thumb == pal.thumb && k.border == pal.thumb_border && k.shadow == pal.thumb_shadow &&
        k.scale == scale)
      return k.picture;
  if (kept.size() >= 8) kept.erase(kept.begin());
  const int side = 16 + 2 * kThumbMargin;
  QPixmap picture(QSize(side, side) * scale);
  picture.setDevicePixelRatio(scale);
  picture.fill(Qt::transparent);
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF thumb(kThumbMargin, kThumbMargin, 16, 16);
    const std::array<BoxShadow, 2> shadows{{{pal.thumb_border, 0, 0, 0, 1}, {pal.thumb_shadow, 0, 1, 3, 0}}};
    paint_box_shadows(p, thumb, 8, shadows);
    p.setBrush(to_qcolor(pal.thumb));
    p.drawEllipse(thumb);
  }
  kept.push_back({pal.dark, pal.thumb, pal.thumb_border, pal.thumb_shadow, scale, std::move(picture)});
  return kept.back().picture;
}

// The track element: it takes presses, drags and keys and maps the pointer
// over its whole width, as its bounds recorded when it was last laid out on
// screen say. Its slider draws the bar, the default mark and the fill; the
// thumb, which at either end of the range reaches half a thumb past the track
// and so past the slider, is drawn by a layer over the slider in the
// slider's parent.
class SliderTrack : public QWidget {
 public:
  explicit SliderTrack(SliderWidget* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("track"));
    setFixedHeight(18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    make_tab_stop(this, 4, QAccessible::Slider);
  }

  void show_record(const Slider& s) {
    const TrackFractions f = track_fractions(s);
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const bool changed = !same(f.value_fraction, f_.value_fraction) || !same(f.fill_lo, f_.fill_lo) ||
                         !same(f.fill_hi, f_.fill_hi) || !same(f.default_fraction, f_.default_fraction) ||
                         f.default_inside != f_.default_inside || s.gradient_ != gradient_;
    f_ = f;
    gradient_ = s.gradient_;
    if (changed) owner_->track_changed();
  }

  bool dragging = false;
  // The track's width when it was last laid out on screen; nothing before.
  std::optional<float> laid_out_width;

  // Bar, default mark and fill, with the track's top-left at the origin.
  void draw_bar(QPainter& p) const {
    const Palette& pal = current_palette();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const float w = static_cast<float>(width());
    const QRectF bar(0, 7, w, 4);
    if (gradient_) {
      QLinearGradient g(bar.topLeft(), bar.topRight());
      const bool temp = *gradient_ == SliderGradient::Temperature;
      g.setColorAt(0, to_qcolor(temp ? Hsla{0.58f, 0.75f, 0.55f, 1} : Hsla{0.33f, 0.65f, 0.45f, 1}));
      g.setColorAt(1, to_qcolor(temp ? Hsla{0.14f, 0.90f, 0.55f, 1} : Hsla{0.86f, 0.70f, 0.55f, 1}));
      p.setBrush(g);
    } else {
      p.setBrush(to_qcolor(pal.fill));
    }
    p.drawRoundedRect(bar, 2, 2);
    if (f_.default_inside) {
      p.setBrush(to_qcolor(pal.border_strong));
      p.drawRect(QRectF(std::round(f_.default_fraction * w), 4, 1, 10));
    }
    if (!gradient_ && !std::isnan(f_.fill_hi)) {
      p.setBrush(to_qcolor(pal.text_secondary));
      p.drawRoundedRect(QRectF(f_.fill_lo * w, 7, (f_.fill_hi - f_.fill_lo) * w, 4), 2, 2);
    }
  }

  // The thumb, centred on the value, in the same coordinates.
  void draw_thumb(QPainter& p) const {
    if (std::isnan(f_.value_fraction)) return;
    const QPointF left_top(f_.value_fraction * static_cast<float>(width()) - kThumbReach, 1);
    p.drawPixmap(left_top - QPointF(kThumbMargin, kThumbMargin), thumb_picture(current_palette(), device_scale(p)));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // A track not laid out yet has no bounds to map the pointer over.
    if (!laid_out_width) return;
    QPointer<SliderTrack> self(this);
    owner_->commit(value_under(static_cast<float>(event->position().x())));
    if (self) dragging = true;
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    dragging = false;
    owner_->commit(owner_->record().default_value);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    // The implicit grab keeps the moves coming with the pointer outside.
    if (!dragging || !(event->buttons() & Qt::LeftButton) || !laid_out_width) return;
    owner_->commit(value_under(static_cast<float>(event->position().x())));
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dragging = false;
  }

  void moveEvent(QMoveEvent*) override { owner_->track_changed(); }
  void resizeEvent(QResizeEvent*) override {
    // A hidden track's size is not the one it will be shown at.
    if (isVisible()) laid_out_width = static_cast<float>(width());
    owner_->track_changed();
  }
  void showEvent(QShowEvent*) override { laid_out_width = static_cast<float>(width()); }

  void keyPressEvent(QKeyEvent* event) override {
    const Slider& s = owner_->record();
    const double d = s.step * ((event->modifiers() & Qt::ShiftModifier) ? 10 : 1);
    const std::string_view key = key_name(event);
    double requested;
    if (key == "right" || key == "up") requested = s.value + d;
    else if (key == "left" || key == "down") requested = s.value - d;
    else if (key == "home") requested = s.min;
    else if (key == "end") requested = s.max;
    else return event->ignore();
    event->accept();
    owner_->commit(requested);
  }

 private:
  double value_under(float x) const { return value_at(owner_->record(), x, 0, *laid_out_width); }

  SliderWidget* owner_;
  TrackFractions f_{NAN, NAN, NAN, NAN, false};
  std::optional<SliderGradient> gradient_;
};

// The thumb's layer: over the track and half a thumb beside either end, in
// the slider's parent, so that the thumb is whole at the ends of the range.
// Presses go through it to what lies beneath.
class ThumbLayer : public QWidget {
 public:
  ThumbLayer(SliderTrack* track, QWidget* parent) : QWidget(parent), track_(track) {
    setObjectName(QStringLiteral("thumb"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.translate(kLayerSide, kLayerAbove);
    track_->draw_thumb(p);
  }

 private:
  SliderTrack* track_;
};

SliderWidget::SliderWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  top_row_ = new QWidget(this);
  auto* row = new QHBoxLayout(top_row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  label_ = new ClickBox(top_row_);
  label_->setObjectName(QStringLiteral("label"));
  label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  reset_ = new ClickBox(top_row_);
  reset_->setObjectName(QStringLiteral("reset"));
  set_accessible_role(reset_, QAccessible::Button);
  value_ = new ClickBox(top_row_);
  value_->setObjectName(QStringLiteral("value"));
  set_accessible_role(value_, QAccessible::Button);
  row->addWidget(label_, 1);
  row->addWidget(reset_);
  row->addWidget(value_);
  top_row_->setFixedHeight(kTopRowHeight);
  track_ = new SliderTrack(this);
  column->addWidget(top_row_);
  column->addWidget(track_);
  connect(&theme(), &Theme::changed, this, [this] { restyle_children(true); update(); });
}

SliderWidget::~SliderWidget() { delete thumb_layer_.data(); }

bool SliderWidget::dragging() const { return track_->dragging; }

void SliderWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.translate(track_->pos());
  track_->draw_bar(p);
  // Without a parent to hold the thumb's layer the slider draws the thumb.
  if (!thumb_layer_) track_->draw_thumb(p);
}

bool SliderWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
      place_thumb_layer();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void SliderWidget::track_changed() {
  update(track_->geometry());
  place_thumb_layer();
}

void SliderWidget::place_thumb_layer() {
  QWidget* parent = parentWidget();
  if (!parent) {
    delete thumb_layer_.data();
    return;
  }
  if (!thumb_layer_) {
    thumb_layer_ = new ThumbLayer(track_, parent);
    thumb_layer_->raise();
  } else if (thumb_layer_->parentWidget() != parent) {
    thumb_layer_->setParent(parent);
    thumb_layer_->raise();
  }
  const QRect track(track_->mapTo(parent, QPoint(0, 0)), track_->size());
  thumb_layer_->setGeometry(track.adjusted(-kLayerSide, -kLayerAbove, kLayerSide, kLayerBelow));
  thumb_layer_->setVisible(!isHidden());
  thumb_layer_->update();
}

void SliderWidget::apply(Slider record) {
  // The Reset button and the value entry's hint carry the controls' own
  // texts, so a language switch restyles them as well.
  const bool looks_changed = !styled_ || record.label != record_.label || record.tip_ != record_.tip_ ||
                             record.id != record_.id || record.units_ != record_.units_ ||
                             styled_language_ != shell::language_index();
  record_ = std::move(record);
  restyle_children(looks_changed);
}

void SliderWidget::restyle_children(bool force) {
  const Palette& pal = current_palette();
  const std::string text = value_text(record_);
  const bool show_reset = std::abs(record_.value - record_.default_value) > kEpsilon;
  if (force) {
    styled_ = true;
    styled_language_ = shell::language_index();
    setObjectName(QString::fromStdString(record_.id));
    ClickBoxSpec label;
    label.text_color = pal.text;
    label.label = QString::fromStdString(record_.label);
    label.label_grows = true;
    label.font = font_for(BODY, font());
    label.align = Qt::AlignLeft | Qt::AlignVCenter;
    label.height = 18;
    label.interactive = false;
    label.tip = record_.tip_;
    label_->apply(std::move(label));

    ClickBoxSpec reset = icon_box_spec("icons/rotate-ccw.svg", 14, 22, pal.text_tertiary);
    reset.hover_text_color = pal.text;
    reset.hover_background = pal.hover;
    reset.pressed_background = pal.hover;
    reset.radius = 4;
    reset.reveal_group = this;
    const std::string reset_text(control_text(ControlText::Reset));
    reset.tip = Tip::titled(reset_text);
    QPointer<SliderWidget> self(this);
    reset.on_click = [self] {
      if (self) self->commit(self->record_.default_value);
    };
    reset_->setAccessibleName(QString::fromStdString(reset_text));
    reset_->apply(std::move(reset));
    shown_text_.clear();
  }
  reset_->setVisible(show_reset);

  if (force || text != shown_text_) {
    shown_text_ = text;
    ClickBoxSpec value;
    value.text_color = pal.text_secondary;
    value.hover_text_color = pal.text;
    value.hover_background = pal.fill;
    value.pressed_background = pal.fill;
    value.radius = 4;
    value.label = QString::fromStdString(text);
    QFont mono = font_for(SMALL, font());
    set_monospaced_family(mono);
    value.font = mono;
    value.align = Qt::AlignRight | Qt::AlignVCenter;
    value.padding_left = value.padding_right = 6;
    value.height = 22;
    value.min_width = 42;
    value.activate_by_keys = false;
    const std::string hint(control_text(ControlText::EntryHint));
    value.tip = Tip::titled(hint);
    QPointer<SliderWidget> self(this);
    value.on_click = [self] {
      if (self) self->open_entry();
    };
    value_->setAccessibleName(QString::fromStdString(hint + ": " + text));
    value_->apply(std::move(value));
  }
  track_->setAccessibleName(QString::fromStdString(record_.label));
  track_->setProperty("lf_value_text", QString::fromStdString(text));
  track_->setProperty("lf_value", record_.value);
  track_->setProperty("lf_minimum", record_.min);
  track_->setProperty("lf_maximum", record_.max);
  track_->setProperty("lf_step", record_.step);
  track_->show_record(record_);
}

void SliderWidget::commit(double requested) {
  const std::optional<double> v = commit_value(record_, requested);
  if (!v || !record_.on_change_) return;
  auto handler = record_.on_change_;
  handler(*v, *window());
}

void SliderWidget::open_entry() {
  if (entry_) return;
  const Palette& pal = current_palette();
  entry_ = new QLineEdit(top_row_);
  entry_->setFixedSize(64, 24);
  QFont f = font_for(SMALL, font());
  entry_->setFont(f);
  entry_->setFrame(false);
  entry_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; background: %2; color: %3;"
                                       " padding: 0 4px; }")
                            .arg(to_qcolor(pal.accent).name(), to_qcolor(pal.surface_raised).name(),
                                 to_qcolor(pal.text).name()));
  entry_->setText(QString::fromStdString(format_value(record_.value, record_.decimals)));
  entry_->setCursorPosition(entry_->text().size());
  entry_->deselect();
  entry_->installEventFilter(this);
  // The layout hands back the item it held for the label; it is ours to free.
  delete top_row_->layout()->replaceWidget(value_, entry_);
  value_->hide();
  top_row_->setFixedHeight(kEditingTopRowHeight);
  entry_->show();
  entry_->setFocus(Qt::OtherFocusReason);
}

void SliderWidget::close_entry(bool evaluate) {
  if (!entry_) return;
  QLineEdit* entry = entry_;
  entry_ = nullptr;
  entry->removeEventFilter(this);
  const std::string text = entry->text().toStdString();
  delete top_row_->layout()->replaceWidget(entry, value_);
  value_->show();
  top_row_->setFixedHeight(kTopRowHeight);
  entry->hide();
  entry->deleteLater();
  if (evaluate) {
    const std::optional<std::string_view> unit =
        record_.units_ ? std::optional<std::string_view>(*record_.units_) : std::nullopt;
    if (const auto v = evaluate_entry(text, unit, record_.value)) commit(*v);
  }
}

bool SliderWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_) {
    if (event->type() == QEvent::KeyPress) {
      const std::string_view key = key_name(static_cast<QKeyEvent*>(event));
      if (key == "enter" || key == "escape") {
        close_entry(key == "enter");
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // The window losing activation or the entry's own context menu leaves
      // the focus where it was within the window: the entry stays open.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) close_entry(true);
    }
  }
  return QWidget::eventFilter(watched, event);
}

SliderWidget* into_widget(Slider record, QWidget* parent) {
  auto* w = new SliderWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::slider
