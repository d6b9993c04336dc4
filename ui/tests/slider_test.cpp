/*
 * Drives a real SliderWidget with mouse, key and focus events and checks what it reports, draws
 * and exposes to assistive tools. Control runs in a loop: an event makes the widget call
 * on_change_, the Owner records the value, stores it and applies a fresh record, and the widget
 * shows that record. The widget therefore relies on its owner for the current value. The window
 * has to be shown before a press can be mapped, since the track has no bounds until then. Tests
 * that read pixels on a known background fix the theme first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "shell/language.h"
#include "ui/components/click_box.h"
#include "ui/components/slider.h"
#include "ui/components/theme.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::components::slider;
using namespace ui::testing;

// An owner that keeps the value and applies the next record, as views do.
struct Owner {
  QWidget window;
  // The window owns the slider as its child, so this pointer is valid as long as the Owner lives
  // and must not be deleted.
  SliderWidget* slider = nullptr;
  Slider base;
  std::vector<double> reports;
  // When false, reports are recorded but the value stays put, so each later action starts from the
  // same state.
  bool store = true;

  explicit Owner(Slider s) : base(std::move(s)) {
    window.resize(300, 80);
    auto* layout = new QVBoxLayout(&window);
    // The margin leaves room for the part of the thumb that reaches past the slider's ends.
    layout->setContentsMargins(10, 10, 10, 10);
    slider = new SliderWidget(&window);
    layout->addWidget(slider);
    layout->addStretch();
    // The record is applied before the window is shown, so the first layout already works with
    // real content.
    draw();
    window.show();
    QApplication::setActiveWindow(&window);
    // Runs the event loop briefly so that showing, activation and layout have taken effect before
    // a test sends input.
    QTest::qWait(10);
  }
  // Works on a copy, so base never holds the callback. The callback captures this, which is sound
  // because the QWidget member keeps an Owner from being copied or moved.
  void draw() {
    Slider s = base;
    s.on_change_ = [this](double v, QWidget&) {
      reports.push_back(v);
      if (store) {
        base.value = v;
        // Runs inside the widget's own report, so apply must cope with being called again before
        // on_change_ has returned.
        draw();
      }
    };
    slider->apply(std::move(s));
  }
  QWidget* track() { return find<QWidget>(slider, "track"); }
  // The pointer maps over the track element's whole width.
  int bar_x(double f) { return static_cast<int>(std::lround(f * track()->width())); }
  // The track is 18 px high, so 9 is its vertical middle.
  QPoint at_fraction(double f) { return QPoint(bar_x(f), 9); }
  // The same place in the window: the thumb's layer lies beside the slider.
  QPoint in_window(double f) { return track()->mapTo(&window, at_fraction(f)); }
};

// The range is 200 wide, so a fraction f stands for -100 + 200 * f, and 0.25 gives -50. The
// default of 0 lies in the middle.
Slider develop(double value) {
  return Slider::make("exposure", "Exposure").range(-100, 100).step_by(1).current(value).reset_to(0);
}

TEST(SliderWidget, PressDragAndRelease) {
  Owner o(develop(0));
  QTest::mousePress(o.track(), Qt::LeftButton, {}, o.at_fraction(0.25));
  ASSERT_EQ(o.reports.size(), 1u);
  // The tolerance of one step covers the rounding of the position to a whole pixel.
  EXPECT_NEAR(o.reports[0], -50, 1);
  EXPECT_TRUE(o.slider->dragging());
  // Moves far outside the track keep reporting, clamped.
  QTest::mouseMove(o.track(), QPoint(o.track()->width() + 400, 300));
  // Built by hand so that the left button is stated as held during the move; the changed button is
  // NoButton, as a move presses nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(o.track()->width() + 400, 300), o.track()->mapToGlobal(QPointF(o.track()->width() + 400, 300)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(o.track(), &move);
  EXPECT_EQ(o.reports.back(), 100);
  const std::size_t count = o.reports.size();
  QApplication::sendEvent(o.track(), &move);
  EXPECT_EQ(o.reports.size(), count);  // equal to the value: nothing new
  // The release comes near the left edge, far from the 100 last reported, so a report of the
  // release position would raise the count.
  QTest::mouseRelease(o.track(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(o.slider->dragging());
  EXPECT_EQ(o.reports.size(), count);  // a drag's end reports nothing
}

TEST(SliderWidget, DoubleClickRestoresTheDefault) {
  Owner o(develop(40));
  QTest::mouseDClick(o.track(), Qt::LeftButton, {}, o.at_fraction(0.9));
  ASSERT_FALSE(o.reports.empty());
  // The presses that make up the double click may first report the value at 0.9, which is 80, so
  // only the last report is checked.
  EXPECT_EQ(o.reports.back(), 0);
  EXPECT_FALSE(o.slider->dragging());
}

TEST(SliderWidget, Keys) {
  Owner o(develop(10));
  o.track()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(o.track(), Qt::Key_Right);
  QTest::keyClick(o.track(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(o.track(), Qt::Key_Down);
  QTest::keyClick(o.track(), Qt::Key_End);
  QTest::keyClick(o.track(), Qt::Key_Right);  // at max: nothing
  QTest::keyClick(o.track(), Qt::Key_Home);
  // Each key builds on the value stored by the one before: 10 + 1 = 11, Shift makes it ten steps
  // for 21, and Down goes back one to 20. The second Right at 100 adds no entry.
  EXPECT_EQ(o.reports, (std::vector<double>{11, 21, 20, 100, -100}));

  Owner zero(Slider::make("c", "Continuous").range(0, 1).step_by(0).current(0.5));
  zero.track()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(zero.track(), Qt::Key_Left);
  QTest::keyClick(zero.track(), Qt::Key_End);
  // Without a step there is no distance for Left to move, so it reports nothing, while End still
  // jumps to the maximum.
  EXPECT_EQ(zero.reports, (std::vector<double>{1}));
}

TEST(SliderWidget, ResetOnlyWhileAwayFromTheDefault) {
  Owner o(develop(0));
  auto* reset = find<ClickBox>(o.slider, "reset");
  ASSERT_TRUE(reset);
  EXPECT_TRUE(reset->isHidden());
  o.base.value = 12;
  // Changing the record alone does nothing; the button appears when the record is applied.
  o.draw();
  EXPECT_FALSE(reset->isHidden());
  EXPECT_EQ(reset->width(), 22);
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_EQ(o.reports.back(), 0);
  // The reported 0 was stored and applied during the click, so the button hides itself while
  // handling its own press.
  EXPECT_TRUE(reset->isHidden());
}

TEST(SliderWidget, ALanguageSwitchRenamesResetAndTheEntryHint) {
  Owner o(develop(12));
  auto* reset = find<ClickBox>(o.slider, "reset");
  auto* value = find<ClickBox>(o.slider, "value");
  ASSERT_TRUE(reset && value);
  EXPECT_EQ(reset->accessibleName(), "Reset");
  EXPECT_EQ(reset->spec().tip->title, "Reset");
  shell::set_language_index(1);
  // The names are looked up when a record is applied, so the same record is enough to change them,
  // and the buttons found earlier stay the same objects.
  o.draw();  // the next render, with the same record
  EXPECT_EQ(reset->accessibleName(), "Zurücksetzen");
  EXPECT_EQ(reset->spec().tip->title, "Zurücksetzen");
  EXPECT_TRUE(value->accessibleName().startsWith("Zahl eingeben")) << value->accessibleName().toStdString();
  // The language is shared by the whole program and has to be put back, or later tests would meet
  // German names.
  shell::set_language_index(0);
  o.draw();
  EXPECT_EQ(reset->accessibleName(), "Reset");
}

TEST(SliderWidget, ValueEntry) {
  Owner o(Slider::make("size", "Size").range(1, 30).step_by(1).current(4).reset_to(4).units("%"));
  auto* value = find<ClickBox>(o.slider, "value");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->spec().label.toStdString(), "4 %");
  // Without storing, the value stays 4, so each round opens with the same text whatever the round
  // before reported.
  o.store = false;

  struct Case {
    const char* typed;
    Qt::Key key;
    std::vector<double> expected;
  };
  // Typed text goes after the 4 already there: "+4*3" makes 4+4*3, and multiplying first gives 16.
  // "4abc" is no number and is dropped, and Escape discards what was typed.
  for (const Case& c : std::vector<Case>{{"+4*3", Qt::Key_Return, {16}},
                                         {"abc", Qt::Key_Return, {}},
                                         {"20", Qt::Key_Escape, {}},
                                         {"", Qt::Key_Return, {}}}) {
    o.reports.clear();
    QTest::mouseClick(value, Qt::LeftButton);
    auto* entry = o.slider->entry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text().toStdString(), "4");
    // The cursor stands behind the only digit, which is what lets a typed operator continue the
    // current value.
    EXPECT_EQ(entry->cursorPosition(), 1);
    QTest::keyClicks(entry, c.typed);
    QTest::keyClick(entry, c.key);
    EXPECT_FALSE(o.slider->editing());
    EXPECT_EQ(o.reports, c.expected) << c.typed;
    // Runs events still waiting from the close before the next round opens an entry.
    QApplication::processEvents();
  }
  // Losing the focus commits what the entry holds.
  o.reports.clear();
  QTest::mouseClick(value, Qt::LeftButton);
  auto* entry = o.slider->entry();
  ASSERT_TRUE(entry);
  // Without the selection the keys would be added to the 4 and make 420, not 20.
  entry->selectAll();
  QTest::keyClicks(entry, "20");
  o.track()->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(o.slider->editing());
  EXPECT_EQ(o.reports, (std::vector<double>{20}));

  // The window losing activation keeps the entry open and reports nothing.
  o.reports.clear();
  QTest::mouseClick(value, Qt::LeftButton);
  entry = o.slider->entry();
  ASSERT_TRUE(entry);
  // Sends the event directly, because its reason is what matters: a move of focus within the
  // window commits, while the whole window losing activation must not.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(entry, &away);
  EXPECT_TRUE(o.slider->editing());
  QTest::keyClick(entry, Qt::Key_Escape);
  EXPECT_FALSE(o.slider->editing());
  EXPECT_TRUE(o.reports.empty());
}

TEST(SliderWidget, TrackAccessibility) {
  Owner o(Slider::make("size", "Size").range(1, 30).step_by(1).current(4).reset_to(4).units("%"));
  QAccessibleInterface* track = QAccessible::queryAccessibleInterface(o.track());
  ASSERT_TRUE(track);
  EXPECT_EQ(track->role(), QAccessible::Slider);
  EXPECT_EQ(track->text(QAccessible::Name).toStdString(), "Size");
  // The text matches the visible value with its unit, while the numeric interface below gives the
  // bare number and its range.
  EXPECT_EQ(track->text(QAccessible::Value).toStdString(), "4 %");
  QAccessibleValueInterface* value = track->valueInterface();
  ASSERT_TRUE(value);
  EXPECT_EQ(value->currentValue().toDouble(), 4);
  EXPECT_EQ(value->minimumValue().toDouble(), 1);
  EXPECT_EQ(value->maximumValue().toDouble(), 30);
}

// The track spans the slider's whole width, with the ends of the range at its
// edges; a thumb there reaches half a thumb past the slider and is drawn
// whole over what lies beside it.
TEST(SliderWidget, TheTrackSpansTheSliderAndTheThumbAtEitherEndIsWhole) {
  // Pinned to the light theme so that the colours read from the image do not depend on what ran
  // before.
  ThemeGuard light(false);
  for (double value : {-100.0, 100.0}) {
    Owner o(develop(value));
    EXPECT_EQ(o.track()->geometry().left(), 0);
    EXPECT_EQ(o.track()->width(), o.slider->width());
    // The whole window is captured, not just the slider, because half the thumb lies in the margin
    // beside it.
    const QImage image = grab(&o.window);
    const QPoint centre = o.in_window(value < 0 ? 0 : 1);
    // The thumb's white reaches 6 px to both sides of its centre.
    for (int dx : {-6, 0, 6})
      EXPECT_TRUE(near(pixel(image, centre.x() + dx, centre.y()), QColor(0xff, 0xff, 0xff), 6))
          << value << " " << dx << " " << describe(pixel(image, centre.x() + dx, centre.y()));
  }
}

// Before the track was first laid out on screen it has no bounds to map a
// press over.
TEST(SliderWidget, APressOnATrackNotLaidOutYetRequestsNothing) {
  std::vector<double> reports;
  SliderWidget slider;
  slider.apply(develop(0).on_change([&](double v, QWidget&) { reports.push_back(v); }));
  slider.resize(280, 42);
  QWidget* track = find<QWidget>(&slider, "track");
  QTest::mousePress(track, Qt::LeftButton, {}, QPoint(10, 9));
  QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(10, 9));
  EXPECT_TRUE(reports.empty());
  // Showing lays the track out, and the same kind of press now maps: x = 0 is the minimum. The
  // final list also proves that the earlier press was not kept and reported late.
  slider.show();
  QTest::mousePress(track, Qt::LeftButton, {}, QPoint(0, 9));
  QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(0, 9));
  EXPECT_EQ(reports, (std::vector<double>{-100}));
}

// A press reports the value under the pointer over the whole track element:
// its left edge is the minimum, its right edge the maximum.
TEST(SliderWidget, PressesMapOverTheWholeTrack) {
  for (double fraction : {0.0, 0.25, 0.5, 0.9, 1.0}) {
    // 33 differs from the value at each tested position (-100, -50, 0, 80, 100), so a press cannot
    // be swallowed as unchanged.
    Owner o(develop(33));
    o.store = false;
    const int w = o.track()->width();
    const int x = static_cast<int>(std::lround(fraction * w));
    QTest::mousePress(o.track(), Qt::LeftButton, {}, QPoint(x, 9));
    QTest::mouseRelease(o.track(), Qt::LeftButton, {}, QPoint(x, 9));
    ASSERT_EQ(o.reports.size(), 1u) << fraction;
    // Calculated from the rounded pixel and not from the fraction, so the comparison can be exact
    // at any track width.
    EXPECT_EQ(o.reports[0], std::round(-100 + 200.0 * x / w)) << fraction;
  }
}

TEST(SliderWidget, ContinuesTheCurrentValue) {
  Owner o(Slider::make("v", "V").range(0, 1000).step_by(1).current(10));
  o.store = false;
  QTest::mouseClick(find<QWidget>(o.slider, "value"), Qt::LeftButton);
  auto* entry = o.slider->entry();
  ASSERT_TRUE(entry);
  entry->clear();
  // An operator at the start of an otherwise empty entry applies to the current value, so "*2" at
  // 10 gives 20.
  QTest::keyClicks(entry, "*2");
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_EQ(o.reports, (std::vector<double>{20}));
}

// The same broken range as in the calculation tests, here sent through real events: the press must
// neither abort nor report.
TEST(SliderWidget, BrokenRangeIsLoggedAndDropped) {
  Owner o(Slider::make("bad", "Bad").range(10, 0).step_by(1).current(5));
  QTest::mousePress(o.track(), Qt::LeftButton, {}, o.at_fraction(0.5));
  QTest::mouseRelease(o.track(), Qt::LeftButton, {}, o.at_fraction(0.5));
  EXPECT_TRUE(o.reports.empty());
}

TEST(SliderWidget, RingAfterTabNotAfterPress) {
  Owner o(develop(0));
  // A second focusable widget after the slider gives the Backtab below a place to come from.
  auto* field = new QLineEdit(&o.window);
  o.window.layout()->addWidget(field);
  QApplication::processEvents();
  // Sampled a third of the way along, away from the thumb in the middle, and 3 px above the track,
  // where the ring passes.
  const QPoint above = o.track()->mapTo(&o.window, QPoint(o.track()->width() / 3, -3));
  QTest::mousePress(o.track(), Qt::LeftButton, {}, o.at_fraction(0.5));
  QTest::mouseRelease(o.track(), Qt::LeftButton, {}, o.at_fraction(0.5));
  ASSERT_TRUE(o.track()->hasFocus());
  const QColor bg = pixel(grab(&o.window), above.x(), above.y() - 8);
  // The press gave the track the focus, yet the pixel must match the plain background: focus alone
  // draws no ring.
  EXPECT_TRUE(near(pixel(grab(&o.window), above.x(), above.y()), bg, 2));
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_Backtab);
  ASSERT_TRUE(o.track()->hasFocus());
  const QColor ring = pixel(grab(&o.window), above.x(), above.y());
  // The ring colour is translucent, so the expected colour is the ring laid over the sampled
  // background.
  EXPECT_TRUE(near(ring, over(current_palette().focus_ring, bg), 8)) << describe(ring) << " over " << describe(bg);
}

TEST(SliderWidget, ThumbSitsAtTheValue) {
  ThemeGuard light(false);
  Owner o(develop(50));
  const QImage image = grab(&o.window);
  // 50 lies at (50 + 100) / 200 = 0.75. The default 0 lies at 0.5, so 0.6 falls within the fill
  // and clear of both thumb and mark.
  const QPoint thumb = o.in_window(0.75);
  EXPECT_TRUE(near(pixel(image, thumb.x(), thumb.y()), QColor(0xff, 0xff, 0xff), 3))
      << describe(pixel(image, thumb.x(), thumb.y()));
  // The fill runs from the default mark at the middle to the thumb.
  const QPoint fill = o.in_window(0.6);
  EXPECT_TRUE(near(pixel(image, fill.x(), fill.y()), over(current_palette().text_secondary, QColor(255, 255, 255)), 12))
      << describe(pixel(image, fill.x(), fill.y()));
}

// The top row is as high as Reset and the value text, and grows for the
// taller entry only while it is open.
TEST(SliderWidget, TopRowHeights) {
  Owner o(develop(20));
  EXPECT_EQ(o.track()->y(), 22 + 2);
  // The top row of 22, a gap of 2 and the track of 18 make 42.
  EXPECT_EQ(o.slider->height(), 22 + 2 + 18);
  QTest::mouseClick(find<QWidget>(o.slider, "value"), Qt::LeftButton);
  ASSERT_TRUE(o.slider->entry());
  // The layout settles through posted events, so the position is read only after they have run.
  QApplication::processEvents();
  EXPECT_EQ(o.track()->y(), 24 + 2);
  QTest::keyClick(o.slider->entry(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(o.track()->y(), 22 + 2);
}

}  // namespace
