#pragma once
// The one-step tour card of a show-me demonstration, shown 350 ms after the
// step ran. The timer belongs to the window, so a window closed meanwhile
// shows nothing; a quitting application shows nothing either.

#include <functional>

#include "shell/learn/show_me.h"

class QWidget;

namespace ui::components::tour {
class Tour;
}

namespace shell::learn::view {

inline constexpr int kTourCardDelayMs = 350;

// Calls `start` with the card after the delay, unless the window is gone or
// the application is quitting by then. The window fills `start` with its
// tour: the card replaces the tour's steps with this one.
void show_tour_card_later(QWidget* window, TourCard card, std::function<void(const TourCard&)> start);

// The same on the window's tour: when the delay is over and both still
// exist, the tour starts with the card as its one step.
void show_tour_card_later(QWidget* window, ui::components::tour::Tour* tour, TourCard card);

}  // namespace shell::learn::view
