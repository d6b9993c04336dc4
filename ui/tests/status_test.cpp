/*
 * Checks the status message shared by the program and the toast that shows it in a window.
 * show_status replaces the message in StatusSlot and raises its sequence number; the toast
 * follows, and its buttons, clear_status or an expiry empty the slot. Expiry is tested with
 * ManualClock, which takes over the scheduler so that no test waits eight seconds. The slot,
 * language and scheduler outlive a single test, so the helpers and tests put them back when they
 * finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <QApplication>
#include <QTest>

#include "ui/components/click_box.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "shell/language.h"
#include "shell/redraw.h"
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
    // The tests look up the box without calling status_toast themselves, so the window asks for it
    // here, before any message is shown.
    status_toast(&w);
    QTest::qWait(10);
  }
  // The message belongs to the program and not to the window, so without this it would still be
  // there in the next test.
  ~Window() { clear_status(); }
  QWidget* box() { return w.findChild<QWidget*>("toast"); }
};

TEST(Status, ShowReplaceAndClear) {
  Window win;
  // While there is no message the call returns null, which is also how a test sees that the toast
  // is gone.
  EXPECT_EQ(status_toast(&win.w), nullptr);
  const auto before = StatusSlot::get().sequence();
  show_status(StatusMessage::transient("Backed up"));
  EXPECT_EQ(StatusSlot::get().sequence(), before + 1);
  ASSERT_NE(status_toast(&win.w), nullptr);
  EXPECT_TRUE(win.box()->isVisible());
  EXPECT_TRUE(find<QWidget>(win.box(), "toast-action")->isHidden());
  show_status(StatusMessage::kept("Sidecars could not be written"));
  // A new message replaces the old one; nothing queues up behind it.
  EXPECT_EQ(StatusSlot::get().sequence(), before + 2);
  EXPECT_EQ(StatusSlot::get().message()->text, "Sidecars could not be written");
  QTest::mouseClick(find<QWidget>(win.box(), "toast-close"), Qt::LeftButton);
  EXPECT_FALSE(StatusSlot::get().message());
  EXPECT_FALSE(win.box()->isVisible());
  clear_status();  // nothing to clear: no effect
  // The number counts messages shown, not changes to the slot, so neither the click on close nor
  // clear_status raises it.
  EXPECT_EQ(StatusSlot::get().sequence(), before + 2);
}

TEST(Status, TheCloseButtonFollowsALanguageSwitch) {
  Window win;
  show_status(StatusMessage::transient("7 photos imported."));
  QWidget* close = find<QWidget>(win.box(), "toast-close");
  EXPECT_EQ(close->accessibleName(), "Dismiss");
  const QList<QWidget*> named = win.box()->findChildren<QWidget*>();
  EXPECT_TRUE(std::any_of(named.begin(), named.end(),
                          [](QWidget* w) { return w->accessibleName() == "7 photos imported."; }))
      << "the message is readable by assistive tools";
  shell::set_language_index(1);
  // The redraw is what renews the name, and the button found earlier remains the same object
  // throughout.
  shell::redraw_every_window();
  EXPECT_EQ(close->accessibleName(), "Schließen");
  shell::set_language_index(0);
  shell::redraw_every_window();
  EXPECT_EQ(close->accessibleName(), "Dismiss");
}

TEST(Status, ActionClearsFirstAndRunsOnce) {
  Window win;
  int runs = 0;
  show_status(StatusMessage::transient("Removed 3 photos").with_action("Undo", [&](QWidget& w) {
    ++runs;
    EXPECT_EQ(&w, &win.w);
    // The slot has to be emptied before the action runs. Clearing it afterwards would wipe out the
    // "Restored" message that the action itself shows.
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
  // Return with Shift held must not trigger the button, so the message stays until the plain Space
  // below.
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
  // The middle of the top row lies on the border, away from the corners. The wide tolerance leaves
  // room for blending at the edge.
  const QColor border = pixel(image, image.width() / 2, 0);
  EXPECT_TRUE(near(border, to_qcolor(current_palette().toast_alert), 40)) << describe(border);
  EXPECT_LE(win.box()->width(), 560);
}

// The shadow layer reaches as far as the largest shadow: blur and offset.
TEST(Status, ShadowLayerHoldsTheWholeShadow) {
  for (const bool dark : {false, true}) {
    ThemeGuard guard(dark);
    Window win;
    show_status(StatusMessage::transient("Backed up"));
    auto* shadow = win.w.findChild<QWidget*>("toast-shadow");
    ASSERT_TRUE(shadow);
    // The blur spreads to all four sides and the offset only adds below, so the layer must reach
    // 48 + 16 = 64 px under a light box and 60 + 20 = 80 under a dark one.
    const int blur = dark ? 60 : 48, dy = dark ? 20 : 16;
    EXPECT_TRUE(shadow->geometry().contains(win.box()->geometry().adjusted(-blur, -blur, blur, blur + dy))) << dark;
  }
}

TEST(Status, LongTextWrapsWithinTheBox) {
  Window win;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "several words ";
  show_status(StatusMessage::transient(text));
  QTest::qWait(200);
  // The text has 40 * 14 = 560 characters, too many for one line, so the box stops at its maximum
  // width and grows in height, while the close button keeps its size.
  EXPECT_EQ(win.box()->width(), 560);
  EXPECT_EQ(find<QWidget>(win.box(), "toast-close")->size(), QSize(28, 28));
  EXPECT_GT(win.box()->height(), 60);
}

// A clock the test moves by hand: the expiry tasks run when their time comes,
// in the order they fall due.
class ManualClock {
 public:
  ManualClock() {
    // The scheduler is given no way to cancel a task, so expiries of replaced or dismissed
    // messages stay queued and still run.
    set_status_scheduler([this](int delay_ms, std::function<void()> task) {
      delays.push_back(delay_ms);
      pending_.push_back({now_ + delay_ms, std::move(task)});
    });
  }
  // The installed function captures this, so it has to be removed before the clock is gone.
  ~ManualClock() { set_status_scheduler({}); }
  void advance(int ms) {
    const std::int64_t until = now_ + ms;
    for (;;) {
      // Searched afresh on each pass, because a task may schedule another that falls due within
      // the same advance. Of equal times the one scheduled first wins, as min_element returns the
      // first.
      auto next = std::min_element(pending_.begin(), pending_.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
      if (next == pending_.end() || next->first > until) break;
      // The clock stands at the task's own due time while it runs, so a delay it asks for counts
      // from there and not from the end of the advance.
      now_ = next->first;
      auto task = std::move(next->second);
      // Taken out before it is called: a task that schedules another would grow the vector and
      // invalidate the iterator.
      pending_.erase(next);
      task();
    }
    now_ = until;
  }
  std::vector<int> delays;

 private:
  std::int64_t now_ = 0;
  std::vector<std::pair<std::int64_t, std::function<void()>>> pending_;
};

// Reads the slot and not the widget, and gives an empty string when there is no message.
std::string shown_text() {
  const auto& m = StatusSlot::get().message();
  return m ? m->text : std::string();
}

// A, then B 5 s later; A's expiry leaves B, and B goes 8 s after it was
// shown. A kept message outlives an older expiry and has none of its own.
TEST(Status, ExpiryByNumber) {
  Window win;
  // Declared after the window, so it is destroyed first, and the window's final clear runs with
  // the scheduler already handed back.
  ManualClock clock;
  show_status(StatusMessage::transient("A"));
  clock.advance(5000);
  show_status(StatusMessage::transient("B"));
  EXPECT_EQ(clock.delays, (std::vector<int>{8000, 8000}));
  // A is due at 8000 and B at 5000 + 8000 = 13000. This step reaches 8300, the next 12999, and the
  // last millisecond removes B.
  clock.advance(3300);  // A's expiry has passed
  EXPECT_EQ(shown_text(), "B");
  clock.advance(4699);
  EXPECT_EQ(shown_text(), "B");
  clock.advance(1);
  EXPECT_EQ(shown_text(), "");
  EXPECT_EQ(status_toast(&win.w), nullptr);

  show_status(StatusMessage::transient("C"));
  clock.advance(1000);
  show_status(StatusMessage::kept("K"));
  EXPECT_EQ(clock.delays.size(), 3u);  // the kept message has no expiry
  // C's expiry was due 8 s after it was shown and runs during this minute, but the message now in
  // the slot has a different number.
  clock.advance(60000);
  EXPECT_EQ(shown_text(), "K");
}

TEST(Status, DismissedMessageExpiryTouchesNothing) {
  Window win;
  ManualClock clock;
  show_status(StatusMessage::transient("A"));
  QTest::mouseClick(find<QWidget>(win.box(), "toast-close"), Qt::LeftButton);
  EXPECT_EQ(shown_text(), "");
  clock.advance(2000);
  show_status(StatusMessage::transient("B"));
  // Closing A left its task in the queue, due at 8000. B was shown at 2000, so it must survive
  // that moment and go at 10000.
  clock.advance(6000);  // A's expiry falls due
  EXPECT_EQ(shown_text(), "B");
  clock.advance(2000);
  EXPECT_EQ(shown_text(), "");
}

}  // namespace
