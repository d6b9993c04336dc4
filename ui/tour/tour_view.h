#pragma once
// What a running tour shows over its window: a dimmed backdrop with a
// spotlight hole around the current step's anchor (the anchored element
// stays usable through it), a 2 px accent ring around the hole, and the step
// card with its counter, title, text and the Skip, Back and Next buttons.
// Left, Right, Enter and Escape steer the tour while it has the focus.

#include <optional>

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QKeyEvent;
class QVariantAnimation;

namespace ui::components {
class WrappedTextWidget;
}

namespace ui::components::tour {

class Tour;
class TourCard;
class TourRing;

class TourView : public QWidget {
 public:
  // Covers `window` (a top-level widget) and follows its size.
  TourView(Tour* tour, QWidget* window);
  ~TourView() override;

  Tour* tour() const { return tour_; }
  QWidget* card() const;
  QWidget* ring() const;
  // The target bounds of the last render that found them.
  std::optional<QRectF> shown_target() const { return shown_; }
  // Draws the current state now (it also runs by itself, once per turn of
  // the event loop, after every change of the tour or its anchors).
  void sync();

  // The keys of a running tour; true when the key was the tour's.
  static bool handle_key(Tour* tour, QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void schedule();
  void show_nothing();
  void place_card();
  QRect card_shadow_area() const;
  QPointer<Tour> tour_;
  QPointer<QWidget> window_;
  // Siblings in the window, above the overlay; the window may delete them first.
  QPointer<TourCard> card_;
  QPointer<TourRing> ring_;
  QVariantAnimation* entrance_ = nullptr;
  std::optional<QRectF> shown_;
  std::optional<std::size_t> animated_step_;
  QPointF card_at_;
  bool scheduled_ = false;
  bool retry_pending_ = false;
  bool content_dirty_ = true;
  struct ShadowCache {
    QImage image;
    QSize size;
    qreal scale = 0;
  } shadow_;
};

}  // namespace ui::components::tour
