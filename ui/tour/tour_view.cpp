/*
 * Draws a running tour over a window as three sibling widgets: a masked backdrop, a ring around
 * the target and a card with texts and buttons. sync() brings them in line with the tour's current
 * step and the bounds of its anchor. Changes of the tour call it directly, while anchor, theme and
 * resize events go through schedule(), which merges them. Clicks and keys go back to the Tour,
 * whose changed() signal leads to the next sync(). The card's shadow is painted by the backdrop,
 * so moving the card also means repainting the backdrop.
 */
#include "ui/tour/tour_view.h"

#include <cmath>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/components/button.h"
#include "ui/components/helpers.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/placeholders.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"
#include "ui/tour/anchors.h"
#include "ui/tour/tour.h"

namespace ui::components::tour {

namespace {

constexpr float kCardRadius = 12;
constexpr int kCardPadding = 16;
// The next frame, when a missing target is looked for again.
constexpr int kFrameMs = 16;

// Both the reach in card_shadow_area() and the cached image in paintEvent() are derived from this
// list, so a change here carries over to both.
std::array<BoxShadow, 2> card_shadows(bool dark) {
  const Hsla black = hex_color(0), white = hex_color(0xffffff);
  if (dark) return {{{with_alpha(black, 0.6f), 0, 20, 60, 0}, {with_alpha(white, 0.08f), 0, 0, 0, 1}}};
  return {{{with_alpha(black, 0.18f), 0, 16, 48, 0}, {with_alpha(black, 0.06f), 0, 0, 0, 1}}};
}

std::string text_of(ControlText id) { return std::string(control_text(id)); }

WrappedTextWidget* text_block(const TextSpec& spec, QWidget* parent) {
  auto* w = new WrappedTextWidget(parent);
  w->set_text_style(spec);
  return w;
}

void set_color(QWidget* w, Hsla color) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, to_qcolor(color));
  w->setPalette(pal);
}

}  // namespace

// The 2 px ring around the spotlight hole; the pointer passes through it.
class TourRing : public QWidget {
 public:
  explicit TourRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tour-ring"));
    mark_tour_element(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(to_qcolor(current_palette().accent), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so an inset of 1 keeps the whole 2 px stroke inside the
    // widget. A path radius of 11 then puts the outer edge at 12.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius - 1, kCardRadius - 1);
  }
};

// The step card ("coach").
class TourCard : public QWidget {
 public:
  TourCard(Tour* tour, QWidget* parent) : QWidget(parent), tour_(tour) {
    setObjectName(QStringLiteral("coach"));
    mark_tour_element(this);
    setFixedWidth(static_cast<int>(kCardWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(0);
    counter_ = text_block({12, 16, 600}, this);
    counter_->setObjectName(QStringLiteral("tour-counter"));
    title_ = text_block(HEADING, this);
    title_->setObjectName(QStringLiteral("tour-title"));
    body_ = text_block(BODY, this);
    body_->setObjectName(QStringLiteral("tour-body"));
    column->addWidget(counter_);
    column->addSpacing(4);
    column->addWidget(title_);
    column->addSpacing(6);
    column->addWidget(body_);
    column->addSpacing(14);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPointer<Tour> t(tour);
    // These buttons have only an id and a label so far; show_step() gives them their variant, size
    // and click handler.
    skip_ = button::into_widget(button::Button::make("tour-skip", text_of(ControlText::SkipTour)), this);
    back_ = button::into_widget(button::Button::make("tour-back", text_of(ControlText::Back)), this);
    next_ = button::into_widget(button::Button::make("tour-next", text_of(ControlText::Next)), this);
    buttons->addWidget(skip_);
    buttons->addStretch(1);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    column->addLayout(buttons);
    hide();
  }

  // Fills the card for one step and fits its height to the new texts. Colours are read from the
  // palette on each call, so a theme change needs another call, which sync() makes when
  // content_dirty_ is set.
  void show_step(std::size_t index, std::size_t total, const TourStep& step) {
    const Palette& pal = current_palette();
    // The index counts from zero and the counter from one: index 1 of 4 steps fills in 2 and 4.
    const std::string current = std::to_string(index + 1), count = std::to_string(total);
    counter_->set_text(QString::fromStdString(
        fill_placeholders(control_text(ControlText::StepCounter), {{"current", current}, {"total", count}})));
    title_->set_text(QString::fromStdString(step.title));
    body_->set_text(QString::fromStdString(step.body));
    set_color(counter_, pal.text_tertiary);
    set_color(title_, pal.text);
    set_color(body_, pal.text_secondary);
    // The handlers hold a guarded pointer, so a click after the tour is destroyed does nothing.
    QPointer<Tour> t(tour_);
    using button::Button;
    using button::ButtonSize;
    using button::ButtonVariant;
    skip_->apply(Button::make("tour-skip", text_of(ControlText::SkipTour))
                     .variant(ButtonVariant::Ghost)
                     .size(ButtonSize::Small)
                     .on_click([t](QWidget&) {
                       if (t) t->end_tour(true);
                     }));
    back_->apply(Button::make("tour-back", text_of(ControlText::Back))
                     .variant(ButtonVariant::Ghost)
                     .size(ButtonSize::Small)
                     .on_click([t](QWidget&) {
                       if (t) t->previous_step();
                     }));
    // previous_step() does nothing on the first step, so the button is hidden there.
    back_->setVisible(index > 0);
    // With three steps, index 2 gives 3 == 3 and the label becomes Done. The handler stays the
    // same, since next_step() ends the tour there.
    next_->apply(Button::make("tour-next", text_of(index + 1 == total ? ControlText::Done : ControlText::Next))
                     .variant(ButtonVariant::Primary)
                     .size(ButtonSize::Small)
                     .on_click([t](QWidget&) {
                       if (t) t->next_step();
                     }));
    // The layout has to take in the new texts and the hidden or shown back button before its
    // height is read. The width is fixed, so wrapped text can only change the height.
    layout()->activate();
    setFixedHeight(layout()->hasHeightForWidth() ? layout()->heightForWidth(width()) : layout()->sizeHint().height());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(current_palette().surface_raised));
    p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Keys that a focused button leaves unhandled arrive here through its parent. Ignoring the
    // ones the tour has no use for passes them on to the window.
    if (TourView::handle_key(tour_, event)) return event->accept();
    event->ignore();
  }
  // Accepted so that pointer events on the card do not travel on to the window, its parent.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void wheelEvent(QWheelEvent* e) override { e->accept(); }

 private:
  QPointer<Tour> tour_;
  WrappedTextWidget* counter_;
  WrappedTextWidget* title_;
  WrappedTextWidget* body_;
  button::ButtonWidget* skip_;
  button::ButtonWidget* back_;
  button::ButtonWidget* next_;
};

TourView::TourView(Tour* tour, QWidget* window) : QWidget(window), tour_(tour), window_(window) {
  install_control_support();
  setObjectName(QStringLiteral("tour"));
  mark_tour_element(this);
  setAttribute(Qt::WA_NoSystemBackground);
  // Ring and card are children of the window and not of this view, because the view's mask would
  // also clip its children and cut them off at the hole.
  ring_ = new TourRing(window);
  card_ = new TourCard(tour, window);
  entrance_ = new QVariantAnimation(this);
  entrance_->setStartValue(0.0f);
  entrance_->setEndValue(1.0f);
  entrance_->setDuration(kEntranceMs);
  // A tick of the entrance only moves and fades the card; texts, mask and ring stay as sync() left
  // them.
  connect(entrance_, &QVariantAnimation::valueChanged, this, [this] { place_card(); });
  tour->set_focus_target(this);
  // The tour's own changes draw at once, so that its overlay can take the
  // focus; anchors and the theme coalesce into one draw per turn.
  connect(tour, &Tour::changed, this, [this] {
    content_dirty_ = true;
    sync();
  });
  connect(&TourAnchors::instance(), &TourAnchors::changed, this, [this](WindowId id) {
    if (id == window_id(this)) schedule();
  });
  connect(&theme(), &Theme::changed, this, [this] {
    content_dirty_ = true;
    // The cached shadow is checked only against card size and scale, so a theme change has to
    // empty it here.
    shadow_.image = QImage();
    schedule();
  });
  // A child widget does not follow its parent's size by itself, so the filter watches for the
  // window's resizes.
  window->installEventFilter(this);
  setGeometry(window->rect());
  hide();
}

// The window is the parent of ring and card, so they would outlive this view if not deleted here.
// If the window has already destroyed them, the pointers are null and delete does nothing.
TourView::~TourView() {
  delete card_.data();
  delete ring_.data();
}

QWidget* TourView::ring() const { return ring_.data(); }
QWidget* TourView::card() const { return card_.data(); }

// Merges several requests in one turn of the event loop into one sync(). A direct sync() clears
// the flag, so the timer already queued then finds nothing to do.
void TourView::schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (scheduled_) sync();
  });
}

// Clears the overlay when no tour runs or the target has no bounds. With shown_ empty,
// paintEvent() draws nothing.
void TourView::show_nothing() {
  shown_.reset();
  if (!card_ || !ring_) return;
  ring_->hide();
  card_->hide();
  clearMask();
  // While a target is being looked for, the view stays visible and has no mask, so without this it
  // would block the pointer over the whole window.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  update();
}

// Ends in one of three ways: an idle tour hides everything, a target without bounds clears the
// overlay and arranges another look or the next step, and a found target places mask, ring and
// card.
void TourView::sync() {
  scheduled_ = false;
  if (!window_ || !card_ || !ring_) return;
  setGeometry(window_->rect());
  if (!tour_ || !tour_->running()) {
    // Forgotten here so that the next tour animates its first step even if this one ended on the
    // same index.
    animated_step_.reset();
    entrance_->stop();
    show_nothing();
    hide();
    return;
  }
  // Shown before the target is looked up, so the view can take the focus and react to keys even
  // while the target is missing. Ring and card are raised after it, which puts them above the
  // backdrop.
  show();
  raise();
  const std::size_t index = *tour_->current();
  const TourStep& step = tour_->steps()[index];
  const WindowId id = window_id(window_);
  const std::optional<QRectF> target = anchor_bounds(step.target, id);
  TourAnchors::instance().clear_recorded(id);

  if (!target) {
    show_nothing();
    // Each sync() without bounds counts as a miss, whatever caused it. retry_pending_ keeps a
    // single retry timer waiting when other calls come in between.
    if (tour_->note_missing_target()) {
      if (!retry_pending_) {
        retry_pending_ = true;
        QTimer::singleShot(kFrameMs, this, [this] {
          retry_pending_ = false;
          sync();
        });
      }
    } else {
      // The target never came: move on once this update is over.
      QPointer<Tour> tour(tour_);
      // next_step() emits changed(), which calls sync() again, so calling it right here would nest
      // one update in another. The tour may have ended by the time this runs, hence the second
      // check.
      QTimer::singleShot(0, this, [tour] {
        if (tour && tour->running()) tour->next_step();
      });
    }
    return;
  }

  const bool was_shown = shown_.has_value();
  // Taken before shown_ is overwritten, since the repaint at the end has to cover the old hole as
  // well as the new one.
  const QRect old_hole = was_shown ? backdrop_for(*shown_, size()).hole.toAlignedRect() : QRect();
  shown_ = target;
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  const Backdrop b = backdrop_for(*target, size());
  // The pointer reaches the highlighted element through the hole.
  setMask(QRegion(rect()).subtracted(QRegion(b.hole.toRect())));
  ring_->setGeometry(b.hole.toRect());
  ring_->show();
  ring_->raise();
  // Texts and buttons change with the step; a target that moves moves only
  // the hole, the ring and the card.
  if (content_dirty_) {
    card_->show_step(index, tour_->steps().size(), step);
    content_dirty_ = false;
  }
  // The resting place of the card; place_card() adds the entrance offset on top.
  card_at_ = card_position(*target, size());
  // A target that moves within the same step keeps the index, so the entrance does not start over.
  // With reduced motion the animation stays stopped and place_card() puts the card straight in its
  // place.
  if (animated_step_ != index) {
    animated_step_ = index;
    entrance_->stop();
    if (!theme().reduce_motion()) {
      entrance_->setCurrentTime(0);
      entrance_->start();
    }
  }
  card_->show();
  card_->raise();
  // Needed besides the animation's ticks, which do not come with reduced motion or when the target
  // moves after the entrance is over.
  place_card();
  // The backdrop differs from the last frame only where the hole was or is.
  if (was_shown)
    update(QRegion(old_hole.adjusted(-1, -1, 1, 1)).united(b.hole.toAlignedRect().adjusted(-1, -1, 1, 1)));
  else
    update();
}

// The card's rectangle grown by how far its shadows reach, rounded up with one pixel to spare: an
// extent of 50.2 gives 52 on each side.
QRect TourView::card_shadow_area() const {
  const int reach = static_cast<int>(std::ceil(shadow_extent(card_shadows(theme().dark())))) + 1;
  return card_->geometry().adjusted(-reach, -reach, reach, reach);
}

void TourView::place_card() {
  if (!card_) return;
  // Taken before the move, so that the update at the end also wipes the shadow at the old place.
  const QRect before = card_shadow_area();
  const bool running_entrance = entrance_->state() == QAbstractAnimation::Running;
  // When no entrance is running the progress counts as complete, which gives full opacity and no
  // offset.
  const float progress = running_entrance ? entrance_->currentValue().toFloat() : 1.0f;
  const Entrance e = entrance_at(progress, theme().reduce_motion());
  // With a resting y of 100 and an eased progress of 0.5, the rise is 4 and the card sits at 104
  // with opacity 0.5.
  card_->move(QPoint(static_cast<int>(std::lround(card_at_.x())), static_cast<int>(std::lround(card_at_.y() + e.rise))));
  if (e.opacity < 1) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card_->graphicsEffect());
    if (!effect) {
      effect = new QGraphicsOpacityEffect(card_.data());
      card_->setGraphicsEffect(effect);
    }
    effect->setOpacity(e.opacity);
  } else if (card_->graphicsEffect()) {
    // Setting null deletes the effect, so a card at full opacity is no longer drawn through it.
    card_->setGraphicsEffect(nullptr);
  }
  update(QRegion(before).united(card_shadow_area()));
}

void TourView::paintEvent(QPaintEvent*) {
  if (!shown_ || !card_) return;
  const Palette& pal = current_palette();
  QPainter p(this);
  const Backdrop b = backdrop_for(*shown_, size());
  for (const QRectF& shade : b.shades)
    if (!shade.isEmpty()) p.fillRect(shade, to_qcolor(pal.scrim));
  if (card_->isVisible()) {
    // The card's effect does not reach the shadow painted here, so its opacity is copied to let
    // both fade in together.
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card_->graphicsEffect());
    p.setOpacity(effect ? effect->opacity() : 1.0);
    // The blurred shadows are drawn once per card size and theme.
    const QRect area = card_shadow_area();
    const qreal scale = device_scale(p);
    // The image is drawn relative to the area's corner, so a card that only moves reuses it.
    if (shadow_.image.isNull() || shadow_.size != card_->size() || shadow_.scale != scale) {
      shadow_.size = card_->size();
      shadow_.scale = scale;
      // Sized in device pixels: at scale 2, an area of 400 by 300 gets an image of 800 by 600. The
      // pixel ratio set next keeps the painting below in logical coordinates.
      shadow_.image = QImage(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
      shadow_.image.setDevicePixelRatio(scale);
      shadow_.image.fill(Qt::transparent);
      QPainter sp(&shadow_.image);
      const auto shadows = card_shadows(pal.dark);
      paint_box_shadows(sp, QRectF(card_->geometry().translated(-area.topLeft())), kCardRadius, shadows);
    }
    p.drawImage(area.topLeft(), shadow_.image);
  }
}

// Shared by the view, which has the focus at the start, and the card, whose buttons may take it
// later. Returns whether the key was used; left on the first step counts as used although nothing
// moves.
bool TourView::handle_key(Tour* tour, QKeyEvent* event) {
  if (!tour) return false;  // the tour is gone: the key is not ours
  const std::string_view key = key_name(event);
  if (key == "left") {
    tour->previous_step();
  } else if (key == "right" || key == "enter") {
    tour->next_step();
  } else if (key == "escape") {
    tour->end_tour(true);
  } else {
    return false;
  }
  return true;
}

void TourView::keyPressEvent(QKeyEvent* event) {
  if (handle_key(tour_, event)) return event->accept();
  event->ignore();
}

// The backdrop takes the pointer; the hole is outside the mask.
void TourView::mousePressEvent(QMouseEvent* e) { e->accept(); }
void TourView::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void TourView::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void TourView::wheelEvent(QWheelEvent* e) { e->accept(); }

bool TourView::eventFilter(QObject* watched, QEvent* event) {
  // The work is put off, so dragging the window's edge does not run a full sync() for each event.
  // Returning false leaves the event to the window.
  if (watched == window_ && event->type() == QEvent::Resize) schedule();
  return false;
}

}  // namespace ui::components::tour
