#pragma once
// The Library grid: a scroll area that paints only the tiles of the rows in
// view, straight from the Editor's photo list and the thumbnail cache, and
// finds what a press hit from the grid's own geometry. Presses select as the
// library model says, stars rate, a right press opens the tile menu. Its
// thin scrollbar lies over the rows' right padding, so the rows have the
// grid area's whole width.

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QStaticText>

class QScrollBar;

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void relayout();
  void restyle_scrollbar();
  void press(QMouseEvent* event, int click_count);
  // The tile menu of the photo pressed, at the press.
  void open_menu(std::int64_t photo_id, const QPoint& global);
  void keep_current_in_view();
  std::optional<GridHit> hit(const QPoint& viewport_point) const;
  void thumbnail_arrived(std::int64_t id);
  const std::unordered_set<std::int64_t>& selected_set();
  const QPixmap& tile_backdrop(const QSizeF& size, const QColor& color);
  const QStaticText& tile_label(const library::PhotoEntry& entry, const QFontMetrics& metrics, int width);

  Editor& editor_;
  window::MainWindow* window_;
  GridMetrics metrics_;
  // The grid area's width when it was last laid out on screen; nothing
  // before that, when the rule's stand-in width applies.
  std::optional<float> measured_width_;
  QScrollBar* scrollbar_ = nullptr;
  std::optional<std::size_t> hovered_;
  std::optional<std::int64_t> shown_current_;
  std::uint64_t shown_library_ = 0;

  // What the last paint drew, so that work per frame stays with the tiles
  // in view: the tiles by photo (in content coordinates), the selection as
  // a set, the rounded backdrop of a tile and each tile's elided name laid
  // out once.
  std::unordered_map<std::int64_t, QRect> painted_;
  std::vector<std::int64_t> selected_from_;
  std::unordered_set<std::int64_t> selected_;
  QPixmap backdrop_;
  QColor backdrop_color_;
  struct Label {
    QString name;
    int width = 0;
    QStaticText text;
  };
  std::unordered_map<std::int64_t, Label> labels_;
  QFont label_font_;
};

}  // namespace photo_app::editor::library_view
