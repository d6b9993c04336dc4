#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ui/components/click_box.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::testing;

struct Window {
  QWidget w;
  Window() {
    w.resize(700, 400);
    w.show();
    QApplication::setActiveWindow(&w);
    status_toast(&w);
    QTest::qWait(10);
  }
  ~Window() { clear_status(); }
  QWidget* box() { return w.findChild<QWidget*>("toast"); }
};

TEST(Status, ShowReplaceAndClear) {
  Window win;
  EXPECT_EQ(status_toast(&win.w), nullptr);
  const auto before = StatusSlot::get().sequence();
  show_status(StatusMessage::transient("Backed up"));
  EXPECT_EQ(StatusSlot::get().sequence(), before + 1);
  ASSERT_NE(status_toast(&win.w), nullptr);
  EXPECT_TRUE(win.box()->isVisible());
  EXPECT_TRUE(find<QWidget>(win.box(), "toast-action")->isHidden());
  show_status(StatusMessage::kept("Sidecars could not be written"));
  EXPECT_EQ(StatusSlot::get().sequence(), before + 2);
  EXPECT_EQ(StatusSlot::get().message()->text, "Sidecars could not be written");
  QTest::mouseClick(find<QWidget>(win.box(), "toast-close"), Qt::LeftButton);
  EXPECT_FALSE(StatusSlot::get().message());
  EXPECT_FALSE(win.box()->isVisible());
  clear_status();  // nothing to clear: no effect
  EXPECT_EQ(StatusSlot::get().sequence(), before + 2);
}

TEST(Status, ActionClearsFirstAndRunsOnce) {
  Window win;
  int runs = 0;
  show_status(StatusMessage::transient("Removed 3 photos").with_action("Undo", [&](QWidget& w) {
    ++runs;
    EXPECT_EQ(&w, &win.w);
    EXPECT_FALSE(StatusSlot::get().message());
    show_status(StatusMessage::transient("Restored"));
  }));
  auto* action = find<ClickBox>(win.box(), "toast-action");
  ASSERT_TRUE(action);
  EXPECT_FALSE(action->isHidden());
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(StatusSlot::get().message());
  EXPECT_EQ(StatusSlot::get().message()->text, "Restored");
}

TEST(Status, KeysOnTheButtons) {
  Window win;
  int runs = 0;
  show_status(StatusMessage::transient("Done").with_action("Open", [&](QWidget&) { ++runs; }));
  auto* action = find<ClickBox>(win.box(), "toast-action");
  action->setFocus(Qt::TabFocusReason);
  QTest::keyClick(action, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(StatusSlot::get().message());
  QTest::keyClick(action, Qt::Key_Space);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(StatusSlot::get().message());
}

TEST(Status, KeptMessageLooks) {
  ThemeGuard light(false);
  Window win;
  show_status(StatusMessage::kept("Kept"));
  QTest::qWait(250);  // past the entrance
  const QImage image = grab(win.box());
  const QColor border = pixel(image, image.width() / 2, 0);
  EXPECT_TRUE(near(border, to_qcolor(current_palette().toast_alert), 40)) << describe(border);
  EXPECT_LE(win.box()->width(), 560);
}

TEST(Status, LongTextWrapsWithinTheBox) {
  Window win;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "several words ";
  show_status(StatusMessage::transient(text));
  QTest::qWait(200);
  EXPECT_EQ(win.box()->width(), 560);
  EXPECT_EQ(find<QWidget>(win.box(), "toast-close")->size(), QSize(28, 28));
  EXPECT_GT(win.box()->height(), 60);
}

// One timeline covers expiry: A, then B 5 s later; A's expiry leaves B, and
// B goes 8 s after it was shown. A kept message outlives an older expiry.
TEST(Status, ExpiryByNumber) {
  Window win;
  show_status(StatusMessage::transient("A"));
  QTest::qWait(5000);
  show_status(StatusMessage::transient("B"));
  QTest::qWait(3300);
  ASSERT_TRUE(StatusSlot::get().message());
  EXPECT_EQ(StatusSlot::get().message()->text, "B");
  show_status(StatusMessage::kept("K"));
  QTest::qWait(5200);
  ASSERT_TRUE(StatusSlot::get().message());
  EXPECT_EQ(StatusSlot::get().message()->text, "K");
  clear_status();
  show_status(StatusMessage::transient("C"));
  QTest::qWait(7700);
  EXPECT_TRUE(StatusSlot::get().message());
  QTest::qWait(800);
  EXPECT_FALSE(StatusSlot::get().message());
}

}  // namespace
