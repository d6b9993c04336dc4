#pragma once
// The welcome sheet's choices and what they change: the language and the
// appearance are stored the moment they are picked, the level only when the
// sheet is finished with Start; Skip stores only that the user was welcomed.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shell/settings/preferences.h"

namespace shell::home {

struct LanguageChoice {
  std::string label;
  std::optional<settings::Language> value;  // none: follow the system
};
// "Same as system (English)", then the seven languages by their own names.
std::vector<LanguageChoice> language_choices();
// The entry of the language preference (the first when none is set).
std::size_t current_language_choice(std::optional<settings::Language> language);

// "System", "Light", "Dark".
std::array<std::string, 3> appearance_labels();

struct LevelChoice {
  std::string id;  // "new" or "pro"
  std::string icon;
  std::string title;
  std::string text;
};
std::array<LevelChoice, 2> level_choices(const std::string& craft);

// Whether the sheet shows: the host wants it and no installed preferences
// say the user was welcomed.
bool welcome_wanted(bool host_wants_welcome);

// Start stores welcomed and the mode (advanced exactly for "pro") in one
// change; Skip stores welcomed alone.
void finish_welcome_preferences(bool start, bool advanced_chosen);
// Segment 0 system, 1 light, anything above dark.
void set_appearance_choice(std::size_t index);
void set_language_choice(std::optional<settings::Language> language);

// The steps of the start screen's tour, in order: the anchor each points at,
// its title and its text.
struct HomeTourStep {
  std::string target;
  std::string title;
  std::string body;
};
std::vector<HomeTourStep> start_screen_tour_steps();

}  // namespace shell::home
