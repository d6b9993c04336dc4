#include "shell/learn/view/tour_card.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "support.h"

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

}  // namespace
}  // namespace shell::learn::view
