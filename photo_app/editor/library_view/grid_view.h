#pragma once
// The Library grid: a scroll area that paints only the tiles of the rows in
// view, straight from the Editor's photo list and the thumbnail cache, and
// finds what a press hit from the grid's own geometry. Presses select as the
// library model says, stars rate, a right press opens the tile menu.

#include <QAbstractScrollArea>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/library_view/grid_geometry.h"

namespace photo_app::editor::window {
class MainWindow;
}

namespace photo_app::editor::library_view {

class GridView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  GridView(Editor& editor, window::MainWindow* window, QWidget* parent);
  void sync();
  const GridMetrics& metrics() const { return metrics_; }
  // The viewport rectangle of list entry `index`'s tile, scrolled as now.
  QRect tile_rect(std::size_t index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void relayout();
  void press(QMouseEvent* event, int click_count);
  void open_menu(const QPoint& global);
  void keep_current_in_view();
  std::optional<GridHit> hit(const QPoint& viewport_point) const;

  Editor& editor_;
  window::MainWindow* window_;
  GridMetrics metrics_;
  std::optional<std::size_t> hovered_;
  std::optional<std::int64_t> shown_current_;
};

}  // namespace photo_app::editor::library_view
