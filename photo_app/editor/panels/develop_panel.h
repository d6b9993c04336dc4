#pragma once
// The develop panel: the column of global adjustments the Edit workspace's
// right panel shows while no tool is active. Its header (histogram and
// capture line in Advanced mode, Auto and Reset, the quick actions in Simple
// mode) sits above the sections, four in Simple mode and ten in Advanced.
// Built once for an Editor and synced after every change of it: each sync
// reads the shown photo's working settings and the preferences and shows
// them; every control reports to a command, which stores the change through
// the edit sequence. Without a shown photo the panel is empty.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/panels/develop_sliders.h"

namespace ui::components {
class ClickBox;
class WrappedTextWidget;
}  // namespace ui::components
namespace ui::components::button {
class ButtonWidget;
}
namespace ui::components::section {
class SectionWidget;
}
namespace ui::components::segmented {
class SegmentedWidget;
}
namespace ui::components::menu {
struct Menu;
}
namespace ui::fit {
class FitLabelWidget;
}

namespace photo_app::editor::panels {

class BandSwatches;
class DevelopSliderWidget;
class FlowRow;
class FringeToggle;
class HistogramView;
class ToneCurveView;
class WheelView;

// The drop-down of "wb": "wb-{name}" items in preset order, each setting
// the shown photo's white balance; the current preset is not marked. Empty
// for a gone Editor.
ui::components::menu::Menu white_balance_menu(QPointer<Editor> editor);

class DevelopPanel : public QWidget {
 public:
  explicit DevelopPanel(Editor& editor, QWidget* parent = nullptr);

  // Shows what the Editor holds now.
  void sync();
  ui::components::section::SectionWidget* section(DevelopSection which) const {
    return sections_[static_cast<std::size_t>(which)];
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void build_header(QWidget* content);
  void build_sections(QWidget* content);
  QWidget* table_slider(const DevelopSliderSpec& spec);
  QWidget* hint(DevelopText text);
  void sync_header(Editor& editor, bool advanced);
  void sync_colour(const settings::Settings& s);
  void sync_curve(const ShownPhoto& shown);
  void sync_mixer(const ShownPhoto& shown, bool pro_names);
  void sync_grading(const ShownPhoto& shown, bool pro_names);

  QPointer<Editor> editor_;
  QWidget* content_ = nullptr;
  HistogramView* histogram_ = nullptr;
  ui::fit::FitLabelWidget* capture_ = nullptr;
  ui::components::button::ButtonWidget* auto_ = nullptr;
  ui::components::button::ButtonWidget* reset_ = nullptr;
  FlowRow* quick_ = nullptr;
  std::array<ui::components::ClickBox*, 3> chips_{};
  std::array<ui::components::section::SectionWidget*, 10> sections_{};
  struct TableSlider {
    const DevelopSliderSpec* spec;
    DevelopSliderWidget* widget;
    std::function<void(const SliderRow& row, double value)> handler;
  };
  std::vector<TableSlider> sliders_;
  ui::components::segmented::SegmentedWidget* treatment_ = nullptr;
  ui::components::button::ButtonWidget* light_source_ = nullptr;
  ui::components::segmented::SegmentedWidget* curve_channel_ = nullptr;
  ToneCurveView* curve_ = nullptr;
  BandSwatches* bands_ = nullptr;
  ui::fit::FitLabelWidget* band_name_ = nullptr;
  std::array<DevelopSliderWidget*, 4> mixer_sliders_{};  // by MixerList
  ui::components::segmented::SegmentedWidget* grading_range_ = nullptr;
  WheelView* wheel_ = nullptr;
  DevelopSliderWidget* grading_luminance_ = nullptr;
  FringeToggle* fringes_ = nullptr;
  ui::components::button::ButtonWidget* level_ = nullptr;
  std::vector<ui::components::WrappedTextWidget*> hints_;

  // The capture line is read from the catalog once per photo and library.
  std::int64_t capture_photo_ = 0;
  std::uint64_t capture_library_ = 0;
  std::string capture_text_;
  std::optional<bool> advanced_shown_;
};

// The develop content of the right panel for an Editor, synced after every
// change of the Editor. The Editor must outlive it.
DevelopPanel* make_develop_panel(Editor& editor, QWidget* parent = nullptr);

}  // namespace photo_app::editor::panels
