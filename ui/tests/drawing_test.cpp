// What the controls draw beyond their own boxes: focus rings, outer shadows,
// and the line boxes of wrapped texts; read back from grabbed pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/sheet_footer.h"
#include "ui/components/slider.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::testing;

// The window is made active because a widget only reports hasFocus() inside the active window. The
// 20 ms of event processing let the first layout and paint run, so sizes and positions read
// afterwards are the laid-out ones.
void show_and_wait(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  QTest::qWait(20);
}

// Focus that the ring shows for: keyboard input first, then a Tab focus.
void focus_by_keyboard(QWidget* window, QWidget* target) {
  // Shift alone types nothing and moves no focus, so it counts as key input without changing the
  // page.
  QTest::keyClick(window, Qt::Key_Shift);
  target->setFocus(Qt::TabFocusReason);
  // Runs the queued repaint, so that a grab taken right after this call already holds the ring.
  QApplication::processEvents();
}

// The palette is read on each call, so the result belongs to the theme set at that moment. Pass
// the colour that really lies under the probe, which is the toast's background rather than the
// surface for a button on a toast.
QColor ring_over(QColor background) { return over(current_palette().focus_ring, background); }

// Controls whose ring reaches past their parent: the ring lies 2 to 4 px
// outside the control, so the probe 3 px out must show it.
TEST(FocusRing, ReachesPastTheParent) {
  // Set before any widget is built or expected colour computed, because the expected values are
  // read from current_palette().
  ThemeGuard light(false);
  struct Case {
    const char* name;
    // Returns the part that takes the focus, such as a section's header, and not the whole
    // control. The probe point is then counted from that part's top left corner, so negative
    // values lie above or to the left of it.
    std::function<QWidget*(QWidget* window, QVBoxLayout* column)> build;
    // Where to look, from the control's size.
    std::function<QPoint(QSize)> probe;
  };
  const std::vector<Case> cases = {
      {"section header above",
       [](QWidget* window, QVBoxLayout* column) {
         auto* s = section::into_widget(section::Section::make("sec-light", "Light").child(new QLabel("Body")), window);
         column->addWidget(s);
         return find<QWidget>(s, "header");
       },
       [](QSize) { return QPoint(40, -3); }},
      {"section header left",
       [](QWidget* window, QVBoxLayout* column) {
         auto* s = section::into_widget(section::Section::make("sec-colour", "Colour"), window);
         column->addWidget(s);
         return find<QWidget>(s, "header");
       },
       [](QSize size) { return QPoint(-3, size.height() / 2); }},
      {"slider track below",
       [](QWidget* window, QVBoxLayout* column) {
         auto* s = slider::into_widget(slider::Slider::make("exposure", "Exposure").range(-100, 100), window);
         column->addWidget(s);
         return find<QWidget>(s, "track");
       },
       [](QSize size) { return QPoint(size.width() / 3, size.height() + 2); }},
      {"sheet footer button below",
       [](QWidget* window, QVBoxLayout* column) {
         auto* primary = button::into_widget(button::Button::make("export-go", "Export"));
         QWidget* footer = sheet_footer(primary, "Cancel", window);
         column->addWidget(footer);
         return find<QWidget>(footer, "cancel");
       },
       [](QSize size) { return QPoint(size.width() / 2, size.height() + 2); }},
  };
  for (const Case& c : cases) {
    QWidget* window = make_window(320, 200);
    auto* column = new QVBoxLayout(window);
    // The margin leaves bare window surface around the control, so a probe 3 px out still lands
    // inside the window and on a known colour.
    column->setContentsMargins(20, 20, 20, 20);
    QWidget* target = c.build(window, column);
    // Takes up the spare height, so the control is not stretched down to the window's lower edge.
    column->addStretch();
    ASSERT_TRUE(target) << c.name;
    show_and_wait(window);
    focus_by_keyboard(window, target);
    // Checked on its own, so that a missing ring can't be confused with focus that never arrived.
    ASSERT_TRUE(target->hasFocus()) << c.name;
    // Must come after the window is shown, since the target's size and place are only settled by
    // the layout. mapTo just adds offsets, so points outside the target map correctly too.
    const QPoint at = target->mapTo(window, c.probe(target->size()));
    const QColor got = pixel(grab(window), at.x(), at.y());
    const QColor want = ring_over(to_qcolor(current_palette().surface));
    EXPECT_TRUE(near(got, want, 8)) << c.name << ": " << describe(got) << " vs " << describe(want);
    window->close();
  }
}

// Inside a scrolled panel the ring ends at the panel's viewport.
TEST(FocusRing, StopsAtTheScrolledViewport) {
  ThemeGuard light(false);
  QWidget* window = make_window(320, 240);
  auto* area = new QScrollArea(window);
  area->setGeometry(20, 40, 260, 160);
  // Without a frame the viewport starts exactly at the area's own corner, (20, 40) in the window,
  // which the two probes below count on.
  area->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  // The size is set by hand because a scroll area doesn't resize its widget by default. At 400 px
  // the content is taller than the 160 px area, so it really scrolls.
  content->resize(240, 400);
  auto* b = button::into_widget(button::Button::make("go", "Go").variant(button::ButtonVariant::Primary), content);
  // Puts the button against the viewport's top edge but 30 px in from its left. The left probe
  // falls at x = 20 + 30 - 3 = 47, inside the viewport, while the upper one falls at y = 40 - 3 =
  // 37, outside it.
  b->move(30, 0);
  area->setWidget(content);
  show_and_wait(window);
  focus_by_keyboard(window, b);
  ASSERT_TRUE(b->hasFocus());
  const QImage image = grab(window);
  const QColor surface = to_qcolor(current_palette().surface);
  const QPoint beside = b->mapTo(window, QPoint(-3, b->height() / 2));
  EXPECT_TRUE(near(pixel(image, beside.x(), beside.y()), ring_over(surface), 8))
      << describe(pixel(image, beside.x(), beside.y()));
  const QPoint above = b->mapTo(window, QPoint(b->width() / 2, -3));  // above the viewport
  // Expects the plain surface with a tolerance of only 2, so even a faint trace of the ring fails.
  EXPECT_TRUE(near(pixel(image, above.x(), above.y()), surface, 2)) << describe(pixel(image, above.x(), above.y()));
  window->close();
}

// The toast raises itself while it enters; the ring of its focused button
// stays above it.
TEST(FocusRing, StaysAboveTheToast) {
  ThemeGuard light(false);
  QWidget* window = make_window(700, 300);
  show_and_wait(window);
  status_toast(window);
  // The message goes out without naming a window, so status_toast() has to attach the toast to
  // this window first. The action is what gives the toast a button to focus.
  show_status(StatusMessage::kept("Backed up").with_action("Open", [](QWidget&) {}));
  auto* action = window->findChild<QWidget*>("toast-action");
  ASSERT_TRUE(action);
  // The focus is set before the wait, so the ring is already there while the toast goes through
  // the rest of its entrance.
  focus_by_keyboard(window, action);
  QTest::qWait(250);  // the entrance places the toast again on every step
  const QPoint at = action->mapTo(window, QPoint(action->width() / 2, -3));
  const QColor got = pixel(grab(window), at.x(), at.y());
  const QColor want = ring_over(to_qcolor(current_palette().toast_background));
  EXPECT_TRUE(near(got, want, 8)) << describe(got) << " vs " << describe(want);
  // The status isn't tied to this window, so it is cleared here to keep it out of the tests that
  // follow.
  clear_status();
  window->close();
}

// The Secondary button's and the selected segment's ring and soft drop lie
// outside the box; the box itself keeps its colour up to its edge.
TEST(OuterShadows, LieOutsideTheBox) {
  struct Case {
    const char* name;
    bool dark;
    bool segment;
  };
  for (const Case& c : {Case{"button light", false, false}, Case{"button dark", true, false},
                        Case{"segment light", false, true}, Case{"segment dark", true, true}}) {
    ThemeGuard guard(c.dark);
    const Palette& pal = current_palette();
    QWidget* window = make_window(320, 120);
    QWidget* box = nullptr;
    // base is the colour around the box and fill the colour inside it. Every expectation below is
    // worked out from these two.
    QColor base = to_qcolor(pal.surface), fill;
    if (c.segment) {
      using segmented::Segment;
      auto* control = segmented::into_widget(
          segmented::SegmentedControl::make("mode", {Segment{std::string("Simple"), {}, {}}, Segment{std::string("Advanced"), {}, {}}})
              .selected(1),
          window);
      control->move(20, 20);
      box = find<QWidget>(control, "1");
      // The order matters: base first becomes the control's own background over the surface, and
      // the selected segment's colour is then laid over that new base.
      base = over(pal.fill, base);
      fill = over(pal.segment_selected, base);
    } else {
      box = button::into_widget(
          button::Button::make("lib-open", "Open").variant(button::ButtonVariant::Secondary).size(button::ButtonSize::Medium),
          window);
      box->move(20, 20);
      fill = to_qcolor(pal.surface_raised);
    }
    ASSERT_TRUE(box) << c.name;
    show_and_wait(window);
    // The point is in the empty lower right corner of the 320 by 120 window, so the click reaches
    // no control.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 110));  // pointer input: no focus ring
    if (!c.segment) {
      EXPECT_EQ(box->height(), 32) << c.name;
    }
    const QImage image = grab(window);
    // Reads the box's middle column, with y counted from the box's top. So 0 and h - 1 are its
    // edge rows, -1 is the row just above it and h the row just below.
    auto at = [&](int y) {
      const QPoint p = box->mapTo(window, QPoint(box->width() / 2, y));
      return pixel(image, p.x(), p.y());
    };
    const int h = box->height();
    EXPECT_TRUE(near(at(0), fill, 2)) << c.name << " top edge " << describe(at(0));
    EXPECT_TRUE(near(at(h - 1), fill, 2)) << c.name << " bottom edge " << describe(at(h - 1));
    // The selected segment has no ring in the dark palette, so there the row above it must show
    // the bare base colour.
    const bool ringed = !(c.dark && c.segment);
    // The ring is a thin wash over the base: white at 6% in the dark, black at 5% in the light.
    // Over a base channel of 255 the light one gives about 242.
    const QColor ring = !ringed ? base
                        : c.dark ? over(with_alpha(hex_color(0xffffff), 0.06f), base)
                                 : over(with_alpha(hex_color(0), 0.05f), base);
    EXPECT_TRUE(near(at(-1), ring, 2)) << c.name << " ring " << describe(at(-1)) << " vs " << describe(ring);
    // Below the ring: the soft drop of the light palette, nothing in the dark.
    const QColor below = at(h + 1);
    if (c.dark) EXPECT_TRUE(near(below, base, 1)) << c.name << " " << describe(below);
    else EXPECT_LE(below.lightness(), base.lightness() - 3) << c.name << " " << describe(below);
    save_png(image, std::string("shadows-") + (c.segment ? "segment-" : "button-") + (c.dark ? "dark" : "light"));
    window->close();
  }
}

// Wrapped texts keep their style's line height from line to line.
TEST(WrappedText, LinesFollowTheStyleLineHeight) {
  ThemeGuard light(false);
  // Every word has a letter that reaches the ascender line and none has a
  // descender, so each line's ink starts at the same height in its box.
  std::string words;
  // Twelve rounds of 20 characters make 240. The toast gets the text twice because its window is
  // far wider than the one of the empty state.
  for (int i = 0; i < 12; ++i) words += "hills and old halls ";

  QWidget* window = make_window(700, 400);
  show_and_wait(window);
  status_toast(window);
  show_status(StatusMessage::transient(words + words));
  QTest::qWait(250);
  QWidget* toast = window->findChild<QWidget*>("toast");
  ASSERT_TRUE(toast);
  struct Case {
    const char* name;
    WrappedTextWidget* text;
    QColor background;
    int line_height;
  };
  std::vector<Case> cases;
  cases.push_back({"toast", toast->findChild<WrappedTextWidget*>(), to_qcolor(current_palette().toast_background), 18});

  QWidget* narrow = make_window(240, 600);
  auto* column = new QVBoxLayout(narrow);
  auto* e = empty::into_widget(empty::EmptyState::make("learn-empty", "book-open", "Dark hills and old halls at their best",
                                                       words),
                               narrow);
  column->addWidget(e);
  column->addStretch();
  show_and_wait(narrow);
  const auto texts = e->findChildren<WrappedTextWidget*>();
  // The title and the message are picked by their position in the list, so the count is settled
  // before indexing.
  ASSERT_EQ(texts.size(), 2);
  cases.push_back({"empty-state title", texts[0], to_qcolor(current_palette().surface), 20});
  cases.push_back({"empty-state message", texts[1], to_qcolor(current_palette().surface), 18});

  for (const Case& c : cases) {
    ASSERT_TRUE(c.text) << c.name;
    QWidget* top = c.text->window();
    // Cuts the grab down to the text's own box, so ink from neighbouring widgets can't be counted
    // as a line.
    const QImage image = grab(top).copy(QRect(c.text->mapTo(top, QPoint(0, 0)), c.text->size()));
    const std::vector<int> tops = ink_band_tops(image, c.background);

    // A single line has no distance to measure, and the loop below would then pass without
    // checking anything.
    ASSERT_GE(tops.size(), 2u) << c.name;
    EXPECT_EQ(static_cast<int>(tops.size()), c.text->line_count()) << c.name;
    // Compares neighbouring tops and not absolute positions. With a line height of 18, tops at 4,
    // 22 and 40 would pass.
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i] - tops[i - 1], c.line_height) << c.name << " line " << i;
    // The height asked of the layout must follow the same line height as the drawing: three lines
    // of 18 px need 54 px plus the top and bottom margins.
    EXPECT_EQ(c.text->heightForWidth(c.text->width()),
              c.text->line_count() * c.line_height + c.text->contentsMargins().top() + c.text->contentsMargins().bottom())
        << c.name;
  }
  clear_status();
  window->close();
  narrow->close();
}

}  // namespace
