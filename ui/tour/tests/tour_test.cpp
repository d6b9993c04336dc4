// The guided tour: placement and backdrop geometry as plain functions, the
// entity's steps and focus, and the view over a real window with anchors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "shell/language.h"
#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"
#include "ui/tests/widget_support.h"
#include "ui/tour/anchors.h"
#include "ui/tour/tour.h"
#include "ui/tour/tour_view.h"

namespace ui::components::tour {
namespace {

using namespace ui::testing;

TEST(TourPlacement, RightLeftBelowAboveThenClamped) {
  struct Case {
    const char* name;
    QRectF target;
    QSizeF viewport;
    QPointF card;
  } cases[] = {
      {"right of the target", {100, 100, 200, 50}, {1000, 700}, {316, 100}},
      {"exactly fits on the right", {100, 100, 200, 50}, {624, 700}, {316, 100}},
      {"left when the right is short", {400, 100, 200, 50}, {623, 700}, {84, 100}},
      {"below, centred, when neither side has room", {100, 100, 300, 50}, {500, 700}, {100, 166}},
      {"above when 190 px do not fit below", {100, 400, 300, 80}, {500, 650}, {100, 194}},
      {"clamped to the margins", {-50, -50, 400, 20}, {480, 300}, {8, 8}},
      {"a window narrower than 316 px keeps the left edge at 8", {10, 10, 200, 20}, {250, 600}, {8, 46}},
      {"a short window keeps the top edge at 8", {0, 0, 100, 100}, {500, 150}, {116, 8}},
  };
  for (const auto& c : cases) {
    const QPointF at = card_position(c.target, c.viewport);
    EXPECT_FLOAT_EQ(at.x(), c.card.x()) << c.name;
    EXPECT_FLOAT_EQ(at.y(), c.card.y()) << c.name;
  }
}

TEST(TourBackdrop, FourRectanglesAroundAGrownHole) {
  struct Case {
    const char* name;
    QRectF target;
    QRectF hole;
    std::array<QRectF, 4> shades;
  } cases[] = {
      {"inside the window", {100, 80, 200, 40}, {96, 76, 208, 48},
       {{{0, 0, 800, 76}, {0, 124, 800, 476}, {0, 76, 96, 48}, {304, 76, 496, 48}}}},
      {"touching the top edge", {0, 0, 800, 30}, {-4, -4, 808, 38},
       {{{0, 0, 800, 0}, {0, 34, 800, 566}, {0, -4, 0, 38}, {804, -4, 0, 38}}}},
  };
  for (const auto& c : cases) {
    const Backdrop b = backdrop_for(c.target, {800, 600});
    EXPECT_EQ(b.hole, c.hole) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.shades[static_cast<std::size_t>(i)], c.shades[static_cast<std::size_t>(i)]) << c.name << " " << i;
  }
}

TEST(TourEntrance, FadesAndRisesUnlessMotionIsReduced) {
  EXPECT_NEAR(entrance_at(0, false).opacity, 0, 1e-6);
  EXPECT_NEAR(entrance_at(0, false).rise, 8, 1e-5);
  EXPECT_FLOAT_EQ(entrance_at(1, false).opacity, 1);
  EXPECT_FLOAT_EQ(entrance_at(1, false).rise, 0);
  const Entrance half = entrance_at(0.5f, false);
  EXPECT_GT(half.opacity, 0.5f);  // the curve starts fast
  EXPECT_FLOAT_EQ(half.rise, (1 - half.opacity) * 8);
  for (float p : {0.0f, 0.3f, 1.0f}) {
    EXPECT_FLOAT_EQ(entrance_at(p, true).opacity, 1);
    EXPECT_FLOAT_EQ(entrance_at(p, true).rise, 0);
  }
}

std::vector<TourStep> steps(std::initializer_list<const char*> targets) {
  std::vector<TourStep> out;
  int n = 0;
  for (const char* t : targets) out.push_back({t, "Title " + std::to_string(++n), "Body of step " + std::to_string(n)});
  return out;
}

TEST(TourEntity, StepsEndsAndMisses) {
  Tour tour;
  QSignalSpy ended(&tour, &Tour::ended);
  tour.start_tour({}, nullptr);
  EXPECT_FALSE(tour.running());
  tour.start_tour(steps({"a", "b"}), nullptr);
  EXPECT_EQ(tour.current(), 0u);
  tour.start_tour({}, nullptr);  // an empty start leaves a running tour alone
  EXPECT_EQ(tour.steps().size(), 2u);
  tour.previous_step();
  EXPECT_EQ(tour.current(), 0u);
  tour.next_step();
  EXPECT_EQ(tour.current(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tour.note_missing_target());
  EXPECT_FALSE(tour.note_missing_target());  // the fourth moves on
  EXPECT_EQ(tour.misses(), 0);
  EXPECT_TRUE(tour.note_missing_target());
  tour.previous_step();
  EXPECT_EQ(tour.misses(), 0);
  tour.next_step();
  tour.next_step();  // past the last: ended, completed
  EXPECT_FALSE(tour.running());
  ASSERT_EQ(ended.size(), 1);
  EXPECT_EQ(ended[0][0].toBool(), false);
  EXPECT_EQ(tour.steps().size(), 2u);  // kept until the next start
  tour.end_tour(true);  // not running: nothing
  EXPECT_EQ(ended.size(), 1);
}

// A window with two anchored panels, a text field that has the focus, and a
// tour view over it.
class TourWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = make_window(900, 600);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    field = new QLineEdit(window);
    field->setGeometry(20, 560, 200, 24);
    info = button::into_widget(button::Button::make("info-panel", "Info").on_click([this](QWidget&) { ++info_clicks; }),
                               window);
    info->setGeometry(40, 40, 120, 32);
    looks = new QWidget(window);
    looks->setGeometry(600, 300, 200, 200);
    make_tour_anchor(info, "info");
    make_tour_anchor(looks, "looks");
    view = new TourView(&tour, window);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    field->setFocus();
    QApplication::processEvents();
    // The card in its place at once, unless a test watches it enter.
    theme().set_reduce_motion(true);
  }
  void TearDown() override {
    theme().set_reduce_motion(false);
    delete window;
  }
  void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
    settle();
  }
  QWidget* card() { return find<QWidget>(window, "coach"); }

  Tour tour;
  QWidget* window = nullptr;
  QLineEdit* field = nullptr;
  QWidget* info = nullptr;
  QWidget* looks = nullptr;
  TourView* view = nullptr;
  int info_clicks = 0;
};

TEST_F(TourWindow, ShowsTheStepBesideItsAnchor) {
  tour.start_tour(steps({"info", "looks"}), window);
  settle();
  ASSERT_TRUE(view->isVisible());
  EXPECT_EQ(view->objectName(), "tour");
  EXPECT_EQ(view->shown_target(), QRectF(40, 40, 120, 32));
  EXPECT_EQ(view->ring()->geometry(), QRect(36, 36, 128, 40));
  ASSERT_TRUE(card());
  EXPECT_EQ(card()->width(), 300);
  EXPECT_EQ(card()->pos(), QPoint(176, 40));
  auto* counter = find<WrappedTextWidget>(card(), "tour-counter");
  EXPECT_EQ(counter->text(), "Step 1 of 2");
  EXPECT_EQ(find<WrappedTextWidget>(card(), "tour-title")->text(), "Title 1");
  EXPECT_TRUE(find<QWidget>(card(), "tour-skip")->isVisible());
  EXPECT_FALSE(find<QWidget>(card(), "tour-back")->isVisible());
  EXPECT_EQ(find<button::ButtonWidget>(card(), "tour-next")->record().label, "Next");
  EXPECT_TRUE(view->hasFocus());

  QTest::mouseClick(find<QWidget>(card(), "tour-next"), Qt::LeftButton);
  settle();
  EXPECT_EQ(tour.current(), 1u);
  EXPECT_EQ(view->shown_target(), QRectF(600, 300, 200, 200));
  // No room to the right: to the left.
  EXPECT_EQ(card()->pos(), QPoint(600 - 16 - 300, 300));
  EXPECT_EQ(counter->text(), "Step 2 of 2");
  EXPECT_TRUE(find<QWidget>(card(), "tour-back")->isVisible());
  EXPECT_EQ(find<button::ButtonWidget>(card(), "tour-next")->record().label, "Done");
}

TEST_F(TourWindow, KeysSteerAndStopAtTheTour) {
  int host_keys = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Shift) ++*n;
      return false;
    }
  } counter(&host_keys);
  window->installEventFilter(&counter);
  QSignalSpy ended(&tour, &Tour::ended);
  tour.start_tour(steps({"info", "looks"}), window);
  settle();
  key(Qt::Key_Left);  // first step: nothing, yet the key stops here
  EXPECT_EQ(tour.current(), 0u);
  EXPECT_EQ(host_keys, 0);
  key(Qt::Key_Right, Qt::ShiftModifier);  // modifiers are not looked at
  EXPECT_EQ(tour.current(), 1u);
  key(Qt::Key_Left);
  EXPECT_EQ(tour.current(), 0u);
  key(Qt::Key_A);  // not the tour's: on to the window
  EXPECT_EQ(host_keys, 1);
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  ASSERT_EQ(ended.size(), 1);
  EXPECT_EQ(ended[0][0].toBool(), false);
  EXPECT_FALSE(view->isVisible());
  EXPECT_TRUE(field->hasFocus());  // the focus comes back

  tour.start_tour(steps({"info"}), window);
  settle();
  EXPECT_EQ(find<button::ButtonWidget>(card(), "tour-next")->record().label, "Done");
  key(Qt::Key_Escape);
  ASSERT_EQ(ended.size(), 2);
  EXPECT_EQ(ended[1][0].toBool(), true);
  EXPECT_TRUE(field->hasFocus());
}

TEST_F(TourWindow, RestartKeepsTheUsersFocus) {
  tour.start_tour(steps({"info", "looks"}), window);
  settle();
  EXPECT_TRUE(view->hasFocus());
  // A host starts another tour while this one runs: the focus is the
  // tour's own now, and must not be what the end gives back.
  tour.start_tour(steps({"looks"}), window);
  settle();
  EXPECT_EQ(tour.saved_focus(), field);
  QTest::mouseClick(find<QWidget>(card(), "tour-skip"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(tour.running());
  EXPECT_TRUE(field->hasFocus());
  // Started with the focus on the tour's own overlay (nothing else), the
  // tour remembers nothing rather than itself.
  view->show();
  view->setFocus();
  tour.start_tour(steps({"looks"}), window);
  EXPECT_EQ(tour.saved_focus(), nullptr);
  tour.end_tour(true);
}

TEST_F(TourWindow, TheHoleLetsThePointerThroughTheBackdropDoesNot) {
  tour.start_tour(steps({"info"}), window);
  settle();
  QWindow* handle = window->windowHandle();
  auto click_at = [&](QPoint at) {
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, at);
    settle();
  };
  click_at({100, 55});  // on the anchored button, through the hole
  EXPECT_EQ(info_clicks, 1);
  EXPECT_TRUE(tour.running());
  // The field lies under the backdrop: the press stops there.
  click_at({100, 572});
  EXPECT_FALSE(field->hasFocus());
  EXPECT_TRUE(tour.running());
}

TEST_F(TourWindow, BackdropAndRingColoursInBothPalettes) {
  for (bool dark : {false, true}) {
    ThemeGuard guard(dark);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, to_qcolor(current_palette().surface));
    window->setPalette(p);
    tour.start_tour(steps({"looks"}), window);
    settle();
    const QImage image = grab(window);
    const Palette& pal = current_palette();
    const QColor bg = to_qcolor(pal.surface);
    EXPECT_TRUE(near(pixel(image, 880, 20), over(pal.scrim, bg), 2)) << describe(pixel(image, 880, 20));
    EXPECT_TRUE(near(pixel(image, 700, 400), bg, 2));  // inside the hole
    EXPECT_TRUE(near(pixel(image, 596, 400), to_qcolor(pal.accent), 40)) << describe(pixel(image, 596, 400));
    EXPECT_TRUE(near(pixel(image, 597, 400), to_qcolor(pal.accent), 40)) << describe(pixel(image, 597, 400));
    const QPoint c = card()->geometry().center();
    EXPECT_TRUE(near(pixel(image, c.x(), card()->geometry().top() + 4), to_qcolor(pal.surface_raised), 2));
    tour.end_tour(true);
    settle();
  }
}

TEST_F(TourWindow, CardEntranceAndReducedMotion) {
  theme().set_reduce_motion(false);
  tour.start_tour(steps({"info", "looks"}), window);
  settle();
  // Entering: below its place and translucent, then settled.
  EXPECT_TRUE(card()->graphicsEffect());
  EXPECT_GT(card()->y(), 40);
  QTest::qWait(kEntranceMs + 60);
  EXPECT_EQ(card()->y(), 40);
  EXPECT_FALSE(card()->graphicsEffect());
  tour.end_tour(true);
  settle();
  theme().set_reduce_motion(true);
  tour.start_tour(steps({"info"}), window);
  settle();
  EXPECT_EQ(card()->y(), 40);
  EXPECT_FALSE(card()->graphicsEffect());
  theme().set_reduce_motion(false);
  tour.end_tour(true);
}

TEST_F(TourWindow, FollowsItsTargetAndPassesOverMissingOnes) {
  QSignalSpy ended(&tour, &Tour::ended);
  tour.start_tour(steps({"info", "nowhere", "looks"}), window);
  settle();
  info->setGeometry(60, 80, 150, 32);
  settle();
  EXPECT_EQ(view->shown_target(), QRectF(60, 80, 150, 32));
  EXPECT_EQ(view->ring()->geometry(), QRect(56, 76, 158, 40));
  tour.next_step();
  settle();
  EXPECT_FALSE(card()->isVisible());
  EXPECT_EQ(tour.current(), 1u);
  QTest::qWait(120);  // three more frames, then on
  EXPECT_EQ(tour.current(), 2u);
  EXPECT_TRUE(card()->isVisible());
  // The target goes away while its step shows: the overlay goes too, and
  // with it the last step ends the tour as completed.
  looks->hide();
  QTest::qWait(120);
  EXPECT_FALSE(tour.running());
  ASSERT_EQ(ended.size(), 1);
  EXPECT_EQ(ended[0][0].toBool(), false);
}

TEST(TourAnchors, RecordedBoundsPerWindowCleared) {
  QWidget a, b;
  record_tour_anchor("start-new", {1, 2, 3, 4}, &a);
  record_tour_anchor("start-new", {5, 6, 7, 8}, &b);
  EXPECT_EQ(anchor_bounds("start-new", window_id(&a)), QRectF(1, 2, 3, 4));
  EXPECT_EQ(anchor_bounds("start-new", window_id(&b)), QRectF(5, 6, 7, 8));
  EXPECT_FALSE(anchor_bounds("start-recent", window_id(&a)));
  EXPECT_NE(window_id(&a), window_id(&b));
  TourAnchors::instance().clear_recorded(window_id(&a));
  EXPECT_FALSE(anchor_bounds("start-new", window_id(&a)));
  EXPECT_TRUE(anchor_bounds("start-new", window_id(&b)));
  TourAnchors::instance().clear_recorded(window_id(&b));
  // An anchored element: while shown, in its window's coordinates.
  QWidget window;
  auto* panel = new QWidget(&window);
  panel->setGeometry(10, 20, 30, 40);
  make_tour_anchor(panel, "develop");
  EXPECT_FALSE(anchor_bounds("develop", window_id(&window)));
  window.show();
  EXPECT_EQ(anchor_bounds("develop", window_id(&window)), QRectF(10, 20, 30, 40));
  delete panel;
  EXPECT_FALSE(anchor_bounds("develop", window_id(&window)));
}

// Views are often built away from the window and put in it afterwards: the
// anchor follows whichever ancestor changes its parent, and a tour finds it.
TEST(TourAnchors, FollowAnAncestorIntoTheWindow) {
  QWidget* window = make_window(800, 500);
  auto* page = new QWidget;  // not in the window yet
  auto* section = new QWidget;
  auto* grid = new QWidget(section);
  grid->setGeometry(0, 0, 300, 80);
  make_tour_anchor(grid, "start-tasks");
  section->setParent(page);  // a box around the anchor, still outside
  section->setGeometry(20, 10, 300, 80);
  page->setParent(window);   // only now is the anchor in the window
  page->setGeometry(100, 50, 400, 300);
  Tour tour;
  auto* view = new TourView(&tour, window);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(anchor_bounds("start-tasks", window_id(window)), QRectF(120, 60, 300, 80));
  tour.start_tour(steps({"start-tasks"}), window);
  QApplication::processEvents();
  EXPECT_EQ(view->shown_target(), QRectF(120, 60, 300, 80));
  EXPECT_TRUE(find<QWidget>(window, "coach")->isVisible());

  // The page is rebuilt: the new anchor takes the name, and the old one,
  // taken out of the window afterwards and deleted later, leaves it be.
  auto* again = new QWidget(window);
  again->setGeometry(40, 300, 200, 60);
  make_tour_anchor(again, "start-tasks");
  again->show();
  page->setParent(nullptr);
  EXPECT_EQ(anchor_bounds("start-tasks", window_id(window)), QRectF(40, 300, 200, 60));
  delete page;
  EXPECT_EQ(anchor_bounds("start-tasks", window_id(window)), QRectF(40, 300, 200, 60));
  tour.end_tour(true);
  delete window;
}

TEST(TourTexts, CardInEveryLanguage) {
  const char* counters[] = {"Step 1 of 3", "Schritt 1 von 3", "Étape 1 sur 3", "Paso 1 de 3",
                            "Lépés: 1/3",  "Krok 1 z 3",      "Pasul 1 din 3"};
  const char* skips[] = {"Skip tour", "Tour überspringen", "Passer la visite", "Saltar el recorrido",
                         "Bemutató kihagyása", "Preskočiť prehliadku", "Sari peste tur"};
  const int saved = shell::language_index();
  for (int lang = 0; lang < shell::kLanguageCount; ++lang) {
    shell::set_language_index(lang);
    QWidget* window = make_window(800, 500);
    auto* target = new QWidget(window);
    target->setGeometry(20, 20, 50, 50);
    make_tour_anchor(target, "t");
    Tour tour;
    new TourView(&tour, window);
    window->show();
    tour.start_tour(steps({"t", "t", "t"}), window);
    QApplication::processEvents();
    auto* card = find<QWidget>(window, "coach");
    EXPECT_EQ(find<WrappedTextWidget>(card, "tour-counter")->text().toStdString(), counters[lang]);
    EXPECT_EQ(find<button::ButtonWidget>(card, "tour-skip")->record().label, skips[lang]);
    tour.end_tour(true);
    window->close();
  }
  shell::set_language_index(saved);
}

}  // namespace
}  // namespace ui::components::tour
