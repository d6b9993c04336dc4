#pragma once
// The Map workspace body ("photos-area"): the map area with the base-map
// image and the pins, and the bar below it with the pin count and the zoom
// and fit buttons; the empty state ("empty-map") when no listed photo has a
// position. Built from the Editor's map record and synced after each of its
// changes; every input goes to the handlers of map_workspace.h.

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/map/map_view.h"

namespace ui::components::empty {
class EmptyStateWidget;
}
namespace ui::widgets {
class IconButtonWidget;
}

namespace photo_app::editor::map {

class MapArea;

// One drawn cluster: a round button named "map-pin-{index}".
class MapPin : public QAbstractButton {
 public:
  MapPin(QPointer<Editor> editor, QWidget* parent);
  struct Look {
    QColor fill, text, outline;
  };
  void show_cluster(std::size_t index, std::vector<std::int64_t> ids, QRectF box, Look look);
  const std::vector<std::int64_t>& ids() const { return ids_; }
  // 2 when the click ended a double press, else 1 (also for the keyboard).
  int last_click_count() const { return click_count_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The tooltip is worked out when it is asked for, not for every pin drawn.
  bool event(QEvent* event) override;

 private:
  QPointer<Editor> editor_;
  std::vector<std::int64_t> ids_;
  Look look_;
  bool double_press_ = false;
  int click_count_ = 1;
};

// One line of plain text cut with "…" to the width it gets.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent);
  void set_full_text(const QString& text);
  const QString& full_text() const { return full_text_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();
  QString full_text_;
};

class MapWorkspace : public QWidget {
 public:
  explicit MapWorkspace(Editor& editor, QWidget* parent = nullptr);

  // What the Editor's map record says now: rebuilds and fits when needed,
  // shows the pins and starts a base-map render the view lacks.
  void sync();
  MapArea* area() const { return area_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<Editor> editor_;
  ui::components::empty::EmptyStateWidget* empty_ = nullptr;
  QWidget* body_ = nullptr;
  MapArea* area_ = nullptr;
  QWidget* bar_ = nullptr;
  ElidedLabel* label_ = nullptr;
  void apply_buttons();
  ui::widgets::IconButtonWidget* zoom_out_ = nullptr;
  ui::widgets::IconButtonWidget* zoom_in_ = nullptr;
  ui::widgets::IconButtonWidget* fit_ = nullptr;
  int buttons_language_ = -1;
  bool syncing_ = false;
};

// The map itself ("map-area"): water, the stored base-map image moved and
// scaled with the view, and the pins as children.
class MapArea : public QWidget {
 public:
  MapArea(QPointer<Editor> editor, QWidget* parent);
  void show_pins(const photo_app::map::PinClusters& clusters, const std::vector<photo_app::map::PlacedPin>& placed);
  const std::vector<MapPin*>& pins() const { return pins_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void moveEvent(QMoveEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void report_bounds();
  void press(QMouseEvent* event, int click_count);
  QPointer<Editor> editor_;
  std::vector<MapPin*> pins_;  // reused from one sync to the next
};

}  // namespace photo_app::editor::map
