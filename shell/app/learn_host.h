#pragma once
// The main window's learn panels and its show-me demonstrations: the side
// panel of the learn column and the start screen's Learn page share one
// learned set, and "Show me" walks the main window with a sample photo.

#include <memory>

#include <QWidget>

#include "shell/learned.h"

namespace shell::home::view {
class StartScreen;
}

namespace shell::app {

// The one learned set of the application's learn panels: with a set each, a
// topic read in one panel would be dropped from learned.json by the next
// save of the other.
std::shared_ptr<LearnedSlot> learned_slot();

// The learn column's side panel on the shared set.
QWidget* make_side_learn_panel(QWidget* parent);

// Gives the start screen its Learn page: an embedded learn panel on the
// shared set, whose search box the page's header shows.
void give_learn_page(home::view::StartScreen& screen);

// The sample pictures the demonstrations import and the show-me services
// over the main window; once, at start-up.
void install_learn_services();

}  // namespace shell::app
