/*
 * Runs the delayed tour card against real timers and the event loop, first with a bare callback
 * and then through a Tour. Each test waits past the 350 ms delay to look at what was shown, and
 * both also remove an owner within the delay to see that nothing follows.
 */
#include "shell/learn/view/tour_card.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "support.h"
#include "ui/tour/tour.h"

namespace shell::learn::view {
namespace {

TEST(TourCardLater, ShownAfterTheDelayOnlyWhileTheWindowLives) {
  auto window = std::make_unique<QWidget>();
  std::vector<TourCard> shown;
  QElapsedTimer clock;
  clock.start();
  qint64 shown_after = -1;
  show_tour_card_later(window.get(), {"tool: crop", "Crop", "Cut away the edges."}, [&](const TourCard& card) {
    shown.push_back(card);
    shown_after = clock.elapsed();
  });
  // 200 ms lies inside the 350 ms delay; the 300 ms wait after it brings the total to at least
  // 500, which leaves 150 ms of slack for the event loop.
  QTest::qWait(200);
  EXPECT_TRUE(shown.empty());
  QTest::qWait(300);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].anchor, "tool: crop");
  EXPECT_GE(shown_after, 350);
  EXPECT_TRUE(window->findChildren<QTimer*>().empty()) << "the timer goes once it fired";

  bool closed_shown = false;
  show_tour_card_later(window.get(), {"export", "Export", "b"}, [&](const TourCard&) { closed_shown = true; });
  window.reset();
  QTest::qWait(450);
  EXPECT_FALSE(closed_shown) << "a window closed within the delay shows nothing";
}

TEST(TourCardLater, TheWindowsTourShowsTheCardAsItsOneStep) {
  auto window = std::make_unique<QWidget>();
  auto* tour = new ui::components::tour::Tour(window.get());
  // Two steps to start with, so that a replaced list (1 step) differs from an appended one (3).
  tour->start_tour({{"sources", "Old", "card"}, {"export", "Older", "card"}}, window.get());
  show_tour_card_later(window.get(), tour, {"tool: masks", "Masks", "Change only the sky."});
  EXPECT_EQ(tour->steps().size(), 2u);
  QTest::qWait(420);
  ASSERT_EQ(tour->steps().size(), 1u) << "the card replaces the earlier steps";
  EXPECT_EQ(tour->steps()[0].target, "tool: masks");
  EXPECT_EQ(tour->steps()[0].title, "Masks");
  EXPECT_TRUE(tour->running());

  // A tour released within the delay: nothing happens.
  auto* gone = new ui::components::tour::Tour(window.get());
  show_tour_card_later(window.get(), gone, {"export", "Export", "b"});
  delete gone;
  QTest::qWait(420);
}

}  // namespace
}  // namespace shell::learn::view
