/*
 * Drives real buttons, tooltips and key caps with Qt events, then checks their state and the
 * pixels of grabbed images. The fixture's window counts the keys its controls let through, so
 * clicks and keys together tell who handled an input. Expected colours come from the current
 * palette, which is shared state, so a test that needs a certain theme sets it before building its
 * widgets. Pixel comparisons allow a small tolerance.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "ui/components/button.h"
#include "ui/components/kbd.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::components::button;
using namespace ui::testing;

// Counts the key presses that reach it, as an ancestor of the controls.
class KeySink : public QWidget {
 public:
  int keys = 0;

 protected:
  // QTest sends a press of its own for each modifier, so without this filter Shift+Return would
  // count as two keys. Qt passes a key press on to the parent only if the control ignored it,
  // hence a count here means that the control did not use it.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control && e->key() != Qt::Key_Alt && e->key() != Qt::Key_Meta)
      ++keys;
  }
};

// The window owns the layout and the controls added to it, so tests must not delete what add()
// returns. Click handlers hold the fixture's address, so it must not be copied or moved.
struct Fixture {
  KeySink* window = new KeySink;
  QHBoxLayout* row = new QHBoxLayout(window);
  int clicks = 0;
  Fixture() {
    window->resize(400, 80);
    QPalette p = window->palette();
    // An opaque, known colour behind the controls lets tests work out what translucent parts
    // should look like. It is read once here, so the theme has to be set before the fixture is
    // made.
    p.setColor(QPalette::Window, to_qcolor(current_palette().surface));
    window->setPalette(p);
    window->setAutoFillBackground(true);
  }
  ~Fixture() { delete window; }
  ButtonWidget* add(Button b) {
    auto* w = into_widget(std::move(b).on_click([this](QWidget&) { ++clicks; }), window);
    row->addWidget(w);
    return w;
  }
  void show() {
    window->show();
    // Keyboard focus takes effect only in an active window; the short wait lets pending show and
    // layout events run.
    QApplication::setActiveWindow(window);
    QTest::qWait(10);
  }
};

TEST(Button, VariantBackgroundsInBothPalettes) {
  for (bool dark : {false, true}) {
    // Comes before the palette is read and the fixture is built, as both depend on it.
    ThemeGuard guard(dark);
    const Palette& pal = current_palette();
    const QColor surface = to_qcolor(pal.surface);
    struct Case {
      ButtonVariant variant;
      QColor expected;
    };
    for (const Case& c : {Case{ButtonVariant::Primary, to_qcolor(pal.accent)},
                          Case{ButtonVariant::Secondary, to_qcolor(pal.surface_raised)},
                          Case{ButtonVariant::Ghost, surface},
                          Case{ButtonVariant::Danger, to_qcolor(pal.danger)}}) {
      Fixture f;
      ButtonWidget* b = f.add(Button::make("b", "Apply").variant(c.variant).size(ButtonSize::Medium));
      // The stretch takes the spare width, so the button is not widened to fill the row.
      f.row->addStretch();
      f.show();
      const QImage image = grab(b);
      // Near the left edge at half height, away from the corners and the label. A ghost button has
      // no background of its own at rest, so the window's surface shows there.
      const QColor got = pixel(image, 4, image.height() / 2);
      EXPECT_TRUE(near(got, c.expected, 4)) << dark << " " << int(c.variant) << " " << describe(got) << " vs "
                                            << describe(c.expected);
    }
  }
}

TEST(Button, ThemeSwitchRestylesOnTheNextDraw) {
  ThemeGuard start(true);
  Fixture f;
  ButtonWidget* b = f.add(Button::make("b", "B").variant(ButtonVariant::Secondary));
  f.show();
  EXPECT_EQ(b->spec().background, dark_palette().surface_raised);
  theme().set_dark(false);
  // Nothing is applied again after the switch; reading the spec must already give the new theme's
  // colours.
  EXPECT_EQ(b->spec().background, light_palette().surface_raised);
  EXPECT_EQ(b->spec().shadows, secondary_shadows(false));  // light: the soft drop and the ring
  EXPECT_EQ(b->spec().shadows.size(), 2u);
  theme().set_dark(true);
  EXPECT_EQ(b->spec().shadows.size(), 1u);  // dark: the hairline alone
}

TEST(Button, HeightsBySize) {
  Fixture f;
  EXPECT_EQ(f.add(Button::make("s", "S").size(ButtonSize::Small))->height(), 28);
  EXPECT_EQ(f.add(Button::make("m", "M").size(ButtonSize::Medium))->height(), 32);
  EXPECT_EQ(f.add(Button::make("l", "L").size(ButtonSize::Large))->height(), 40);
}

TEST(Button, ClickEnterAndSpaceActivate) {
  Fixture f;
  ButtonWidget* b = f.add(Button::make("go", "Go"));
  f.show();
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(f.clicks, 1);
  b->setFocus(Qt::TabFocusReason);
  QTest::keyClick(b, Qt::Key_Return);
  QTest::keyClick(b, Qt::Key_Space);
  // One from the mouse, one from Return and one from Space; the window's count of 0 shows that the
  // button consumed both keys.
  EXPECT_EQ(f.clicks, 3);
  EXPECT_EQ(f.window->keys, 0);
  // Held repeats activate again.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(b, &repeat);
  EXPECT_EQ(f.clicks, 4);
}

TEST(Button, ModifiedKeysTravelOn) {
  Fixture f;
  ButtonWidget* b = f.add(Button::make("go", "Go"));
  f.show();
  b->setFocus(Qt::TabFocusReason);
  for (auto mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
    QTest::keyClick(b, Qt::Key_Return, mod);
  QTest::keyClick(b, Qt::Key_A);
  EXPECT_EQ(f.clicks, 0);
  // Four Returns with a modifier and one plain A; none may activate the button, and all must reach
  // the window.
  EXPECT_EQ(f.window->keys, 5);
}

TEST(Button, DisabledDoesNothingButKeepsItsTip) {
  Fixture f;
  ButtonWidget* b =
      f.add(Button::make("off", "Off").variant(ButtonVariant::Primary).disabled(true).tip(Tip::titled("Explains")));
  f.show();
  QTest::mouseClick(b, Qt::LeftButton);
  b->setFocus(Qt::TabFocusReason);
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(f.clicks, 0);
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  ASSERT_TRUE(attached_tip(b));
  EXPECT_EQ(attached_tip(b)->title, "Explains");
  // Drawn at 40 %: the primary red over the window, not the full red.
  const QImage image = grab(f.window);
  const QPoint at = b->mapTo(f.window, QPoint(4, b->height() / 2));
  // 40 % of the accent mixed with 60 % of the surface.
  const QColor expected = over(with_alpha(current_palette().accent, 0.4f), to_qcolor(current_palette().surface));
  EXPECT_TRUE(near(pixel(image, at.x(), at.y()), expected, 4)) << describe(pixel(image, at.x(), at.y()));
}

TEST(Button, ClickKeepsTheTextFieldFocused) {
  Fixture f;
  auto* field = new QLineEdit(f.window);
  f.row->addWidget(field);
  ButtonWidget* b = f.add(Button::make("go", "Go"));
  f.show();
  field->setFocus();
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(f.clicks, 1);
  // The button must act on a click without taking focus, so that typing can go on in the field.
  EXPECT_TRUE(field->hasFocus());
}

TEST(Button, FullWidthCutsTheLabel) {
  Fixture f;
  // Narrower than the label needs, so the button can fit only by cutting it.
  f.window->resize(120, 60);
  ButtonWidget* b = f.add(Button::make("long", "A very long label that does not fit").full_width(true));
  f.show();
  EXPECT_LE(b->width(), 120);
  // Without full width the size hint follows the whole label. This button has no parent, so the
  // test deletes it.
  ButtonWidget* grows = into_widget(Button::make("grow", "A very long label that does not fit"));
  EXPECT_GT(grows->sizeHint().width(), 200);
  delete grows;
}

TEST(Button, KeyCapsTakeThePrimaryTextColour) {
  ButtonWidget* b = into_widget(Button::make("k", "Import").variant(ButtonVariant::Primary).key_binding("secondary-shift-i"));
  ASSERT_TRUE(b->spec().kbd);
  EXPECT_EQ(b->spec().kbd->toStdString(), "Ctrl+Shift+I");
  ASSERT_TRUE(b->spec().kbd_color);
  EXPECT_EQ(*b->spec().kbd_color, current_palette().on_accent);
  // Applying a new description must also clear the colour left by the primary variant.
  b->apply(Button::make("k", "Import").variant(ButtonVariant::Ghost).key_binding("secondary-shift-i"));
  EXPECT_FALSE(b->spec().kbd_color);
  delete b;
}

TEST(Button, FocusRingOnlyAfterKeyboardInput) {
  Fixture f;
  auto* first = new QLineEdit(f.window);
  f.row->addWidget(first);
  ButtonWidget* b = f.add(Button::make("go", "Go").size(ButtonSize::Medium));
  f.row->addStretch();
  f.show();
  // Three pixels above the button's top edge, where only the ring can change the surface colour;
  // the ring lies outside the button, so the window is grabbed.
  const QPoint ring_at = b->mapTo(f.window, QPoint(b->width() / 2, -3));
  const QColor surface = to_qcolor(current_palette().surface);

  // Starts from pointer input, so the ring seen later must come from the Tab press. Tab moves from
  // the field to the button, which was added after it.
  QTest::mouseClick(b, Qt::LeftButton);
  first->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus());
  const QColor ring = pixel(grab(f.window), ring_at.x(), ring_at.y());
  EXPECT_TRUE(near(ring, over(current_palette().focus_ring, surface), 6)) << describe(ring);

  QTest::mouseClick(b, Qt::LeftButton);  // a pointer press hides the ring
  const QColor after = pixel(grab(f.window), ring_at.x(), ring_at.y());
  EXPECT_TRUE(near(after, surface, 2)) << describe(after);
}

// A card is as wide as its title plus 22, with 60 more when it shows keys. Keys that need more
// than 60 widen it further, while a long detail stops at 300 and wraps, which makes the card
// taller. The cards have no parent, so the test deletes each one.
TEST(Tooltip, CardWidths) {
  QWidget host;
  const float title_w = measure_text_width("Exposure", host.font(), 13, 600, 0);
  auto* plain = Tip::new_view(Tip::titled("Exposure"));
  EXPECT_EQ(plain->card_width(), static_cast<int>(title_w + 22));
  auto* keyed = Tip::new_view(Tip::titled("Exposure").with_keys("secondary-e"));
  EXPECT_EQ(keyed->card_width(), static_cast<int>(title_w + 60 + 22));
  auto* long_keys = Tip::new_view(Tip::titled("Import").with_keys("secondary-shift-alt-i"));
  const float import_w = measure_text_width("Import", host.font(), 13, 600, 0);
  EXPECT_GT(long_keys->card_width(), static_cast<int>(import_w + 60 + 22));  // the wider Linux cap fits beside
  delete long_keys;
  auto* wide = Tip::new_view(Tip::titled("T").with_detail(std::string(400, 'w')));
  EXPECT_EQ(wide->card_width(), 300);
  auto* two_lines = Tip::new_view(Tip::titled("T").with_detail("short"));
  EXPECT_GT(wide->sizeHint().height(), two_lines->sizeHint().height());
  EXPECT_EQ(measure_text_width("", host.font(), 13, 500, 10), 21);
  for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(keyed), static_cast<QWidget*>(wide),
                     static_cast<QWidget*>(two_lines)})
    delete w;
}

TEST(Tooltip, ShownOnHoverAndHiddenOnPress) {
  Fixture f;
  ButtonWidget* b = f.add(Button::make("t", "Tipped").tip(Tip::titled("Title").with_alias("Other")));
  f.show();
  // Stands in for resting the pointer on the button, so the test need not wait for the hover
  // delay.
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(b, &help);
  ASSERT_TRUE(shown_tip());
  EXPECT_EQ(shown_tip()->tip().title, "Title");
  QTest::mousePress(b, Qt::LeftButton);
  // Checked before the release: the press alone has to hide the tip.
  EXPECT_FALSE(shown_tip());
  QTest::mouseRelease(b, Qt::LeftButton);
}

TEST(Kbd, ColouredCapTintsItsBackground) {
  ThemeGuard light(false);
  QWidget white;
  white.resize(120, 40);
  QPalette p = white.palette();
  p.setColor(QPalette::Window, Qt::white);
  white.setPalette(p);
  white.setAutoFillBackground(true);
  auto* cap = new kbd::KbdWidget(&white);
  cap->apply({"Ctrl+K", hex_color(0x2f7bf6)});
  // With a height of 18 the cap's middle row is y = 19, and x = 12 is two pixels inside its left
  // edge, clear of the text.
  cap->move(10, 10);
  EXPECT_EQ(cap->height(), 18);
  const QImage image = grab(&white);
  // A fifth of the colour's alpha over white.
  const QColor expected = over(with_alpha(hex_color(0x2f7bf6), 0.2f), Qt::white);
  EXPECT_TRUE(near(pixel(image, 12, 19), expected, 3)) << describe(pixel(image, 12, 19));
}

// The tip window never takes the pointer, and its card never lies under it:
// below the pointer where there is room, above it at the screen's bottom.
TEST(Tooltip, WindowLeavesThePointerToTheControl) {
  // The area without panels and docks, in the same global coordinates as the pointer positions.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QPoint pointer;
    bool below;
  };
  // The last two leave 10 and 5 px under the pointer, too little for a card, so it has to go
  // above. The corner case also forces it to move left to stay on the screen.
  for (const Case& c : {Case{"middle", area.center(), true},
                        Case{"bottom", QPoint(area.center().x(), area.bottom() - 10), false},
                        Case{"bottom right", area.bottomRight() - QPoint(5, 5), false}}) {
    show_tip(Tip::titled("Exposure").with_detail("Brightens or darkens the whole photo."), c.pointer);
    tooltip::TipView* view = shown_tip();
    ASSERT_TRUE(view) << c.name;
    EXPECT_TRUE(view->windowFlags() & Qt::WindowTransparentForInput) << c.name;
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents)) << c.name;
    const int m = tooltip::TipView::kMargin;
    // The window is larger than the visible card by this margin on each side, so the checks use
    // the card alone.
    const QRect card = view->geometry().adjusted(m, m, -m, -m);
    EXPECT_FALSE(card.contains(c.pointer)) << c.name;
    if (c.below) EXPECT_GT(card.top(), c.pointer.y()) << c.name;
    else EXPECT_LT(card.bottom(), c.pointer.y()) << c.name;
    EXPECT_TRUE(area.contains(card)) << c.name;
    // Hidden before the next pass, so that shown_tip() cannot return this view again.
    hide_tip();
  }
}

}  // namespace
