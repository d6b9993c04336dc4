// The title bar driven through the window, as the pointer reaches it: the
// events go through Qt's own hit testing, implicit grab and double-click
// pairing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/chrome/window_ops.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/tests/widget_support.h"
#include "ui/widgets/icon_button.h"

namespace ui::chrome {
namespace {

using namespace ui::testing;
using ui::widgets::IconButton;

// Counts the requests without starting a real system move, which could take the pointer away from
// the test. Cancels and moves are counted apart so that a test can check that they come in pairs.
class FakeOps : public WindowOps {
 public:
  int moves = 0, cancels = 0, double_clicks = 0;
  void cancel_drag() override { ++cancels; }
  void start_system_move(QWidget*) override { ++moves; }
  void perform_title_bar_double_click(QWidget*) override { ++double_clicks; }
};

// A window with a title bar across its top: a home button and a document
// title leading, a centre with a button and empty room, two trailing items.
class Strip : public ::testing::Test {
 protected:
  // The fake is installed before the bar exists, so no event can reach the real window operations.
  void SetUp() override {
    set_window_ops(&ops);
    window = make_window(900, 200);
    // TearDown() deletes the window, so closing it must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Created without a parent, because the bar moves it into its own centre box. The button sits
    // at the left end, which leaves the right part, around x = 200, as empty room.
    center = new QWidget;
    center->setFixedSize(240, 28);
    center_button = ui::widgets::into_widget(IconButton::make("centre-button", "icons/zoom-in.svg"), center);
    center_button->move(0, 0);
    TitleBar record;
    record.leading = {ui::widgets::into_widget(IconButton::make("home", "icons/house.svg")),
                      into_widget(library_doc_title("/x/Holidays.lumfold", 42))};
    for (const char* id : {"help", "export"})
      record.trailing.push_back({ui::widgets::into_widget(IconButton::make(id, "icons/info.svg")), std::nullopt});
    record.center = center;
    record.fixed_center = true;
    bar = into_widget(std::move(record), window);
    bar->setGeometry(0, 0, 900, kTitleBarHeight);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  // The window goes first, while the fake is still installed for anything its widgets do on the
  // way out. The pointer is then cleared because ops dies with the fixture.
  void TearDown() override {
    delete window;
    set_window_ops(nullptr);
  }

  // Events as the window system sends them, with timestamps of our own.
  void send(QEvent::Type type, QPointF at, Qt::MouseButtons held, Qt::MouseButton button = Qt::NoButton) {
    QWindow* w = window->windowHandle();
    qt_handleMouseEvent(w, at, w->mapToGlobal(at), held, button, type, Qt::NoModifier, static_cast<int>(clock));
    QApplication::processEvents();
  }
  // Press and release each advance the clock by 20 ms, so the presses of two successive clicks are
  // 40 ms apart, close enough to pair.
  void press(QPointF at) {
    clock += 20;
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  }
  // With held false this is a plain hover move, which the bar takes as a sign that the button is
  // up.
  void move(QPointF at, bool held = true) {
    clock += 5;
    send(QEvent::MouseMove, at, held ? Qt::LeftButton : Qt::NoButton);
  }
  void release(QPointF at) {
    clock += 20;
    send(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton);
  }
  void click(QPointF at) {
    press(at);
    release(at);
  }
  // Puts the next press two seconds later, so it starts a new series instead of continuing the
  // last one.
  void pause() { clock += 2000; }
  // The result is in window coordinates, the ones send() expects.
  QPointF centre_of(const char* id) {
    auto* w = find<QWidget>(window, id);
    return QPointF(w->mapTo(window, w->rect().center()));
  }

  FakeOps ops;
  QWidget* window = nullptr;
  QWidget* center = nullptr;
  QWidget* center_button = nullptr;
  TitleBarWidget* bar = nullptr;
  // Runs forward only: a timestamp lower than the last one would make the click counter start
  // again.
  unsigned long clock = 100000;
};

TEST_F(Strip, IdsSizesAndPadding) {
  for (const char* id : {"title-bar", "title-bar-leading", "title-bar-drag", "title-bar-trailing"})
    EXPECT_TRUE(find<QWidget>(window, id)) << id;
  EXPECT_EQ(bar->height(), 48);
  auto* leading = find<QWidget>(window, "title-bar-leading");
  EXPECT_EQ(leading->mapTo(bar, QPoint(0, 0)).x(), 8);
  // The trailing items end 10 px before the window's right edge.
  auto* last = find<QWidget>(window, "export");
  EXPECT_EQ(last->mapTo(window, QPoint(last->width(), 0)).x(), 900 - 10);
  // The fixed centre keeps its natural width and sits between the sides.
  const QPoint c = center->mapTo(window, QPoint(0, 0));
  // The bar has 900 - 8 - 10 = 882 px inside its padding, far more than the 240 px centre and its
  // own padding need, so nothing has to shrink.
  EXPECT_EQ(center->width(), 240);
  EXPECT_GT(c.x(), leading->mapTo(window, QPoint(leading->width(), 0)).x());
}

TEST_F(Strip, EmptySpaceMovesTheWindowFromThreePixels) {
  const QWidget* leading = find<QWidget>(window, "title-bar-leading");
  const double after_leading = leading->mapTo(window, QPoint(leading->width(), 0)).x() + 20;
  const QPointF c = QPointF(center->mapTo(window, QPoint(0, 0))) + QPointF(200, 14);
  const double before_trailing = find<QWidget>(window, "help")->mapTo(window, QPoint(0, 0)).x() - 20;
  // One point for each kind of empty space: the left padding, the room after the leading row, the
  // centre beside its button, the room before the trailing items and the right padding.
  const QPointF starts[] = {{3, 20}, {after_leading, 24}, {c.x(), c.y()}, {before_trailing, 24}, {895, 30}};
  for (const QPointF& at : starts) {
    pause();
    // The counter runs on through the loop, so each start is compared with its own baseline.
    const int before = ops.moves;
    press(at);
    EXPECT_TRUE(bar->pointer().armed()) << at.x();
    move(at + QPointF(2, 0));
    EXPECT_EQ(ops.moves, before) << at.x();
    // Each axis moves only 2.2 px, so a test of the axes one by one would miss it; the straight
    // distance is what counts.
    move(at + QPointF(2.2, 2.2));  // 3.1 px away in a straight line
    EXPECT_EQ(ops.moves, before + 1) << at.x();
    EXPECT_FALSE(bar->pointer().armed());
    move(at + QPointF(20, 0));
    EXPECT_EQ(ops.moves, before + 1) << "one move per press";
    release(at + QPointF(20, 0));
  }
  // A pending drag is cancelled once for each window move.
  EXPECT_EQ(ops.cancels, ops.moves);
}

TEST_F(Strip, ControlsAndBlockingAreasNeverMoveTheWindow) {
  const QWidget* leading = find<QWidget>(window, "title-bar-leading");
  const QPointF gap_in_leading = QPointF(find<QWidget>(window, "home")->mapTo(window, QPoint(30, 14)));
  // The gap case means nothing unless the point lies inside the leading row, so that is made sure
  // of first.
  ASSERT_TRUE(leading->rect().contains(leading->mapFrom(window, gap_in_leading.toPoint())));
  for (const QPointF& at : {centre_of("home"), gap_in_leading, centre_of("centre-button"), centre_of("help")}) {
    pause();
    press(at);
    EXPECT_FALSE(bar->pointer().armed()) << at.x() << "," << at.y();
    // Thirty pixels is far beyond the threshold, so only the press being claimed can keep the
    // window still.
    move(at + QPointF(30, 5));
    release(at + QPointF(30, 5));
  }
  EXPECT_EQ(ops.moves, 0);
}

TEST_F(Strip, LeavingAndReenteringTheStrip) {
  const double x = 250;  // the leading wrapper's empty part
  // Out of the strip 2.5 px below the press, released there: no move, and
  // nothing stays armed.
  press({x, 46});
  // The button is held, so Qt's implicit grab keeps sending events to the bar although y = 48.5 is
  // below its 48 px.
  move({x, 48.5});
  release({x, 48.5});
  EXPECT_FALSE(bar->pointer().armed());
  move({x, 20}, false);
  press({x, 20});
  // About 1.4 px from the new press, but more than 24 px from the first one, so a leftover start
  // point would show up as a move.
  move({x + 1, 21});
  EXPECT_EQ(ops.moves, 0);
  release({x + 1, 21});
  // Out and back in with the button held: the distance counts from the press.
  press({x, 46});
  move({x, 48.5});
  // About 1.1 px from the press, too little. The next point is 2.5 px across and 2 px down, about
  // 3.2 px away, and starts the move.
  move({x + 1, 46.5});
  EXPECT_EQ(ops.moves, 0);
  move({x + 2.5, 48});
  EXPECT_EQ(ops.moves, 1);
  release({x + 2.5, 48});
  // A move without the button forgets the press.
  press({x, 20});
  move({x + 1, 20}, false);
  EXPECT_FALSE(bar->pointer().armed());
  // Nine pixels with the button held again still do nothing, because the hover move dropped the
  // start point and no new press set one.
  move({x + 9, 20});
  EXPECT_EQ(ops.moves, 1);
  release({x + 9, 20});
}

TEST_F(Strip, DoubleClickOnEmptySpaceOnly) {
  const QPointF empty(3, 20);
  click(empty);
  click(empty);
  EXPECT_EQ(ops.double_clicks, 1);
  click(empty);  // a third click does nothing more
  EXPECT_EQ(ops.double_clicks, 1);
  // Qt pairs the third and fourth presses into another double click; the bar's own count has
  // reached four by then, which keeps it from acting twice.
  click(empty);  // nor a fourth
  EXPECT_EQ(ops.double_clicks, 1);
  pause();
  click(empty);
  // The button accepts this press, so the bar sees only the first half of the pair.
  click(centre_of("centre-button"));  // the second press lands on a control
  EXPECT_EQ(ops.double_clicks, 1);
  pause();
  click(centre_of("home"));
  click(centre_of("home"));
  EXPECT_EQ(ops.double_clicks, 1);
  pause();
  click({895, 30});
  click({895, 30});
  EXPECT_EQ(ops.double_clicks, 2);
  EXPECT_EQ(ops.moves, 0);
}

TEST(TitleBarColours, KitColoursInBothModesAndTransparent) {
  struct Case {
    bool dark, transparent;
    QColor fill, border;
  } cases[] = {{false, false, QColor(0xf8, 0xf8, 0xf8), QColor(0xe5, 0xe5, 0xe5)},
               {true, false, QColor(0x17, 0x17, 0x17), QColor(0x26, 0x26, 0x26)},
               {false, true, QColor(), QColor(0xe5, 0xe5, 0xe5)},
               {true, true, QColor(), QColor(0x26, 0x26, 0x26)}};
  for (const auto& c : cases) {
    ThemeGuard guard(c.dark);
    QWidget* window = make_window(400, 100);
    TitleBar record;
    record.transparent = c.transparent;
    auto* bar = into_widget(std::move(record), window);
    bar->setGeometry(0, 0, 400, 48);
    window->show();
    const QImage image = grab(window);
    // A transparent bar paints no fill, so the window's surface colour shows through; the invalid
    // colours in the table are never compared.
    const QColor fill = c.transparent ? components::to_qcolor(components::current_palette().surface) : c.fill;
    EXPECT_TRUE(near(pixel(image, 200, 20), fill, 1)) << describe(pixel(image, 200, 20));
    // Row 47 is the last of the bar's 48 and holds the border; row 48 already belongs to the
    // window below.
    EXPECT_TRUE(near(pixel(image, 200, 47), c.border, 1)) << describe(pixel(image, 200, 47));
    EXPECT_FALSE(near(pixel(image, 200, 48), c.border, 1));
    window->close();
  }
}

TEST(TitleBarNarrow, FixedCentreHidesTrailingItemsFirst) {
  for (bool fixed : {true, false}) {
    // 300 px leave 282 px inside the padding for a centre of 300 + 24 px.
    QWidget* window = make_window(300, 100);
    // A plain QWidget without a layout has no valid size hint and would be measured by its current
    // size, so this one states its wish itself.
    struct Hint : QWidget {
      QSize sizeHint() const override { return {300, 28}; }
    };
    auto* hinted = new Hint;
    TitleBar record;
    record.center = hinted;
    record.fixed_center = fixed;
    for (const char* id : {"a", "b", "c"})
      record.trailing.push_back({ui::widgets::into_widget(IconButton::make(id, "icons/info.svg")),
                                 components::menu::MenuItem::make(std::string(id) + "-item", id, [](QWidget&) {})});
    auto* bar = into_widget(std::move(record), window);
    bar->setGeometry(0, 0, 300, 48);
    window->show();
    QApplication::processEvents();
    auto* more = find<QWidget>(window, "title-bar-trailing-more-button");
    // The fixed centre keeps 324 of 282 px, so nothing is left for the trailing items and they go
    // behind the "more" button. The other kind gives way: at most 282 - 24 = 258 px remain for the
    // widget.
    if (fixed) {
      EXPECT_EQ(hinted->width(), 300);
      ASSERT_TRUE(more);
      EXPECT_TRUE(more->isVisible());
    } else {
      EXPECT_LT(hinted->width(), 300);
    }
    window->close();
  }
}

TEST(TitleBarLeading, AGrowingTitleGetsItsRoom) {
  QWidget* window = make_window(600, 100);
  struct Title : QWidget {
    int width = 54;
    QSize sizeHint() const override { return {width, 18}; }
  };
  auto* title = new Title;
  TitleBar record;
  record.leading = {title};
  auto* bar = into_widget(std::move(record), window);
  bar->setGeometry(0, 0, 600, 48);
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(title->geometry().width(), 54);
  title->width = 110;  // "Settings" became "Einstellungen"
  // Changing the hint alone is not noticed. updateGeometry() posts a layout request to the leading
  // row, and the bar answers it with a new layout once events are processed.
  title->updateGeometry();
  QApplication::processEvents();
  EXPECT_EQ(title->geometry().width(), 110);
  window->close();
}

}  // namespace
}  // namespace ui::chrome
