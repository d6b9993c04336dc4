/*
 * Builds UI controls one at a time in small windows, drives them with synthetic mouse and key
 * events, and checks what they report, show and measure. Typically a test fills a record through
 * `make` and its setters, turns it into a widget with `into_widget`, lays it out in a `Host`,
 * calls `showUp`, and looks up inner parts by name with `find`. Events a control does not consume
 * climb the parent chain, so counters on the parent show what was let through. Popovers are looked
 * up by id rather than held by the test, and the advanced mode is shared between tests, so a test
 * has to leave both as it found them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <QTest>
#include <QVBoxLayout>

#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/measure.h"
#include "ui/components/menu.h"
#include "ui/components/overflow.h"
#include "ui/components/section.h"
#include "ui/components/segmented.h"
#include "ui/components/sheet_footer.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/fit/fit_label.h"
#include "ui/widgets/icon_button.h"
#include "widget_support.h"

namespace {

using namespace ui::components;
using namespace ui::testing;

// Parent window for the control under test. Qt passes a key press that a child ignores on to its
// parent, so `keys` counts the presses the control let through, and a control that consumes a key
// leaves it unchanged.
class Host : public QWidget {
 public:
  Host() {
    resize(360, 300);
    layout = new QVBoxLayout(this);
  }
  // Call this after the controls are in place and before sending events. `hasFocus()` is true only
  // inside an active window, and the short wait lets the pending show, activation and layout
  // events run, so sizes read afterwards are settled.
  void showUp() {
    show();
    QApplication::setActiveWindow(this);
    QTest::qWait(10);
  }
  QVBoxLayout* layout;
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // `QTest::keyClick` with a modifier also sends a press of the modifier key itself. Without
    // this filter Shift+Return would count as two keys instead of one.
    if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control && e->key() != Qt::Key_Alt && e->key() != Qt::Key_Meta)
      ++keys;
  }
};

// No `open()` is given, so the section keeps its own flag: it starts open, and header clicks or
// keys flip it directly.
TEST(Section, OwnFlagToggles) {
  Host host;
  auto* body = new QLabel("body");
  auto* s = section::into_widget(section::Section::make("sec-light", "Light").child(body), &host);
  host.layout->addWidget(s);
  host.showUp();
  auto* header = find<QWidget>(s, "header");
  ASSERT_TRUE(header);
  EXPECT_TRUE(s->shown_open());
  EXPECT_TRUE(body->isVisible());
  QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(100, 18));
  EXPECT_FALSE(s->shown_open());
  EXPECT_FALSE(body->isVisible());
  EXPECT_EQ(header->property("lf_expanded").toBool(), false);
  header->setFocus(Qt::TabFocusReason);
  // Return with Shift held is not an activation: the section stays closed and the key reaches the
  // host.
  QTest::keyClick(header, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_FALSE(s->shown_open());
  EXPECT_EQ(host.keys, 1);
  QTest::keyClick(header, Qt::Key_Space);
  EXPECT_TRUE(s->shown_open());
  QTest::keyClick(header, Qt::Key_A);
  // The count goes from 1 to 2 through A alone, which also proves that the Space before it was
  // consumed by the header.
  EXPECT_EQ(host.keys, 2);
}

// With `open(false)` the owner holds the state. A header click just reports the wanted value, here
// true as the opposite of false, and `shown_open()` stays false because the owner does not pass a
// new value.
TEST(Section, OwnerOpenWinsAndResetDoesNotToggle) {
  Host host;
  int resets = 0;
  std::vector<bool> wanted;
  auto* s = section::into_widget(section::Section::make("sec-colour", "Colour")
                                     .open(false)
                                     .on_toggle([&](bool open, QWidget&) { wanted.push_back(open); })
                                     .on_reset([&](QWidget&) { ++resets; }),
                                 &host);
  host.layout->addWidget(s);
  host.showUp();
  QTest::mouseClick(find<QWidget>(s, "header"), Qt::LeftButton, {}, QPoint(60, 18));
  EXPECT_EQ(wanted, (std::vector<bool>{true}));
  EXPECT_FALSE(s->shown_open());
  auto* reset = find<QWidget>(s, "reset");
  ASSERT_TRUE(reset);
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_EQ(resets, 1);
  // The size is still 1 from the header click, so the click on reset did not also count as a
  // toggle.
  EXPECT_EQ(wanted.size(), 1u);

  auto* plain = section::into_widget(section::Section::make("sec-detail", "Detail"), &host);
  // Without `on_reset` the reset part still exists but is hidden. `plain` is not shown here, so
  // `isVisible()` would be false for all its children; `isHidden()` asks about the part itself.
  EXPECT_TRUE(find<QWidget>(plain, "reset")->isHidden());
}

TEST(Section, AdvancedChildrenFollowTheMode) {
  Host host;
  auto* basic = new QLabel("basic");
  auto* extra = new QLabel("extra");
  auto* s = section::into_widget(section::Section::make("sec-lens", "Lens").child(basic).advanced_child(extra), &host);
  host.layout->addWidget(s);
  // The mode is global, so it is set before showing to make the start independent of earlier
  // tests. The section then has to follow each change while it is on screen, and the last call
  // leaves the mode off for the tests that follow.
  set_advanced_mode(false);
  host.showUp();
  EXPECT_FALSE(extra->isVisible());
  set_advanced_mode(true);
  EXPECT_TRUE(extra->isVisible());
  EXPECT_TRUE(basic->isVisible());
  set_advanced_mode(false);
  EXPECT_FALSE(extra->isVisible());
}

// Record with three segments, shared by the tests below. The handler keeps the bare pointer, so
// `reports` must be alive for as long as events are sent. `selected` is passed on unchecked, which
// lets a test hand in an index past the end.
segmented::SegmentedControl three(std::size_t selected, std::vector<std::size_t>* reports) {
  using segmented::Segment;
  return segmented::SegmentedControl::make(
             "import-mode",
             {Segment{std::string("Add"), {}, {}}, Segment{std::string("Copy"), {}, {}}, Segment{std::string("Move"), {}, {}}})
      .selected(selected)
      .on_change([reports](std::size_t i, QWidget&) { reports->push_back(i); });
}

// The owner never answers a report with a new selection, so every key step is counted from segment
// 0. Right therefore reports 0 + 1 = 1 even though 2 was reported just before, and End reports the
// last index, 2.
TEST(Segmented, PressesAndKeysReportWithoutChangingItself) {
  Host host;
  std::vector<std::size_t> reports;
  auto* c = segmented::into_widget(three(0, &reports), &host);
  host.layout->addWidget(c);
  host.showUp();
  EXPECT_EQ(c->height(), 32);
  // Segments are named by their index. The press alone is enough to report and to give the control
  // the focus; no release is sent.
  QTest::mousePress(find<QWidget>(c, "2"), Qt::LeftButton);
  EXPECT_TRUE(c->hasFocus());
  QTest::mousePress(find<QWidget>(c, "0"), Qt::LeftButton);  // the selected one: focus only
  EXPECT_EQ(reports, (std::vector<std::size_t>{2}));
  EXPECT_EQ(c->record().selected_, 0u);
  QTest::keyClick(c, Qt::Key_Right);
  QTest::keyClick(c, Qt::Key_Left);  // from 0: no change, travels on
  QTest::keyClick(c, Qt::Key_End);
  QTest::keyClick(c, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(reports, (std::vector<std::size_t>{2, 1, 2}));
  // The two keys that reached the host are Left at the first segment and Right with Shift. Right
  // and End were consumed because they reported.
  EXPECT_EQ(host.keys, 2);
  EXPECT_EQ(find<QWidget>(c, "1")->property("lf_checked").toBool(), false);
  EXPECT_TRUE(find<QWidget>(c, "segment-label"));
}

// An index of 7 with three segments is accepted and simply checks none of them. Keys still work
// from there: Down reports the last segment, 2, and Home reports 0.
TEST(Segmented, SelectionPastTheEndAndEmpty) {
  Host host;
  std::vector<std::size_t> reports;
  auto* c = segmented::into_widget(three(7, &reports), &host);
  host.layout->addWidget(c);
  host.showUp();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(find<QWidget>(c, std::to_string(i).c_str())->property("lf_checked").toBool());
  QTest::keyClick(c, Qt::Key_Down);
  QTest::keyClick(c, Qt::Key_Home);
  EXPECT_EQ(reports, (std::vector<std::size_t>{2, 0}));
  auto* empty = segmented::into_widget(segmented::SegmentedControl::make("none", {}), &host);
  // A control without segments is valid too and still asks for a small size of its own.
  EXPECT_EQ(empty->minimumSizeHint(), QSize(4, 4));
}

// One action is shared by two buttons so that the two counters tell which route a click took:
// through the action or through the button's own handler.
TEST(IconButton, TooltipsActionsAndHandlers) {
  Host host;
  QAction action("Undo");
  action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  int triggered = 0, clicked = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  using ui::widgets::IconButton;
  // Given both a plain tooltip and a rich tip, the plain text is the one attached.
  auto* both = ui::widgets::into_widget(IconButton::make("zoom-one", "icons/zoom-in.svg")
                                            .tooltip("Actual pixels or fit")
                                            .tip(Tip::titled("Rich")),
                                        &host);
  auto* act = ui::widgets::into_widget(IconButton::make("undo", "icons/undo-2.svg").tooltip("Undo").action(&action), &host);
  // Has an action and a handler. The handler takes the click and the action is not triggered.
  auto* handler = ui::widgets::into_widget(
      IconButton::make("redo", "icons/redo-2.svg").action(&action).on_click([&](QWidget&) { ++clicked; }), &host);
  auto* off = ui::widgets::into_widget(
      IconButton::make("off", "icons/x.svg").tooltip("Off").selected(true).disabled(true).on_click([&](QWidget&) { ++clicked; }),
      &host);
  for (QWidget* w : {static_cast<QWidget*>(both), static_cast<QWidget*>(act), static_cast<QWidget*>(handler),
                     static_cast<QWidget*>(off)})
    host.layout->addWidget(w);
  host.showUp();
  EXPECT_EQ(both->size(), QSize(28, 28));
  EXPECT_EQ(attached_tip(both)->title, "Actual pixels or fit");
  ASSERT_TRUE(attached_tip(act));
  // The tip's key text comes from the action's shortcut: Ctrl+Z becomes "secondary-z".
  EXPECT_EQ(attached_tip(act)->keys, std::optional<std::string>("secondary-z"));
  QTest::mouseClick(act, Qt::LeftButton);
  QTest::mouseClick(handler, Qt::LeftButton);
  QTest::mouseClick(off, Qt::LeftButton);
  // Three clicks give one of each: `act` triggers the action, `handler` runs its own function, and
  // `off` does nothing because it is disabled.
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(clicked, 1);
  // A press hides the tip until the pointer leaves.
  EXPECT_TRUE(act->press_flag());
  EXPECT_FALSE(attached_tip(act));
  // A disabled button does no work on a press but still notes it.
  EXPECT_TRUE(off->press_flag());
  // The leave event is sent by hand because no real pointer moves here. It clears the press flag,
  // and that brings the tip back.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(act, &leave);
  EXPECT_FALSE(act->press_flag());
  EXPECT_TRUE(attached_tip(act));
  // Disabled and selected: the selected background, the faded icon.
  EXPECT_EQ(off->spec().background, scale_alpha(kit_foreground(), 0.12f));
  EXPECT_EQ(off->spec().text_color, scale_alpha(kit_muted_foreground(), 0.45f));
  EXPECT_EQ(off->cursor().shape(), Qt::ArrowCursor);
}

// The item's function logs from inside its own run, so the order can be checked: the popover must
// already be gone from the lookup, and the widget passed in must be the host window, not a part of
// the closing menu.
TEST(Menu, ItemsCloseTheDropDownBeforeTheirWork) {
  Host host;
  auto* trigger = button::into_widget(button::Button::make("sort-chip", "Sort"), &host);
  host.layout->addWidget(trigger);
  host.showUp();
  std::vector<std::string> log;
  menu::attach_menu({trigger, false}, "sort", [&] {
    using menu::MenuItem;
    return menu::Menu{{MenuItem::make("sort-0", "Date", [&](QWidget& w) {
                         log.push_back(menu::open_popover_of("sort") ? "open" : "closed");
                         log.push_back(&w == &host ? "host" : "other");
                       }),
                       menu::Separator{},
                       MenuItem::make("sort-1", "Name", [&](QWidget&) { log.push_back("name"); }).disabled(true),
                       MenuItem::make("delete", "Delete", [&](QWidget&) {}).danger(true).icon("trash").key_binding("delete")}};
  });
  QTest::mouseClick(trigger, Qt::LeftButton);
  // The trigger opens its popover after its release handling has ended, so the event loop must run
  // before the lookup.
  QTest::qWait(20);
  menu::Popover* popover = menu::open_popover_of("sort");
  ASSERT_TRUE(popover);
  auto* column = popover->findChild<menu::MenuWidget*>();
  ASSERT_TRUE(column);
  EXPECT_GE(column->width(), 200);
  EXPECT_LE(column->width(), 360);
  auto* disabled = find<QWidget>(popover, "sort-1");
  ASSERT_TRUE(disabled);
  // A click on a disabled item runs nothing and leaves the popover open, so the user can still
  // choose another item.
  QTest::mouseClick(disabled, Qt::LeftButton);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(menu::open_popover_of("sort"));
  EXPECT_TRUE(find<QWidget>(find<QWidget>(popover, "delete"), "label"));
  QTest::mouseClick(find<QWidget>(popover, "sort-0"), Qt::LeftButton);
  // Exactly two entries, written by one run of the "Date" item. The popover was closed by this
  // click, so its pointer and its items are not used after it.
  EXPECT_EQ(log, (std::vector<std::string>{"closed", "host"}));
}

TEST(Menu, ContextMenuOpensOnARightPress) {
  Host host;
  auto* cell = new QLabel("cell");
  // The popover id is built from the cell's object name, here "context-menu-" + "photo-7", so the
  // name is set before the menu is attached.
  cell->setObjectName("photo-7");
  host.layout->addWidget(cell);
  host.showUp();
  int chosen = 0;
  menu::attach_context_menu(cell, [&] {
    return menu::Menu{{menu::MenuItem::make("ctx-rate", "Rate", [&](QWidget&) { ++chosen; })}};
  });
  QTest::mousePress(cell, Qt::LeftButton);
  QTest::mouseRelease(cell, Qt::LeftButton);
  EXPECT_FALSE(menu::open_popover_of("context-menu-photo-7"));
  QTest::mousePress(cell, Qt::RightButton);
  QTest::mouseRelease(cell, Qt::RightButton);  // no button stays held for later tests
  menu::Popover* popover = menu::open_popover_of("context-menu-photo-7");
  ASSERT_TRUE(popover);
  QTest::mouseClick(find<QWidget>(popover, "ctx-rate"), Qt::LeftButton);
  EXPECT_EQ(chosen, 1);
  // Choosing an item closes a context menu just as it closes a drop-down.
  EXPECT_FALSE(menu::open_popover_of("context-menu-photo-7"));
}

// The action button's name is the state's id plus "-action". Without `action()` no such child is
// created, so the lookup on `quiet` gives null rather than a hidden button.
TEST(EmptyState, IdsAndAction) {
  Host host;
  int actions = 0;
  auto* e = empty::into_widget(
      empty::EmptyState::make("empty-map", "map-pin", "No places", "Photos with a position show here.")
          .action("Library", [&](QWidget&) { ++actions; }),
      &host);
  host.layout->addWidget(e);
  host.showUp();
  auto* action = find<button::ButtonWidget>(e, "empty-map-action");
  ASSERT_TRUE(action);
  EXPECT_EQ(action->height(), 28);
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_EQ(actions, 1);
  auto* quiet = empty::into_widget(empty::EmptyState::make("recent-empty", "inbox", "Nothing", "Open a file."), &host);
  EXPECT_EQ(find<QWidget>(quiet, "recent-empty-action"), nullptr);
}

TEST(OverflowRow, HidesWhatDoesNotFitIntoMore) {
  Host host;
  host.resize(400, 80);
  std::vector<overflow::OverflowItem> items;
  for (int i = 0; i < 5; ++i) {
    auto* b = button::into_widget(button::Button::make("item-" + std::to_string(i), "Item number " + std::to_string(i)));
    // Pairs the button shown in the row with the menu item that stands for it under More. Both
    // keep the same index, which is also the index into `decision().hidden`.
    items.push_back({b, menu::MenuItem::make("m-" + std::to_string(i), "Item " + std::to_string(i), [](QWidget&) {})});
  }
  auto* row = overflow::into_widget(overflow::OverflowRow::make("title-bar-trailing").items(items).gap(4), &host);
  host.layout->addWidget(row);
  host.showUp();
  // Sizing the row by hand after it is shown overrides the width the layout gave it. Processing
  // events afterwards finishes any posted layout work before the decision is read.
  row->resize(200, 32);
  QApplication::processEvents();
  ASSERT_TRUE(row->decision().any_hidden());
  // End-aligned: the first items go first.
  EXPECT_TRUE(row->decision().hidden[0]);
  EXPECT_FALSE(row->decision().hidden[4]);
  auto* more = find<QWidget>(row, "title-bar-trailing-more-button");
  ASSERT_TRUE(more);
  EXPECT_TRUE(more->isVisible());
  // The decision must be reversible: with room for all five the hidden items return and the More
  // button goes away, although it still exists as a widget.
  row->resize(2000, 32);
  QApplication::processEvents();
  EXPECT_FALSE(row->decision().any_hidden());
  EXPECT_FALSE(more->isVisible());
}

// Presses and releases through the window system, as from a real pointer:
// an open popup gets them first, wherever they fall.
void press_at(QWidget* window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  // `at` is in window coordinates. `windowHandle()` is null until the native window exists, so the
  // window must have been shown before this is called.
  QTest::mousePress(window->windowHandle(), button, {}, at);
}
// Send one for each `press_at`, at another place if need be, or the button stays held for what
// follows.
void release_at(QWidget* window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseRelease(window->windowHandle(), button, {}, at);
  QTest::qWait(20);  // the trigger opens after its own release handling
}

// Walks one menu through many open and close rounds. The panel's rectangle is measured once, from
// the first popover, and reused for later ones, so neither the host nor the trigger may move
// during the test.
TEST(Menu, PressesOutsideThePanelCloseAndTheTriggerToggles) {
  Host host;  // the controls are placed by hand, outside the layout
  auto* trigger = button::into_widget(button::Button::make("sort-chip", "Sort"), &host);
  // The positions matter: the trigger covers y 20 to 51, near enough for the popover's margin to
  // overlap it, and `other` covers x 40 to 117 and y 70 to 101, beside the panel that opens below.
  trigger->setGeometry(120, 20, 90, 32);
  int other_clicks = 0;
  auto* other = button::into_widget(button::Button::make("other", "Other").on_click([&](QWidget&) { ++other_clicks; }), &host);
  other->setGeometry(40, 70, 78, 32);
  host.showUp();
  menu::attach_menu({trigger, false}, "sort", [] {
    return menu::Menu{{menu::MenuItem::make("sort-0", "Date", [](QWidget&) {}),
                       menu::MenuItem::make("sort-1", "Name", [](QWidget&) {}),
                       menu::MenuItem::make("sort-2", "Rating", [](QWidget&) {})}};
  });
  const QPoint trigger_centre = trigger->geometry().center();
  // A full left click on the trigger, returning the popover or null. Call it with the menu closed:
  // on an open menu the same click closes it and the result is null.
  auto open = [&] {
    press_at(&host, trigger_centre);
    release_at(&host, trigger_centre);
    return menu::open_popover_of("sort");
  };
  // Popover positions are global, while `press_at` and `release_at` take host coordinates.
  auto at_global = [&](QPoint global) { return host.mapFromGlobal(global); };

  menu::Popover* popover = open();
  ASSERT_TRUE(popover);
  // The popover window is larger than its visible panel because of the shadow margin, so the panel
  // is taken from `panel_rect()` and not from the window's geometry.
  const QRect panel(popover->mapToGlobal(popover->panel_rect().topLeft()), popover->panel_rect().size());
  // A precondition for the trigger cases below: without the overlap, no press on the trigger could
  // land in the margin.
  ASSERT_TRUE(popover->geometry().intersects(trigger->geometry().translated(host.mapToGlobal(QPoint(0, 0)))))
      << "the window overlaps its trigger";

  // The panel's own padding keeps it open.
  press_at(&host, at_global(panel.topLeft() + QPoint(2, 2)));
  release_at(&host, at_global(panel.topLeft() + QPoint(2, 2)));
  EXPECT_TRUE(menu::open_popover_of("sort"));

  // The shadow margin right of the panel is outside it.
  const QPoint margin = at_global(QPoint(panel.right() + 12, panel.center().y()));
  press_at(&host, margin);
  release_at(&host, margin);
  EXPECT_FALSE(menu::open_popover_of("sort"));

  // On the trigger, where the margin covers it and where it does not: the
  // press closes, the release opens nothing.
  for (const QPoint on_trigger : {QPoint(trigger_centre.x(), trigger->geometry().bottom() - 3),
                                  QPoint(trigger_centre.x(), trigger->geometry().top() + 3)}) {
    // Each round starts from a fresh open menu and presses at y 48, then at y 23. The menu is
    // checked after the press and again after the release, since a release treated as an ordinary
    // click would reopen it at once.
    ASSERT_TRUE(open());
    press_at(&host, on_trigger);
    EXPECT_FALSE(menu::open_popover_of("sort")) << on_trigger.y();
    release_at(&host, on_trigger);
    EXPECT_FALSE(menu::open_popover_of("sort")) << on_trigger.y();
  }

  // A press in the margin over another control closes and reaches it.
  ASSERT_TRUE(open());
  const QPoint over_other = at_global(QPoint(panel.left() - 10, panel.top() + 20));
  // Guards the point itself. It lies on `other` only if the panel's left edge is between 50 and
  // 127 and its top between 50 and 81; the next check makes sure the popover window covers it as
  // well.
  ASSERT_TRUE(other->geometry().contains(over_other));
  ASSERT_TRUE(menu::open_popover_of("sort")->geometry().contains(host.mapToGlobal(over_other)));
  press_at(&host, over_other);
  // Lets the closing finish before the release arrives, so the button below gets both halves of
  // its click.
  QApplication::processEvents();
  release_at(&host, over_other);
  EXPECT_FALSE(menu::open_popover_of("sort"));
  EXPECT_EQ(other_clicks, 1);

  // Only a left press and release on the trigger open it.
  press_at(&host, trigger_centre, Qt::RightButton);
  release_at(&host, trigger_centre, Qt::RightButton);
  EXPECT_FALSE(menu::open_popover_of("sort"));
  // (10, 10) lies outside both controls. This pair and the next split the click, with first the
  // press and then the release off the trigger, and neither half may open the menu alone.
  press_at(&host, QPoint(10, 10));
  release_at(&host, trigger_centre);
  EXPECT_FALSE(menu::open_popover_of("sort"));
  press_at(&host, trigger_centre);
  release_at(&host, QPoint(10, 10));
  EXPECT_FALSE(menu::open_popover_of("sort"));
}

// A press on a box without listeners goes on to what lies beneath it.
TEST(ClickBox, PressesWithoutListenersReachTheParent) {
  // Stands beneath the box and counts what gets through. A mouse press that a child does not
  // accept is passed by Qt to its parent.
  class PressCounter : public QWidget {
   public:
    int presses = 0;

   protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  };
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* parent)> build;
    // Number of presses expected at the parent: 0 when the box keeps the press, 1 when it lets it
    // through.
    int reaching;
  };
  using button::Button;
  using ui::widgets::IconButton;
  // An enabled button keeps its press even without a click handler; being disabled is what lets
  // the press through.
  const std::vector<Case> cases = {
      {"enabled button", [](QWidget* p) { return button::into_widget(Button::make("go", "Go"), p); }, 0},
      {"disabled button", [](QWidget* p) { return button::into_widget(Button::make("go", "Go").disabled(true), p); }, 1},
      {"disabled icon button",
       [](QWidget* p) { return ui::widgets::into_widget(IconButton::make("off", "icons/x.svg").disabled(true), p); }, 1},
  };
  for (const Case& c : cases) {
    // A new parent per case starts the count at zero and destroys the box along with it.
    PressCounter parent;
    parent.resize(200, 60);
    // Built before the parent is shown, because a child added to a visible parent stays hidden
    // until it is shown itself.
    QWidget* box = c.build(&parent);
    box->move(10, 10);
    parent.show();
    QTest::mousePress(box, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton);
    EXPECT_EQ(parent.presses, c.reaching) << c.name;
  }

}

// Runs with both alignments, as the tail must touch the group and fill the rest of the row either
// way, although the row has a gap of 8 between its items.
TEST(OverflowRow, TailFollowsTheGroupWithoutAGap) {
  for (const bool start : {true, false}) {
    Host host;
    std::vector<overflow::OverflowItem> items;
    for (int i = 0; i < 2; ++i)
      items.push_back({button::into_widget(button::Button::make("tool-" + std::to_string(i), "Tool")), std::nullopt});
    auto* tail = new QLabel("hint");
    auto* row = overflow::into_widget(overflow::OverflowRow::make("edit-bar").items(items).gap(8).align_start(start).tail(tail),
                                      &host);
    host.layout->addWidget(row);
    host.showUp();
    QWidget* group = find<QWidget>(row, "edit-bar-group");
    ASSERT_TRUE(group);
    EXPECT_FALSE(row->decision().any_hidden());
    // `QRect::right()` is the last pixel inside, so the next free one is `right() + 1`. A group at
    // x 0 with width 100 has right 99, and the tail must start at 100. The next check uses the
    // same rule for the row's last pixel.
    EXPECT_EQ(tail->x(), group->geometry().right() + 1) << start;
    EXPECT_EQ(tail->geometry().right(), row->width() - 1) << start;
  }
}

TEST(OverflowRow, MorePanelCentresEachLine) {
  Host host;
  host.resize(300, 120);
  std::vector<overflow::OverflowItem> items;
  // Makes a new set on every call, since a widget can have just one parent and the row and the
  // More panel both need their own. Medium and Small alternate so that items on a line differ in
  // height, without which the vertical centring would prove nothing.
  auto make_tools = [] {
    std::vector<QWidget*> tools;
    const char* labels[] = {"Crop", "Spot healing", "Red eye", "Masks", "Before and after"};
    for (int i = 0; i < 5; ++i)
      tools.push_back(button::into_widget(button::Button::make("tool-" + std::to_string(i), labels[i])
                                              .variant(button::ButtonVariant::Ghost)
                                              .size(i % 2 ? button::ButtonSize::Small : button::ButtonSize::Medium)));
    return tools;
  };
  for (QWidget* w : make_tools()) items.push_back({w, std::nullopt});
  auto* row = overflow::into_widget(overflow::OverflowRow::make("edit-bar")
                                        .items(items)
                                        .gap(8)
                                        .align_start(true)
                                        .overflow_children([&](QWidget&) { return make_tools(); }),
                                    &host);
  row->setFixedHeight(32);
  host.layout->addWidget(row);
  host.showUp();
  row->resize(60, 32);
  QApplication::processEvents();
  ASSERT_TRUE(row->decision().any_hidden());
  QWidget* more = find<QWidget>(row, "edit-bar-more-button");
  ASSERT_TRUE(more);
  QTest::mouseClick(more, Qt::LeftButton);
  QTest::qWait(20);
  menu::Popover* popover = menu::open_popover_of("edit-bar-more");
  ASSERT_TRUE(popover);
  QWidget* panel = popover->content();
  EXPECT_LE(panel->width(), 300 - 32);
  // Direct children only, so that just the laid-out tools are measured. Both sets use the same
  // names, which is why the panel is searched and not the whole window.
  const auto shown = panel->findChildren<button::ButtonWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_GE(shown.size(), 3);
  // Lines by their top; within each, equal room left and right and every
  // item on the line's middle.
  std::map<int, std::vector<QRect>> lines;
  int line_top = -1000;
  for (const QWidget* w : shown) {
    if (w->geometry().top() > line_top + 16) line_top = w->geometry().top();
    lines[line_top].push_back(w->geometry());
  }
  ASSERT_GE(lines.size(), 2u);
  for (const auto& [top, rects] : lines) {
    const int left = rects.front().left() - 8;
    // Room left over on each side after 8 pixels of padding. In a panel 268 wide, a line from x 28
    // to 239 leaves 28 - 8 = 20 on the left and 268 - 8 - 240 = 20 on the right. One pixel of
    // difference is allowed for odd remainders.
    const int right = panel->width() - 8 - (rects.back().right() + 1);
    EXPECT_LE(std::abs(left - right), 1) << "line at " << top;
    for (const QRect& r : rects) EXPECT_LE(std::abs(r.center().y() - rects.front().center().y()), 1) << "line at " << top;
  }
  // Closes the panel by id so that it does not stay open into later tests.
  menu::close_popover("edit-bar-more");
}

// Walks the label through its three states. At 1000 the text fits and no tip is needed; at 100 it
// is cut and the tip offers the full text; at 60, under the limit of 80, it is hidden and the tip
// goes too.
TEST(FitLabel, CutsOffersTheTextAndHidesBelow) {
  Host host;
  auto* label = ui::fit::into_widget({"edit-hint", "A hint that is rather long for its place", 80.0f}, &host);
  host.layout->addWidget(label);
  host.showUp();
  label->resize(1000, 18);
  QApplication::processEvents();
  EXPECT_EQ(label->state(), (ui::fit::FitState{false, false}));
  EXPECT_FALSE(attached_tip(label));
  label->resize(100, 18);
  // Read right after `resize()` with no event processing, so the state and the tip have to be
  // updated within the resize itself.
  EXPECT_EQ(label->state(), (ui::fit::FitState{true, false}));
  ASSERT_TRUE(attached_tip(label));
  EXPECT_EQ(attached_tip(label)->title, "A hint that is rather long for its place");
  label->resize(60, 18);
  EXPECT_EQ(label->state(), (ui::fit::FitState{true, true}));
  EXPECT_FALSE(attached_tip(label));
  // The minimum stays below the limit of 80, so a layout can shrink the label far enough to hide
  // it.
  EXPECT_EQ(label->minimumWidth(), 20);
}

TEST(Segmented, EqualSegmentsWrapOntoEvenLines) {
  using segmented::Segment;
  auto row_of = [](QWidget* c, int i) { return find<QWidget>(c, std::to_string(i).c_str())->y(); };
  for (int count : {4, 5, 6}) {
    std::vector<Segment> segs;
    for (int i = 0; i < count; ++i) segs.push_back(Segment{std::string("Segment"), {}, {}});
    auto* c = segmented::into_widget(segmented::SegmentedControl::make("range", segs).equal(true));
    // Width of one equal segment. All segments carry the same text, so the first stands for the
    // rest.
    const int natural = std::max(find<QWidget>(c, "0")->sizeHint().width(),
                                 static_cast<int>(segmented::segment_min_width(segs[0], false)));
    // Room for three in a line, not four: the lines hold two and two, three
    // and two, three and three.
    c->resize(4 + 3 * natural + 2 * 2 + natural / 2, 100);
    c->show();
    QApplication::processEvents();
    // Half the segments, rounded up: 2, 3 and 3 for counts of 4, 5 and 6. Filling lines greedily
    // would give three and one for a count of 4, and the check below would fail.
    const int first_line = (count + 1) / 2;
    for (int i = 0; i < count; ++i) EXPECT_EQ(row_of(c, i), row_of(c, i < first_line ? 0 : first_line)) << count << " " << i;
    EXPECT_LT(row_of(c, 0), row_of(c, count - 1)) << count;
    // The height of 100 asked for above does not last: the control settles on the height its width
    // needs.
    EXPECT_EQ(c->height(), c->heightForWidth(c->width()));
    // Made without a parent, so nothing else deletes it.
    delete c;
  }
}

TEST(Segmented, WithoutAHandlerOnlyFocuses) {
  Host host;
  using segmented::Segment;
  auto* c = segmented::into_widget(
      segmented::SegmentedControl::make("plain", {Segment{std::string("A"), {}, {}}, Segment{std::string("B"), {}, {}}}), &host);
  host.layout->addWidget(c);
  host.showUp();
  QTest::mousePress(find<QWidget>(c, "1"), Qt::LeftButton);
  EXPECT_TRUE(c->hasFocus());
  QTest::keyClick(c, Qt::Key_Right);
  EXPECT_EQ(host.keys, 1);  // nothing reported: the key travels on
  // No selection was given, so the first segment is checked, and neither the press nor the key has
  // moved it.
  EXPECT_TRUE(find<QWidget>(c, "0")->property("lf_checked").toBool());
}

// Uses the menu column directly, without a popover. Both labels must start at 34, so an item
// without an icon keeps the icon's room free.
TEST(Menu, LabelsLineUpWithAndWithoutIcons) {
  menu::MenuWidget column(menu::Menu{{menu::MenuItem::make("a", "Plain", [](QWidget&) {}),
                                      menu::MenuItem::make("b", "With icon", [](QWidget&) {}).icon("copy")}});
  column.resize(240, column.sizeHint().height());
  column.show();
  QApplication::processEvents();
  QWidget* plain = find<QWidget>(find<QWidget>(&column, "a"), "label");
  QWidget* iconic = find<QWidget>(find<QWidget>(&column, "b"), "label");
  ASSERT_TRUE(plain && iconic);
  EXPECT_EQ(plain->x(), iconic->x());
  EXPECT_EQ(plain->x(), 8 + 16 + 10);
  EXPECT_EQ(find<QWidget>(&column, "a")->height(), 32);
}

TEST(MeasureCanvas, ReportsOnlyChanges) {
  QWidget parent;
  parent.resize(100, 20);
  int calls = 0;
  QRectF last;
  measure_canvas_into_any_element(&parent, [&](const QRectF& bounds) {
    if (bounds == last) return;  // the step compares and stores
    last = bounds;
    ++calls;
  });
  parent.show();
  QApplication::processEvents();
  // How often showing the window reports is left open, so later counts are compared with this
  // baseline.
  const int after_show = calls;
  // The same size again must add nothing; the change to 140 below must add exactly one.
  parent.resize(100, 20);
  QApplication::processEvents();
  EXPECT_EQ(calls, after_show);
  parent.resize(140, 20);
  QApplication::processEvents();
  EXPECT_EQ(calls, after_show + 1);
  EXPECT_EQ(last.width(), 140);
}

TEST(TextStyles, ApplyToContainersAndChildren) {
  QWidget box;
  auto* child = new QLabel("text", &box);
  auto* own = new QLabel("own", &box);
  // `own` gets its style first, and the two container styles that follow must not replace it: it
  // stays at 13 while `child`, which has none of its own, takes the last one applied, `HEADING`.
  apply_text_style(own, TITLE);
  apply_text_style(&box, BODY);
  apply_text_style(&box, HEADING);
  EXPECT_EQ(child->font().pixelSize(), 15);
  EXPECT_EQ(child->font().weight(), QFont::Weight(600));
  EXPECT_EQ(line_height_of(child), 20);
  EXPECT_EQ(own->font().pixelSize(), 13);
  const QString family = box.font().family();
  apply_text_style(&box, SMALL);
  // Applying another style changes the font but keeps the family already in use.
  EXPECT_EQ(box.font().family(), family);
  QFont mono = font_for({12, 16, 400, true}, box.font());
  EXPECT_EQ(mono.families().front(), "Menlo");
}

// The footer gets the dialog as its last argument and wires Cancel to it, so the click both hides
// the sheet and leaves it rejected.
TEST(SheetFooter, CancelClosesTheSheet) {
  QDialog sheet;
  auto* layout = new QVBoxLayout(&sheet);
  auto* primary = button::into_widget(button::Button::make("export-go", "Export").variant(button::ButtonVariant::Primary));
  QWidget* footer = sheet_footer(primary, "Cancel", &sheet);
  layout->addWidget(footer);
  sheet.show();
  QTest::qWait(10);
  auto* cancel = find<button::ButtonWidget>(footer, "cancel");
  ASSERT_TRUE(cancel);
  EXPECT_LT(cancel->x(), primary->x());
  EXPECT_GT(cancel->x(), 0);  // packed at the right end
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  EXPECT_FALSE(sheet.isVisible());
}

}  // namespace
