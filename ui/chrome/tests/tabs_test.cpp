// The panel tabs as a widget: fitting to the panel, the "More" drop-down,
// selection on press without focus, keys and the underline's colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "ui/chrome/tabs.h"
#include "ui/components/click_box.h"
#include "ui/components/menu.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/fit/fit_label.h"
#include "ui/tests/widget_support.h"

namespace ui::components::tabs {
namespace {

using namespace ui::testing;

// Stands in for the panel that owns the selection. The tabs only report a choice; this class
// stores the index and applies a fresh record, which is what moves the highlight. As the tabs'
// parent it also receives the key presses they leave unhandled.
class Panel : public QWidget {
 public:
  // Rises only when a key press propagates from the tabs to their parent, so an unchanged count
  // shows that the tabs consumed the key.
  int keys = 0;
  std::vector<std::size_t> chosen;
  PanelTabsWidget* tabs = nullptr;
  std::size_t selected = 0;
  std::vector<std::string> labels{"Looks", "History", "Versions"};

  explicit Panel(int width) {
    resize(width, 200);
    tabs = into_widget(record(), this);
  }
  // The handler calls apply() on the widget that is still running it, so the tabs must tolerate a
  // new record in the middle of a selection. It uses the tabs member, which is assigned only after
  // into_widget() returns, so it must not run during construction.
  PanelTabs record() {
    return PanelTabs::make("edit-left", labels, selected).on_select([this](std::size_t i, QWidget&) {
      chosen.push_back(i);
      selected = i;
      tabs->apply(record());
    });
  }
  // Focus checks need an active window, hence the activation after show(). The events are then
  // processed so that the resize and the fitting are done before a test looks.
  void show_at(int width) {
    tabs->setGeometry(0, 0, width, tabs->height());
    show();
    QApplication::setActiveWindow(this);
    QApplication::processEvents();
  }
  // Tabs are found by their index as object name. isVisible() also needs shown ancestors, so the
  // answer is false before show_at().
  bool shown(std::size_t i) { return ui::testing::find<QWidget>(tabs, std::to_string(i).c_str())->isVisible(); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // keyClick() with a modifier also sends a press of the modifier key itself; counting that
    // would spoil the totals.
    if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control) ++keys;
  }
};

TEST(PanelTabsWidget, FirstLayoutShowsAllThenFits) {
  Panel panel(400);
  // Before any layout the row has no room measured: every tab, no "More".
  EXPECT_FALSE(panel.tabs->room());
  EXPECT_TRUE(panel.tabs->fit().hidden.empty());
  panel.show_at(400);
  EXPECT_TRUE(panel.tabs->fit().hidden.empty());
  EXPECT_FALSE(find<QWidget>(panel.tabs, "more")->isVisible());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(panel.shown(i));
  // Narrow: the longest prefix that fits beside "More".
  panel.tabs->resize(150, panel.tabs->height());
  QApplication::processEvents();
  // Only the first tab fits at 150 px, so tabs 1 and 2 are the hidden ones the later tests rely on
  // at this width.
  EXPECT_EQ(panel.tabs->fit().shown, (std::vector<std::size_t>{0}));
  EXPECT_TRUE(find<QWidget>(panel.tabs, "more")->isVisible());
  EXPECT_FALSE(panel.shown(1));
  EXPECT_EQ(panel.tabs->objectName(), "edit-left");
}

TEST(PanelTabsWidget, HalfAPixelNeverRefits) {
  Panel panel(400);
  panel.show_at(150);
  const float room = *panel.tabs->room();
  panel.tabs->resize(150, panel.tabs->height());
  QApplication::processEvents();
  // Resizing to the size it already has must leave the measured room alone, so the floats are
  // compared for exact equality.
  EXPECT_EQ(*panel.tabs->room(), room);
  panel.tabs->resize(400, panel.tabs->height());
  QApplication::processEvents();
  // The room is the width less 24 px, so 376 here, which is enough for the three labels again.
  EXPECT_EQ(*panel.tabs->room(), 400 - 24);
  EXPECT_TRUE(panel.tabs->fit().hidden.empty());
}

TEST(PanelTabsWidget, PressSelectsWithoutFocusAndTheSelectedTabStays) {
  Panel panel(400);
  auto* field = new QLineEdit(&panel);
  field->setGeometry(10, 100, 100, 24);
  panel.show_at(150);
  field->setFocus();
  // Press and release are sent apart so that the check between them proves the choice is made on
  // the press.
  QTest::mousePress(find<QWidget>(panel.tabs, "0"), Qt::LeftButton);
  EXPECT_EQ(panel.chosen, (std::vector<std::size_t>{0}));  // on the press, also for the selected tab
  EXPECT_TRUE(field->hasFocus());
  QTest::mouseRelease(find<QWidget>(panel.tabs, "0"), Qt::LeftButton);
  // Choosing the hidden third tab from "More" shows it in place of others.
  auto* more = find<QWidget>(panel.tabs, "more");
  QTest::mouseClick(more, Qt::LeftButton);
  QApplication::processEvents();
  // The popover's id is the tabs' id plus "-more", and its rows add the tab's index. Tab 0 is on
  // the strip, so it has no row.
  menu::Popover* popover = menu::open_popover_of("edit-left-more");
  ASSERT_TRUE(popover);
  EXPECT_TRUE(find<QWidget>(popover, "edit-left-more: 1"));
  auto* third = find<QWidget>(popover, "edit-left-more: 2");
  ASSERT_TRUE(third);
  EXPECT_FALSE(find<QWidget>(popover, "edit-left-more: 0"));
  QTest::mouseClick(third, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(panel.chosen.back(), 2u);
  EXPECT_FALSE(menu::open_popover_of("edit-left-more"));
  // The handler has applied selection 2 by now, and the narrow row makes room for it while tab 1
  // stays hidden.
  EXPECT_TRUE(panel.shown(2));
  EXPECT_FALSE(panel.shown(1));
  EXPECT_EQ(find<QWidget>(panel.tabs, "2")->property("lf_selected").toBool(), true);
}

TEST(PanelTabsWidget, KeysStepThroughHiddenTabsAndPassAtTheEnds) {
  Panel panel(400);
  panel.show_at(150);
  panel.tabs->setFocus(Qt::TabFocusReason);
  QTest::keyClick(panel.tabs, Qt::Key_Left);  // already first: passes on
  EXPECT_EQ(panel.keys, 1);
  EXPECT_TRUE(panel.chosen.empty());
  QTest::keyClick(panel.tabs, Qt::Key_Right, Qt::ShiftModifier);  // modifiers are not looked at
  EXPECT_EQ(panel.chosen, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(panel.shown(1));
  QTest::keyClick(panel.tabs, Qt::Key_End);
  EXPECT_EQ(panel.chosen.back(), 2u);
  EXPECT_TRUE(panel.shown(2));
  // The last tab is selected, and Down reaches the panel as its second key. Home then goes from 2
  // to 0 and is consumed, so the count stays at 2.
  QTest::keyClick(panel.tabs, Qt::Key_Down);
  EXPECT_EQ(panel.keys, 2);
  QTest::keyClick(panel.tabs, Qt::Key_Home);
  EXPECT_EQ(panel.chosen.back(), 0u);
  EXPECT_EQ(panel.keys, 2);
}

TEST(PanelTabsWidget, DetailsGiveTooltipsInsteadOfFittedLabels) {
  QWidget host;
  // Details run parallel to the labels: tab 0 has none and keeps a fitted label, tab 1 has a text
  // and gets a tooltip titled with its label.
  auto* tabs = into_widget(PanelTabs::make("side", {"Info", "Keywords"}, 0)
                               .details({std::nullopt, std::string("Words that find this photo")}),
                           &host);
  auto* plain = find<ClickBox>(tabs, "0");
  auto* detailed = find<ClickBox>(tabs, "1");
  EXPECT_TRUE(find<ui::fit::FitLabelWidget>(plain, "label"));
  EXPECT_FALSE(attached_tip(plain));
  EXPECT_FALSE(find<ui::fit::FitLabelWidget>(detailed, "label"));
  ASSERT_TRUE(attached_tip(detailed));
  EXPECT_EQ(attached_tip(detailed)->title, "Keywords");
  EXPECT_EQ(attached_tip(detailed)->detail, "Words that find this photo");
  // A selection past the end underlines nothing; without a handler presses
  // are still the row's and keys pass on.
  tabs->apply(PanelTabs::make("side", {"Info", "Keywords"}, 7));
  EXPECT_FALSE(find<QWidget>(tabs, "0")->property("lf_selected").toBool());
  EXPECT_FALSE(find<QWidget>(tabs, "1")->property("lf_selected").toBool());
}

TEST(PanelTabsWidget, UnderlineAndLabelColoursInBothPalettes) {
  for (bool dark : {false, true}) {
    // The guard comes before the panel, so the widgets are built and painted under the palette
    // being checked.
    ThemeGuard guard(dark);
    Panel panel(400);
    panel.selected = 1;
    panel.tabs->apply(panel.record());
    panel.show_at(400);
    const QImage image = grab(panel.tabs);
    const Palette& pal = current_palette();
    const QRect tab = find<QWidget>(panel.tabs, "1")->geometry();
    // The tab's lowest pixel row has the text colour and the row two pixels higher is background
    // already, which limits the underline to two pixels.
    EXPECT_TRUE(near(pixel(image, tab.center().x(), tab.bottom()), to_qcolor(pal.text), 1));
    EXPECT_TRUE(near(pixel(image, tab.center().x(), tab.bottom() - 2), to_qcolor(pal.sidebar_background), 1));
    const QRect other = find<QWidget>(panel.tabs, "0")->geometry();
    EXPECT_TRUE(near(pixel(image, other.center().x(), other.bottom()), to_qcolor(pal.sidebar_background), 1));
    EXPECT_TRUE(near(pixel(image, 5, image.height() - 1), to_qcolor(pal.border), 1));
  }
}

}  // namespace
}  // namespace ui::components::tabs
