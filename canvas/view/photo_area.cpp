#include "canvas/view/photo_area.h"

#include <cmath>
#include <utility>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "canvas/view/navigator_view.h"
#include "canvas/view/qt_overlay_painter.h"
#include "canvas/view/tile_drawing.h"
#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/theme.h"

namespace canvas::view {

namespace uic = ui::components;

// The centred message: padding 10 by 16 on a rounded card.
class PhotoArea::MessageBadge : public QLabel {
 public:
  explicit MessageBadge(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setContentsMargins(16, 10, 16, 10);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }
  void set_colours(bool dark) {
    dark_ = dark;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, uic::to_qcolor(uic::palette_for(dark).text_secondary));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(uic::to_qcolor(uic::palette_for(dark_).surface_raised));
    p.drawRoundedRect(rect(), 8, 8);
    p.end();
    QLabel::paintEvent(event);
  }

 private:
  bool dark_ = false;
};

namespace {

Qt::CursorShape cursor_shape(AreaCursor cursor) {
  switch (cursor) {
    case AreaCursor::Arrow: return Qt::ArrowCursor;
    case AreaCursor::ClosedHand: return Qt::ClosedHandCursor;
    case AreaCursor::Crosshair: return Qt::CrossCursor;
    case AreaCursor::OpenHand: return Qt::OpenHandCursor;
  }
  return Qt::ArrowCursor;
}

std::array<uic::BoxShadow, 2> navigator_shadows(bool dark) {
  if (dark) return {{{{0, 0, 0, 0.5f}, 0, 6, 20, 0}, {{0, 0, 1, 0.08f}, 0, 0, 0, 1}}};
  return {{{{0, 0, 0, 0.1f}, 0, 4, 16, 0}, {{0, 0, 0, 0.06f}, 0, 0, 0, 1}}};
}

// Window pixels of a position local to a widget; also outside it, as while
// the implicit grab follows a drag.
PointF in_window(const QWidget* widget, QPointF local) {
  const QWidget* top = widget->window();
  const QPointF p = top == widget ? local : widget->mapTo(top, local);
  return {float(p.x()), float(p.y())};
}

PointerEvent pointer_event(const QWidget* widget, const QMouseEvent* e, int clicks) {
  return {in_window(widget, e->position()), clicks, modifiers_of(e->modifiers()), bool(e->buttons() & Qt::LeftButton)};
}

}  // namespace

Modifiers modifiers_of(Qt::KeyboardModifiers m) {
  return {bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier), bool(m & Qt::ShiftModifier),
          bool(m & Qt::MetaModifier)};
}

Point scroll_pixels(QPoint pixel_delta, QPoint angle_delta, Modifiers modifiers) {
  Point d = pixel_delta.isNull() ? Point{angle_delta.x() / 120.0 * 20.0, angle_delta.y() / 120.0 * 20.0}
                                 : Point{double(pixel_delta.x()), double(pixel_delta.y())};
  if ((modifiers.control || modifiers.alt || modifiers.super) && d.y == 0.0) d.y = d.x;
  return d;
}

PhotoArea::PhotoArea(TileCanvas& canvas, PhotoAreaDelegate* delegate, QWidget* parent)
    : QWidget(parent), canvas_(canvas), delegate_(delegate) {
  build();
}

PhotoArea::PhotoArea(TileCanvas& canvas, std::unique_ptr<PhotoAreaDelegate> delegate, QWidget* parent)
    : QWidget(parent), canvas_(canvas), owned_delegate_(std::move(delegate)), delegate_(owned_delegate_.get()) {
  build();
}

void PhotoArea::build() {
  setObjectName(QStringLiteral("photo-canvas"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(0, 0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  message_ = new MessageBadge(this);
  navigator_ = new NavigatorView(this);
  connect(navigator_, &NavigatorView::pressed, this, [this](QPointF local) {
    if (!model_.photo) return;
    const float h = kNavigatorWidth * float(model_.photo->height) / float(model_.photo->width);
    canvas_.center_on(in_window(navigator_, local), {kNavigatorWidth, h}, *model_.photo);
  });
  frame_timer_.setSingleShot(true);
  frame_timer_.setInterval(16);
  connect(&frame_timer_, &QTimer::timeout, this, [this] {
    update();
    sync_navigator();
  });
  connect(&uic::theme(), &uic::Theme::changed, this, &PhotoArea::schedule_sync);
  canvas_.set_host(this);
  sync();
}

PhotoArea::~PhotoArea() {
  if (canvas_.host() == this) canvas_.set_host(nullptr);
}

QLabel* PhotoArea::message_label() const { return message_; }

void PhotoArea::schedule_sync() {
  if (sync_queued_) return;
  sync_queued_ = true;
  QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
}

void PhotoArea::sync() {
  sync_queued_ = false;
  store_bounds();
  // The canvas asks for its own frames; a change of the window that leaves
  // what the area shows as it was (a panel's tab, a slider elsewhere) draws
  // nothing again.
  PhotoAreaModel model = delegate_ ? delegate_->photo_area_model() : model_;
  const bool unchanged = model == model_ && dark_ == uic::theme().dark();
  model_ = std::move(model);
  setCursor(cursor_shape(model_.cursor));
  dark_ = uic::theme().dark();
  message_->set_colours(dark_);
  if (model_.message) {
    message_->setText(QString::fromStdString(*model_.message));
    message_->show();
    place_message();
  } else {
    message_->hide();
  }
  sync_navigator();
  if (!unchanged) update();
}

void PhotoArea::changed() {
  update();
  if (!navigator_queued_) {
    navigator_queued_ = true;
    QMetaObject::invokeMethod(this, [this] { sync_navigator(); }, Qt::QueuedConnection);
  }
}

void PhotoArea::request_frame() {
  if (!frame_timer_.isActive()) frame_timer_.start();
}

Instant PhotoArea::now() const { return Clock::now(); }

void PhotoArea::wake() {
  // From a tile job's thread: hand over to the main thread.
  QMetaObject::invokeMethod(this, [this] { canvas_.take_finished_tiles(); }, Qt::QueuedConnection);
}

void PhotoArea::tiles_arrived(const std::vector<TileKey>& keys) {
  // Only the places of these tiles need drawing again; the frame finds any
  // other change itself. Without a place the frame still has to run, to ask
  // for the tiles whose reports came back empty.
  const uint64_t bits = rotation_bits(canvas_.view().rotation);
  QRegion places;
  for (const TileKey& key : keys) {
    if (key.rotation_bits != bits) continue;
    const Rect r = canvas_.tile_rect(key.level, key.column, key.row);
    places += QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1)).toAlignedRect().intersected(rect());
  }
  if (places.isEmpty()) places = QRect(0, 0, 1, 1);
  update(places);
}

float PhotoArea::device_ratio() const {
  const qreal ratio = devicePixelRatioF();
  return std::isfinite(ratio) && ratio > 0 ? float(ratio) : 1.0f;
}

void PhotoArea::store_bounds() {
  // Areas on pages not shown share the canvas with the shown one: were they
  // to store their bounds too, each sync would undo the other's and ask for
  // another, every turn of the event loop.
  if (!isWindow() && !isVisibleTo(window())) return;
  const QPoint origin = window() == this ? QPoint(0, 0) : mapTo(window(), QPoint(0, 0));
  const ElementBounds bounds{float(origin.x()), float(origin.y()), float(width()), float(height())};
  // New or changed bounds: the viewport follows at once, so a fit made
  // before the next frame fits the area; the window renders again (a
  // preview size or a first fit may wait for them).
  if (canvas_.set_element_bounds(bounds)) {
    canvas_.sync_viewport(device_ratio());
    schedule_sync();
  }
}

std::optional<NavigatorLayout> PhotoArea::navigator_wanted() const {
  if (!model_.photo || !model_.thumbnail) return std::nullopt;
  return navigator_layout(canvas_.camera(), model_.photo->width, model_.photo->height);
}

void PhotoArea::sync_navigator() {
  navigator_queued_ = false;
  const auto layout = navigator_wanted();
  if (!layout) {
    if (!navigator_->isHidden()) {
      navigator_->hide();
      update();
    }
    return;
  }
  const int w = int(std::lround(layout->width)), h = std::max(1, int(std::lround(layout->height)));
  const QRect box(width() - 16 - w, height() - 16 - h, w, h);
  if (navigator_->geometry() != box) {
    navigator_->setGeometry(box);
    update();
  }
  navigator_->show_layout(model_.thumbnail, *layout, dark_);
  if (navigator_->isHidden()) {
    navigator_->show();
    update();
  }
}

void PhotoArea::place_message() {
  const QSize hint = message_->sizeHint().boundedTo(size() - QSize(32, 32));
  message_->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
}

void PhotoArea::resizeEvent(QResizeEvent*) {
  store_bounds();
  if (model_.message) place_message();
  sync_navigator();
}

void PhotoArea::paintEvent(QPaintEvent* event) {
  store_bounds();
  frame_ = canvas_.prepare_frame(device_ratio());
  const uic::Palette& palette = uic::palette_for(dark_);

  QPainter p(this);
  // The tiles are drawn into a picture of the area in device pixels (in
  // pieces on several threads when large), then shown 1:1. The picture keeps
  // the last frame: only the places where the tiles changed are drawn again,
  // and those outside this paint's region are asked for next.
  const float ratio = device_ratio();
  const QColor background = uic::to_qcolor(palette.canvas_background);
  const QSize device(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
  FrameTiles last = std::exchange(shown_, shown_tiles(frame_, ratio, QRect(QPoint(0, 0), device)));
  QRegion redraw;
  if (composite_.size() != device || composite_background_ != background || composite_ratio_ != ratio) {
    composite_ = QImage(device, QImage::Format_RGB32);
    composite_background_ = background;
    composite_ratio_ = ratio;
    redraw = QRect(QPoint(0, 0), device);
  } else {
    redraw = changed_places(last, shown_, ratio);
  }
  composite_.setDevicePixelRatio(1.0);
  draw_frame_within(composite_, shown_, background, ratio, redraw);
  composite_.setDevicePixelRatio(ratio);
  // One copy per rectangle of the paint's region: Qt copies an image under
  // a clip of one rectangle directly, under a clip of many span by span.
  for (const QRect& r : event->region()) {
    p.setClipRect(r);
    p.drawImage(QPointF(0, 0), composite_);
  }
  QRegion drawn_again;  // in logical pixels, rounded outwards
  for (const QRect& r : redraw)
    drawn_again += QRect(QPoint(int(std::floor(r.left() / ratio)), int(std::floor(r.top() / ratio))),
                         QPoint(int(std::ceil((r.right() + 1) / ratio)) - 1, int(std::ceil((r.bottom() + 1) / ratio)) - 1));
  const QRegion outside = drawn_again.subtracted(event->region());
  frame_shown_ = outside.isEmpty();
  if (!frame_shown_) update(outside);
  p.setClipRect(rect());
  QtOverlayPainter overlay(p);
  paint_overlays(model_.overlays, canvas_.view(), {0, 0}, dark_, float(window()->windowOpacity()), overlay);
  if (!navigator_->isHidden()) {
    const auto shadows = navigator_shadows(dark_);
    uic::paint_box_shadows(p, QRectF(navigator_->geometry()), 6, shadows);
  }
  p.end();

  // The frame may have moved the view (an animation step): the navigator follows.
  const auto layout = navigator_wanted();
  if (layout.has_value() == navigator_->isHidden() || (layout && !(layout->visible == navigator_->visible_part()))) {
    if (!navigator_queued_) {
      navigator_queued_ = true;
      QMetaObject::invokeMethod(this, [this] { sync_navigator(); }, Qt::QueuedConnection);
    }
  }
}

void PhotoArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  pressed_ = true;
  if (delegate_) delegate_->pointer_down(pointer_event(this, event, 1));
}

void PhotoArea::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  event->accept();
  pressed_ = true;
  if (delegate_) delegate_->pointer_down(pointer_event(this, event, 2));
}

void PhotoArea::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_ && delegate_) delegate_->pointer_move(pointer_event(this, event, 0));
}

void PhotoArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  event->accept();
  if (!pressed_) return;
  pressed_ = false;
  if (delegate_) delegate_->pointer_up(pointer_event(this, event, 0));
}

void PhotoArea::wheelEvent(QWheelEvent* event) {
  event->accept();
  const Modifiers modifiers = modifiers_of(event->modifiers());
  const Point d = scroll_pixels(event->pixelDelta(), event->angleDelta(), modifiers);
  canvas_.scroll(d.x, d.y, canvas_.canvas_position(in_window(this, event->position())), modifiers);
}

bool PhotoArea::event(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      canvas_.magnify(gesture->value(), canvas_.canvas_position(in_window(this, gesture->position())));
    }
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace canvas::view
