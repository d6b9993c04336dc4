#pragma once
// The Looks tab's two columns of look tiles, painted by this one widget: a
// 72 px well with the look's picture of the shown photo (scaled to cover),
// ringed in the accent colour for the look being tried, and the look's name
// below. Each tile also has a plain child under the element id "look-{id}"
// that takes its clicks, so the tiles can be found and pressed by name. The
// wells' pictures are scaled once and kept; the grid is drawn again only
// when what its tiles show changed.

#include <functional>
#include <vector>

#include <QPixmap>
#include <QWidget>

#include "photo_app/editor/panels/left_panel_model.h"

namespace photo_app::editor::panels {

class LookGrid : public QWidget {
 public:
  explicit LookGrid(QWidget* parent = nullptr);
  // Shows the tiles; `on_click` gets the look id of a pressed tile.
  void show_tiles(std::vector<LookTile> tiles, std::function<void(const std::string& id)> on_click);
  const std::vector<LookTile>& tiles() const { return tiles_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {kPreferredWidth, heightForWidth(kPreferredWidth)}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  static constexpr int kPreferredWidth = 248;
  QRect tile_rect(std::size_t index, int width) const;
  void place();
  // A tile's picture scaled to cover its well and rounded, in device pixels.
  const QPixmap& well_picture(std::size_t index, const QSize& well);
  std::vector<LookTile> tiles_;
  struct Well {
    canvas::SharedImage picture;
    QSize size;
    qreal ratio = 0;
    QPixmap pixmap;
  };
  std::vector<Well> wells_;
  std::vector<QWidget*> targets_;
  std::function<void(const std::string&)> on_click_;
};

}  // namespace photo_app::editor::panels
