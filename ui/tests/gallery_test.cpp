// Renders every control in both palettes and in its states to PNG files under
// the build folder, for a look by eye; also checks that each render drew.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/kbd.h"
#include "ui/components/menu.h"
#include "ui/components/overflow.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "ui/components/tooltip.h"
#include "ui/fit/fit_label.h"
#include "ui/widgets/icon_button.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::testing;
using button::Button;
using button::ButtonSize;
using button::ButtonVariant;

// Sends the enter event straight to the widget, so the hover look doesn't depend on where the real
// pointer is. The event carries the same point, 3 px in from the corner, in widget, window and
// screen coordinates.
void hover(QWidget* w) {
  QEnterEvent enter(QPointF(3, 3), w->mapTo(w->window(), QPointF(3, 3)), w->mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(w, &enter);
}

// There is no matching release, so the button is still held down when the picture is taken.
void press(QWidget* w) {
  hover(w);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
}

QImage render_controls(bool dark) {
  ThemeGuard guard(dark);
  QWidget* window = make_window(760, 900);
  auto* grid = new QGridLayout(window);
  grid->setSpacing(14);
  grid->setContentsMargins(24, 24, 24, 24);
  int row = 0;
  const ButtonVariant variants[] = {ButtonVariant::Primary, ButtonVariant::Secondary, ButtonVariant::Ghost,
                                    ButtonVariant::Danger};
  // Each variant fills one row with four states from left to right: at rest with an icon and a key
  // binding, hovered, pressed and disabled.
  for (ButtonVariant v : variants) {
    int col = 0;
    for (int state = 0; state < 4; ++state) {
      Button b = Button::make("b", state == 3 ? "Disabled" : "Button").variant(v).size(ButtonSize::Medium);
      if (state == 0) {
        b.icon_ = "download";
        b.key_binding_ = "secondary-shift-e";
      }
      b.disabled_ = state == 3;
      auto* w = button::into_widget(std::move(b).on_click([](QWidget&) {}), window);
      grid->addWidget(w, row, col++, Qt::AlignLeft);
      // The call is queued, so it runs in the first wait after show(), when the button has its
      // place and size. Called directly it would act on a widget not yet laid out. Passing w as
      // the context drops the call if the button is gone by then.
      if (state == 1) QMetaObject::invokeMethod(w, [w] { hover(w); }, Qt::QueuedConnection);
      if (state == 2) QMetaObject::invokeMethod(w, [w] { press(w); }, Qt::QueuedConnection);
    }
    ++row;
  }
  {
    int col = 0;
    for (ButtonSize s : {ButtonSize::Small, ButtonSize::Medium, ButtonSize::Large})
      grid->addWidget(button::into_widget(Button::make("s", "Size").size(s)), row, col++, Qt::AlignLeft);
    // The name given here is how the button is found again after the window is shown; changing it
    // would silently leave the focus ring out of the picture.
    auto* focused = button::into_widget(Button::make("focused", "Focused"), window);
    grid->addWidget(focused, row, col++, Qt::AlignLeft);
    ++row;
  }
  {
    auto* sliders = new QWidget(window);
    auto* col = new QVBoxLayout(sliders);
    // The values cover different places on the track: 35 and 60 above the middle, -40 below it, 0
    // at the low end, and a 4 that equals its own reset value.
    col->addWidget(slider::into_widget(slider::Slider::make("exposure", "Exposure").range(-100, 100).current(35)));
    col->addWidget(slider::into_widget(slider::Slider::make("size", "Size").range(1, 30).current(4).reset_to(4).units("%")));
    col->addWidget(slider::into_widget(slider::Slider::make("grain", "Grain").range(0, 100).current(0)));
    col->addWidget(slider::into_widget(
        slider::Slider::make("temp", "Temperature").range(-100, 100).current(-40).gradient(slider::SliderGradient::Temperature)));
    col->addWidget(slider::into_widget(
        slider::Slider::make("tint", "Tint").range(-100, 100).current(60).gradient(slider::SliderGradient::Tint)));
    // The grid has four columns because of the button rows, so the sliders take the first two and
    // the sections the last two.
    grid->addWidget(sliders, row, 0, 1, 2);
    auto* sections = new QWidget(window);
    auto* scol = new QVBoxLayout(sections);
    scol->setSpacing(0);
    scol->addWidget(section::into_widget(section::Section::make("sec-light", "Light").on_reset([](QWidget&) {}).child(new QLabel("Body text"))));
    scol->addWidget(section::into_widget(section::Section::make("sec-colour", "Colour").open(false)));
    grid->addWidget(sections, row, 2, 1, 2);
    ++row;
  }
  {
    using segmented::Segment;
    // The third segment has no label, only an icon and a tip, so the control is also drawn with a
    // mixed set.
    std::vector<Segment> segs{Segment{std::string("Simple"), {}, {}}, Segment{std::string("Advanced"), {}, {}},
                              Segment{{}, Tip::titled("Grid"), std::string("layout-grid")}};
    grid->addWidget(segmented::into_widget(segmented::SegmentedControl::make("setting-mode", segs).selected(1)), row, 0, 1, 2,
                    Qt::AlignLeft);
    grid->addWidget(segmented::into_widget(segmented::SegmentedControl::make("small", segs).selected(0).small(true)), row, 2, 1, 2,
                    Qt::AlignLeft);
    ++row;
  }
  {
    auto* icons = new QWidget(window);
    auto* irow = new QHBoxLayout(icons);
    using ui::widgets::IconButton;
    irow->addWidget(ui::widgets::into_widget(IconButton::make("home", "icons/house.svg")));
    irow->addWidget(ui::widgets::into_widget(IconButton::make("sel", "icons/eye.svg").selected(true)));
    irow->addWidget(ui::widgets::into_widget(IconButton::make("dis", "icons/trash.svg").disabled(true)));
    auto* hovered = ui::widgets::into_widget(IconButton::make("hov", "icons/zoom-in.svg"));
    irow->addWidget(hovered);
    // Queued for the same reason as the buttons above: the window isn't shown yet.
    QMetaObject::invokeMethod(hovered, [hovered] { hover(hovered); }, Qt::QueuedConnection);
    kbd::KbdWidget* cap = new kbd::KbdWidget;
    cap->apply({"Ctrl+Shift+I", std::nullopt});
    irow->addWidget(cap);
    kbd::KbdWidget* tinted = new kbd::KbdWidget;
    // The colour is read after the guard has set the theme, so it is the blue of the palette being
    // drawn.
    tinted->apply({"Esc", current_palette().blue});
    irow->addWidget(tinted);
    irow->addWidget(ui::fit::into_widget({"doc-title", "A fitted label that is far too long to fit", std::nullopt, TITLE}));
    irow->addStretch();
    grid->addWidget(icons, row++, 0, 1, 4);
  }
  {
    // Mixes the kinds of entry a menu can show: plain, with icon and keys, a separator, disabled
    // and dangerous.
    menu::Menu m{{menu::MenuItem::make("sort-0", "Date taken", [](QWidget&) {}),
                  menu::MenuItem::make("copy", "Copy settings", [](QWidget&) {}).icon("copy").key_binding("secondary-c"),
                  menu::Separator{},
                  menu::MenuItem::make("off", "Unavailable", [](QWidget&) {}).disabled(true),
                  menu::MenuItem::make("del", "Remove from library", [](QWidget&) {}).danger(true).icon("trash")}};
    auto* panel = new menu::Popover("menu", new menu::MenuWidget(std::move(m)), nullptr);
    // A popup would be a window of its own and missing from the grab. With plain widget flags and
    // the window as parent, it sits in the grid like any other child.
    panel->setWindowFlags(Qt::Widget);
    panel->setParent(window);
    grid->addWidget(panel, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    auto* tip = Tip::new_view(Tip::titled("Exposure").with_detail("Brightens or darkens the whole photo.").with_keys("secondary-e").with_alias("Brightness"));
    tip->setParent(window);
    grid->addWidget(tip, row, 2, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    ++row;
  }
  grid->addWidget(empty::into_widget(empty::EmptyState::make("empty-map", "map-pin", "No photo has a position",
                                                             "Photos with a place show here as pins.")
                                         .action("Library", [](QWidget&) {})),
                  row++, 0, 1, 4);
  window->show();
  QApplication::setActiveWindow(window);
  // This wait also runs the queued hover and press calls. They have to be over before the Shift
  // key below, or the press would be the latest input in place of the key.
  QTest::qWait(30);
  if (auto* focused = window->findChild<QWidget*>("focused")) {
    QTest::keyClick(window, Qt::Key_Shift);  // keyboard input makes the ring visible
    focused->setFocus(Qt::TabFocusReason);
  }
  // Gives the focus change time to be painted before the grab.
  QTest::qWait(30);
  const QImage image = grab(window);
  window->close();
  return image;
}

TEST(Gallery, ControlsInBothPalettes) {
  for (bool dark : {false, true}) {
    const QImage image = render_controls(dark);
    // Written before the checks, so a failing picture can still be looked at.
    const std::string path = save_png(image, dark ? "controls-dark" : "controls-light");
    ASSERT_FALSE(image.isNull()) << path;
    // Asks for the palette by name because the guard lived inside render_controls() and is gone by
    // now, so current_palette() need not be the one that was drawn.
    const QColor bg = to_qcolor(palette_for(dark).surface);
    // The point lies within the 24 px margin, so no control can cover it.
    EXPECT_TRUE(near(pixel(image, 2, 2), bg, 2));
    // Samples every seventh pixel in both directions. An image of 760 by 900 has 109 × 129 = 14061
    // samples, so the limit of 500 asks for a little under 4% of them to differ from the surface.
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) drawn += !near(image.pixelColor(x, y), bg, 2);
    EXPECT_GT(drawn, 500) << path;
  }
}

// States that need a narrow space, the pointer over a group or an open entry.
QImage render_states(bool dark) {
  ThemeGuard guard(dark);
  QWidget* window = make_window(520, 560);
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);

  auto* hovered = slider::into_widget(slider::Slider::make("contrast", "Contrast").range(-100, 100).current(-20));
  column->addWidget(hovered);
  auto* editing = slider::into_widget(slider::Slider::make("opacity", "Opacity").range(5, 100).current(70).units("%"));
  column->addWidget(editing);
  auto* sec = section::into_widget(section::Section::make("sec-effects", "Effects with a title long enough to be cut short here")
                                       .on_reset([](QWidget&) {})
                                       .child(new QLabel("Body")));
  // Too narrow for the long title next to the reset button, which forces the title to be cut.
  sec->setMaximumWidth(260);
  column->addWidget(sec);

  using segmented::Segment;
  std::vector<Segment> segs;
  for (const char* label : {"Original", "Square", "Portrait", "Landscape", "Wide"})
    segs.push_back(Segment{std::string(label), {}, {}});
  // Takes the same five segments as the next control, in the same 300 px. Only equal(true) and the
  // selected one differ, so the two ways of handling the lack of room can be compared.
  auto* wrapped = segmented::into_widget(segmented::SegmentedControl::make("aspect", segs).selected(2).equal(true));
  wrapped->setMaximumWidth(300);
  column->addWidget(wrapped);
  auto* squeezed = segmented::into_widget(segmented::SegmentedControl::make("squeezed", segs).selected(0));
  squeezed->setMaximumWidth(300);
  column->addWidget(squeezed);

  std::vector<overflow::OverflowItem> items;
  // Each tool is given as a button and as a menu item with the same label, so it keeps its name
  // whichever of the two is shown.
  for (int i = 0; i < 6; ++i)
    items.push_back({button::into_widget(Button::make("tool-" + std::to_string(i), "Tool " + std::to_string(i)).variant(ButtonVariant::Ghost)),
                     menu::MenuItem::make("m" + std::to_string(i), "Tool " + std::to_string(i), [](QWidget&) {})});
  auto* row = overflow::into_widget(overflow::OverflowRow::make("edit-bar").items(items).gap(8).align_start(true));
  // Meant to be too little for six tools, so that the row has to move some into its menu.
  row->setMaximumWidth(330);
  row->setFixedHeight(32);
  column->addWidget(row);
  auto* fitted = ui::fit::into_widget({"doc-title", "A document title far too long for its room", std::nullopt, TITLE});
  fitted->setMaximumWidth(160);
  column->addWidget(fitted);
  column->addWidget(empty::into_widget(empty::EmptyState::make("learn-empty", "book-open", "No guide matches", "Try other words.")));
  column->addStretch();

  window->show();
  QApplication::setActiveWindow(window);
  QTest::qWait(30);
  // Sets the flag that underMouse() reads. No enter event goes out, so nothing repaints by itself
  // and update() has to follow.
  hovered->setAttribute(Qt::WA_UnderMouse, true);
  hovered->update();
  // The flag goes on the header but the repaint is asked of the reset button, since that is the
  // part whose look is wanted here.
  find<QWidget>(sec, "header")->setAttribute(Qt::WA_UnderMouse, true);
  find<QWidget>(sec, "reset")->update();
  // Clicking the value opens its entry, which is left open for the picture. This comes last, so no
  // later input can close it.
  QTest::mouseClick(find<QWidget>(editing, "value"), Qt::LeftButton);
  QTest::qWait(30);
  const QImage image = grab(window);
  window->close();
  return image;
}

TEST(Gallery, StatesInBothPalettes) {
  for (bool dark : {false, true}) {
    const QImage image = render_states(dark);
    const std::string path = save_png(image, dark ? "states-dark" : "states-light");
    ASSERT_FALSE(image.isNull()) << path;
  }
}

TEST(Gallery, ToastsInBothPalettes) {
  for (bool dark : {false, true}) {
    ThemeGuard guard(dark);
    // Draws both kinds of message in each palette: a transient one with an action, and a kept one
    // without.
    for (bool kept : {false, true}) {
      QWidget* window = make_window(720, 160);
      window->show();
      status_toast(window);
      StatusMessage m = kept ? StatusMessage::kept("3 sidecar files could not be written.")
                             : StatusMessage::transient("Removed 3 photos from the library.").with_action("Undo", [](QWidget&) {});
      show_status(std::move(m));
      // The toast enters in steps, so grabbing earlier could catch it short of its final place and
      // colour.
      QTest::qWait(250);
      const QImage image = grab(window);
      save_png(image, std::string("toast-") + (kept ? "kept-" : "action-") + (dark ? "dark" : "light"));
      // Half the width and 30 px above the lower edge of the 720 by 160 window, so (360, 130), a
      // point the toast must cover once it has entered.
      const QColor centre = pixel(image, 360, 160 - 20 - 10);
      EXPECT_TRUE(near(centre, to_qcolor(current_palette().toast_background), 30)) << describe(centre);
      // The message outlives the window, so without this the next round would start with the old
      // one still set.
      clear_status();
      window->close();
    }
  }
}

}  // namespace
