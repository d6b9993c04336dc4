#pragma once
// The Edit workspace's filmstrip: one row of the list's first 2000 photos
// under the photo, painted tile by tile in view like the grid; a click
// selects as a grid click does, the current photo's tile is framed.

#include <QAbstractScrollArea>

#include <optional>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::library_view {

class Filmstrip : public QAbstractScrollArea {
 public:
  Filmstrip(Editor& editor, QWidget* parent);
  void sync();
  // The viewport rectangle of list entry `index`'s tile, scrolled as now.
  QRect tile_rect(std::size_t index) const;
  std::size_t tiles() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void relayout();

  Editor& editor_;
  std::optional<std::int64_t> shown_current_;
};

}  // namespace photo_app::editor::library_view
