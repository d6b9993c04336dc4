/*
 * Starts a single-shot timer as the window's child, so destroying the window also cancels the
 * pending card; the Tour overload builds on the callback one and also copes with the tour going
 * first.
 */
#include "shell/learn/view/tour_card.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "shell/quit.h"
#include "ui/tour/tour.h"

namespace shell::learn::view {

void show_tour_card_later(QWidget* window, TourCard card, std::function<void(const TourCard&)> start) {
  if (!window) return;
  auto* timer = new QTimer(window);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);  // never early: a coarse timer may fire 5 % sooner
  timer->setInterval(kTourCardDelayMs);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, card = std::move(card), start = std::move(start)] {
    // Deferred, since the timer is still emitting its signal here; queued before the return below
    // so that a skipped card frees it too.
    timer->deleteLater();
    if (shell::quit_in_progress() || !start) return;
    start(card);
  });
  timer->start();
}

void show_tour_card_later(QWidget* window, ui::components::tour::Tour* tour, TourCard card) {
  QPointer<ui::components::tour::Tour> weak_tour(tour);
  QPointer<QWidget> weak_window(window);
  show_tour_card_later(window, std::move(card), [weak_tour, weak_window](const TourCard& shown) {
    if (!weak_tour || !weak_window) return;
    weak_tour->start_tour({{shown.anchor, shown.title, shown.body}}, weak_window);
  });
}

}  // namespace shell::learn::view
