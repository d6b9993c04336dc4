#pragma once
// The row of text tabs at the top of a side panel. It underlines the selected
// tab and fits the row to the panel: tabs that do not fit move into a "More"
// drop-down at the row's end, and the selected tab always stays in the row.
// A press on a tab, a drop-down item or an arrow key reports a tab index.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QWidget>

namespace ui::components::tabs {

struct PanelTabs {
  using SelectHandler = std::function<void(std::size_t index, QWidget& window)>;
  std::string id;
  std::vector<std::string> tabs;
  std::size_t selected = 0;  // past the last tab: none
  std::vector<std::optional<std::string>> details_;  // per tab, the tooltip's detail
  SelectHandler on_select_;

  static PanelTabs make(std::string id, std::vector<std::string> tabs, std::size_t selected) {
    return PanelTabs{std::move(id), std::move(tabs), selected};
  }
  PanelTabs&& details(std::vector<std::optional<std::string>> d) && { details_ = std::move(d); return std::move(*this); }
  PanelTabs&& on_select(SelectHandler h) && { on_select_ = std::move(h); return std::move(*this); }
};

// The gap between tabs, and what the "More" tab reserves beside its label
// (its chevron and inner gap, and the gap before it).
inline constexpr float kTabGap = 4;
inline constexpr float kMoreReserve = 18 + 4;

struct TabFit {
  std::vector<std::size_t> shown;   // in index order
  std::vector<std::size_t> hidden;  // in index order; empty: no "More" tab
  friend bool operator==(const TabFit&, const TabFit&) = default;
};

// Which tabs stay, from their measured widths, the "More" label's width and
// the room the row had at its last layout (none before the first). All tabs
// stay when they fit within room + 0.5 px; otherwise the longest prefix that
// fits beside "More", then the selected tab put back and the highest other
// tabs taken out until it fits or the selected one is alone.
TabFit fit_tabs(std::span<const float> widths, float more_width, std::optional<float> room, std::size_t selected);

class MoreTab;

class PanelTabsWidget : public QWidget {
 public:
  explicit PanelTabsWidget(QWidget* parent = nullptr);
  ~PanelTabsWidget() override;
  void apply(PanelTabs record);
  const PanelTabs& record() const { return record_; }
  const TabFit& fit() const { return fit_; }
  // The room the last layout offered (the width less 24 px of padding).
  std::optional<float> room() const { return room_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  void rebuild();
  void place();
  PanelTabs record_;
  std::optional<float> room_;
  TabFit fit_;
  std::vector<float> widths_;
  float more_width_ = 0;
  std::vector<QWidget*> tab_widgets_;
  MoreTab* more_ = nullptr;
};

PanelTabsWidget* into_widget(PanelTabs record, QWidget* parent = nullptr);

}  // namespace ui::components::tabs
