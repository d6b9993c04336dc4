#pragma once
// The photo area ("photo-canvas"): draws the tile canvas's frame and the tool
// overlays, a centred message while there is nothing to show, and the
// navigator while part of the photo is out of view. It is the canvas's host:
// tile arrivals and animations redraw it. Presses, drags and releases go to
// the delegate (a drag keeps Qt's implicit mouse grab, so a release anywhere
// ends it); scrolls, pinches and navigator presses move the canvas itself.
// The canvas and a delegate it does not own must outlive the area.

#include <QImage>
#include <QTimer>

#include <memory>
#include <QWidget>

#include "canvas/photo_area.h"
#include "canvas/tile_canvas.h"

class QLabel;

namespace canvas::view {

class NavigatorView;

class PhotoArea : public QWidget, public CanvasHost {
  Q_OBJECT
 public:
  PhotoArea(TileCanvas& canvas, PhotoAreaDelegate* delegate, QWidget* parent = nullptr);
  // The area keeps the delegate for its own life.
  PhotoArea(TileCanvas& canvas, std::unique_ptr<PhotoAreaDelegate> delegate, QWidget* parent = nullptr);
  ~PhotoArea() override;

  // Reads the delegate's model again; run after every change of the window's
  // entity (changes coalesce into one sync per event-loop turn).
  void sync();
  void schedule_sync();

  const PhotoAreaModel& model() const { return model_; }
  const FrameTiles& last_frame() const { return frame_; }
  // The last paint showed all it drew of its frame: none of the places drawn
  // again lay outside the paint's region and waits for the next paint.
  bool frame_shown() const { return frame_shown_; }
  NavigatorView* navigator() const { return navigator_; }
  QLabel* message_label() const;

  // CanvasHost
  void changed() override;
  void request_frame() override;
  Instant now() const override;
  void wake() override;
  void tiles_arrived(const std::vector<TileKey>& keys) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class MessageBadge;

  void build();
  float device_ratio() const;
  void store_bounds();
  void sync_navigator();
  void place_message();
  std::optional<NavigatorLayout> navigator_wanted() const;

  TileCanvas& canvas_;
  std::unique_ptr<PhotoAreaDelegate> owned_delegate_;
  PhotoAreaDelegate* delegate_;
  PhotoAreaModel model_;
  FrameTiles frame_;
  // What the composite shows of the last frame (its hidden fallbacks left out).
  FrameTiles shown_;
  // The last frame's tiles in device pixels, drawn again each frame only
  // where its tiles changed, and the background and ratio it was drawn with.
  QImage composite_;
  QColor composite_background_;
  float composite_ratio_ = 0.0f;
  MessageBadge* message_;
  NavigatorView* navigator_;
  QTimer frame_timer_;
  bool frame_shown_ = false;
  bool sync_queued_ = false;
  bool navigator_queued_ = false;
  bool pressed_ = false;
  bool dark_ = false;
};

// Qt's keyboard modifiers as the canvas reads them (Meta is Super).
Modifiers modifiers_of(Qt::KeyboardModifiers modifiers);

// A wheel event's scroll in pixels: its pixel delta when it has one, else
// 20 px per line of 120 angle units. With a zoom modifier a purely horizontal
// turn (Qt makes Alt+wheel horizontal) counts as vertical.
Point scroll_pixels(QPoint pixel_delta, QPoint angle_delta, Modifiers modifiers);

}  // namespace canvas::view
