#pragma once
// A row of items that moves what does not fit into a "More" drop-down at its
// end, deciding from the items' measured widths.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/components/menu.h"

namespace ui::widgets {
class IconButtonWidget;
}

namespace ui::components::overflow {

struct OverflowItem {
  QPointer<QWidget> element;
  std::optional<menu::MenuItem> menu_item;
};

struct OverflowRow {
  // Rebuilds every item's element again, in item order, for the drop-down.
  using ChildrenBuilder = std::function<std::vector<QWidget*>(QWidget& window)>;
  std::string id;
  std::vector<OverflowItem> items_;
  float gap_ = 0;
  float reserved_ = 0;
  std::optional<float> right_edge_;  // window x the row may reach
  bool align_start_ = false;
  bool occlude_ = false;
  QPointer<QWidget> tail_;
  ChildrenBuilder overflow_children_;

  static OverflowRow make(std::string id) { return OverflowRow{std::move(id)}; }
  OverflowRow&& items(std::vector<OverflowItem> i) && { items_ = std::move(i); return std::move(*this); }
  OverflowRow&& gap(float g) && { gap_ = g; return std::move(*this); }
  OverflowRow&& reserved(float r) && { reserved_ = r; return std::move(*this); }
  OverflowRow&& right_edge(float x) && { right_edge_ = x; return std::move(*this); }
  OverflowRow&& align_start(bool a) && { align_start_ = a; return std::move(*this); }
  OverflowRow&& occlude(bool o) && { occlude_ = o; return std::move(*this); }
  OverflowRow&& tail(QWidget* t) && { tail_ = t; return std::move(*this); }
  OverflowRow&& overflow_children(ChildrenBuilder b) && { overflow_children_ = std::move(b); return std::move(*this); }
};

// The measurements of the previous layout.
struct Measure {
  std::vector<std::optional<float>> widths;
  std::optional<float> available;
};

struct OverflowDecision {
  std::vector<bool> hidden;
  bool still_too_wide = false;
  bool any_hidden() const;
};

// Which items to hide: from the end when hide_from_end, else from the start,
// passing over items that may not hide, until the row fits (0.5 px allowed);
// hiding any adds gap + 28 px for the "More" button.
OverflowDecision decide_overflow(const Measure& measure, const std::vector<bool>& may_hide, float gap,
                                 bool hide_from_end);

class OverflowRowWidget : public QWidget {
 public:
  explicit OverflowRowWidget(QWidget* parent = nullptr);
  ~OverflowRowWidget() override;
  void apply(OverflowRow record);
  const OverflowRow& record() const { return record_; }
  const OverflowDecision& decision() const { return decision_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void moveEvent(QMoveEvent*) override;

 private:
  void relayout();
  OverflowRow record_;
  Measure measure_;
  OverflowDecision decision_;
  QWidget* group_ = nullptr;
  widgets::IconButtonWidget* more_ = nullptr;
  bool laying_out_ = false;
};

OverflowRowWidget* into_widget(OverflowRow record, QWidget* parent = nullptr);

}  // namespace ui::components::overflow
