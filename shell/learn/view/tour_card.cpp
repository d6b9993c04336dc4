#include "shell/learn/view/tour_card.h"

#include <QTimer>
#include <QWidget>

#include "shell/quit.h"

namespace shell::learn::view {

void show_tour_card_later(QWidget* window, TourCard card, std::function<void(const TourCard&)> start) {
  if (!window) return;
  auto* timer = new QTimer(window);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);  // never early: a coarse timer may fire 5 % sooner
  timer->setInterval(kTourCardDelayMs);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, card = std::move(card), start = std::move(start)] {
    timer->deleteLater();
    if (shell::quit_in_progress() || !start) return;
    start(card);
  });
  timer->start();
}

}  // namespace shell::learn::view
