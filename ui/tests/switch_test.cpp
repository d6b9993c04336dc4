/*
 * Drives a switch in a shown window with synthetic mouse and key events, and checks what it asks
 * of its owner, what it draws and what it tells assistive tools. Each test builds its own Shown,
 * whose callback only notes the requested state and leaves the switch as it was. The test
 * therefore plays the owner: it copies the record, edits the copy and hands it back through apply.
 */
#include "ui/components/switch.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using ui::components::toggle::Switch;
using ui::components::toggle::SwitchWidget;

// The layout makes the switch a child of window, which deletes it, so the raw pointer needs no
// delete. The callback holds this, so a Shown has to stay at its address while the switch can
// still fire.
struct Shown {
  Shown() {
    window.resize(200, 100);
    auto* layout = new QVBoxLayout(&window);
    widget = toggle::into_widget(Switch::make("auto", false).on_change([this](bool on, QWidget& w) {
      asked.push_back(on);
      windows.push_back(&w);
    }));
    layout->addWidget(widget);
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::qWait(10);
  }
  QWidget window;
  SwitchWidget* widget;
  std::vector<bool> asked;
  std::vector<QWidget*> windows;
};

TEST(Switch, ReportsTheOtherStateAndKeepsItsOwnUntilTold) {
  Shown s;
  EXPECT_EQ(s.widget->objectName(), "auto");
  EXPECT_EQ(s.widget->size(), QSize(toggle::kSwitchWidth, toggle::kSwitchHeight));
  QTest::mouseClick(s.widget, Qt::LeftButton);
  EXPECT_EQ(s.asked, std::vector<bool>{true});
  EXPECT_EQ(s.windows.back(), &s.window);
  // The owner decides: until it applies a record the switch shows off.
  EXPECT_FALSE(s.widget->record().on);
  // A request is the opposite of the record's state, not of the last request: with the record
  // still off, a second click asks for true again. Only once on is applied does a click ask for
  // false.
  QTest::mouseClick(s.widget, Qt::LeftButton);
  EXPECT_EQ(s.asked, (std::vector<bool>{true, true}));
  auto record = s.widget->record();
  record.on = true;
  s.widget->apply(record);
  QTest::mouseClick(s.widget, Qt::LeftButton);
  EXPECT_EQ(s.asked.back(), false);
}

TEST(Switch, TabReachesItAndSpaceOrEnterToggle) {
  Shown s;
  EXPECT_EQ(s.widget->focusPolicy(), Qt::TabFocus);
  s.widget->setFocus(Qt::TabFocusReason);
  QTest::keyClick(s.widget, Qt::Key_Space);
  QTest::keyClick(s.widget, Qt::Key_Return);
  // A modified key is not an activation.
  QTest::keyClick(s.widget, Qt::Key_Space, Qt::ControlModifier);
  // Two entries, one each for Space and Return; a third would mean Ctrl+Space got through.
  EXPECT_EQ(s.asked, (std::vector<bool>{true, true}));
}

TEST(Switch, ADisabledSwitchAsksNothing) {
  Shown s;
  auto record = s.widget->record();
  record.disabled_ = true;
  s.widget->apply(record);
  QTest::mouseClick(s.widget, Qt::LeftButton);
  s.widget->setFocus(Qt::TabFocusReason);
  QTest::keyClick(s.widget, Qt::Key_Space);
  EXPECT_TRUE(s.asked.empty());
}

TEST(Switch, AccessibleAsACheckBoxWithItsState) {
  Shown s;
  auto record = s.widget->record();
  record.on = true;
  record.accessible_name_ = "Check for updates automatically";
  s.widget->apply(record);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(s.widget);
  ASSERT_TRUE(accessible);
  EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
  EXPECT_TRUE(accessible->state().checked);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Check for updates automatically");
}

TEST(Switch, OnIsTheAccentAndTheKnobMoves) {
  Shown s;
  // Taken before the record changes: x 30 lies near the end the knob covers when on, so an off
  // switch must not show the thumb colour there.
  const QColor off_track = ui::testing::pixel(ui::testing::grab(s.widget), 30, 10);
  auto record = s.widget->record();
  record.on = true;
  s.widget->apply(record);
  const QImage on = ui::testing::grab(s.widget);
  // The knob covers the right end when on, the track shows at the left.
  EXPECT_TRUE(ui::testing::near(ui::testing::pixel(on, 6, 10), to_qcolor(current_palette().accent), 8))
      << ui::testing::describe(ui::testing::pixel(on, 6, 10));
  EXPECT_TRUE(ui::testing::near(ui::testing::pixel(on, 28, 10), to_qcolor(current_palette().thumb), 8));
  EXPECT_FALSE(ui::testing::near(off_track, to_qcolor(current_palette().thumb), 8));
}

}  // namespace
