#pragma once
// The collapsible group of the develop panel: a header with a chevron, the
// title and an optional Reset, and a body shown while the section is open.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/components/helpers.h"

namespace ui::fit {
class FitLabelWidget;
}

namespace ui::components {
class ClickBox;
}

namespace ui::components::section {

struct Section {
  using ToggleHandler = std::function<void(bool open, QWidget& window)>;
  std::string id;
  std::string title;
  std::vector<QPointer<QWidget>> children_;
  std::vector<QPointer<QWidget>> advanced_children_;
  std::optional<std::string> hint_;
  ToggleHandler on_toggle_;
  Handler on_reset_;
  std::optional<bool> open_;

  static Section make(std::string id, std::string title) { return Section{std::move(id), std::move(title)}; }
  Section&& child(QWidget* w) && { children_.emplace_back(w); return std::move(*this); }
  Section&& advanced_child(QWidget* w) && { advanced_children_.emplace_back(w); return std::move(*this); }
  Section&& hint(std::string h) && { hint_ = std::move(h); return std::move(*this); }
  Section&& on_toggle(ToggleHandler h) && { on_toggle_ = std::move(h); return std::move(*this); }
  Section&& on_reset(Handler h) && { on_reset_ = std::move(h); return std::move(*this); }
  Section&& open(bool o) && { open_ = o; return std::move(*this); }
};

class SectionHeader;

class SectionWidget : public QWidget {
 public:
  explicit SectionWidget(QWidget* parent = nullptr);
  void apply(Section record);
  const Section& record() const { return record_; }
  // The open value shown now: the owner's, else the section's own flag.
  bool shown_open() const { return record_.open_.value_or(own_open_); }
  void toggle();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  Section record_;
  bool own_open_ = true;
  SectionHeader* header_ = nullptr;
  ClickBox* chevron_ = nullptr;
  fit::FitLabelWidget* fit_title_ = nullptr;
  ClickBox* hint_title_ = nullptr;
  ClickBox* reset_ = nullptr;
  QWidget* body_ = nullptr;
};

SectionWidget* into_widget(Section record, QWidget* parent = nullptr);

}  // namespace ui::components::section
