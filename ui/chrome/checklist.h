#pragma once
// A small floating card listing a guide's steps: a title with an optional
// close button, a row per step with its number (or a check once done), the
// next step ringed and optionally explained, and "Done" once all are done.
// It only shows state: the owner decides which steps are done.

#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/components/helpers.h"

namespace ui::components::checklist {

struct ChecklistItem {
  std::string label;
  bool done = false;
};

struct Checklist {
  std::string id;
  std::string title;
  std::vector<ChecklistItem> items;
  std::optional<std::string> hint_;
  Handler on_close_;

  static Checklist make(std::string id, std::string title, std::vector<ChecklistItem> items) {
    return Checklist{std::move(id), std::move(title), std::move(items)};
  }
  Checklist&& hint(std::string h) && { hint_ = std::move(h); return std::move(*this); }
  Checklist&& on_close(Handler h) && { on_close_ = std::move(h); return std::move(*this); }
};

inline constexpr int kChecklistWidth = 288;

// The first step not done; none when all are (an empty list counts as done).
std::optional<std::size_t> next_step(const std::vector<ChecklistItem>& items);

class ChecklistWidget : public QWidget {
 public:
  explicit ChecklistWidget(QWidget* parent = nullptr);
  ~ChecklistWidget() override;
  void apply(Checklist record);
  const Checklist& record() const { return record_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool event(QEvent*) override;

 private:
  void rebuild();
  void sync_shadow();
  Checklist record_;
  QPointer<QWidget> shadow_;
};

ChecklistWidget* into_widget(Checklist record, QWidget* parent = nullptr);

}  // namespace ui::components::checklist
