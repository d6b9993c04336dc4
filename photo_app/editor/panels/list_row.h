#pragma once
// A 32 px clickable list row of the Edit workspace's side panels: a name
// that takes the free width, an optional small detail at the right (a
// time) and an optional delete button. The row is tinted while it holds the
// photo's current settings and lit while the pointer is over it. A click on
// the delete button is the button's alone: it never reaches the row.

#include <functional>
#include <string>

#include <QWidget>

namespace ui::widgets {
class IconButtonWidget;
}

namespace photo_app::editor::panels {

struct ListRowSpec {
  std::string id;
  std::string name;
  std::string detail;
  bool current = false;
  std::string delete_id;  // empty: no delete button
  std::string delete_tip;
  std::function<void()> on_click;
  std::function<void()> on_delete;
};

class ListRow : public QWidget {
 public:
  explicit ListRow(QWidget* parent = nullptr);
  void apply(ListRowSpec spec);
  const ListRowSpec& spec() const { return spec_; }
  QSize sizeHint() const override { return {200, 32}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  ListRowSpec spec_;
  ui::widgets::IconButtonWidget* delete_ = nullptr;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace photo_app::editor::panels
