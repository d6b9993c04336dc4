/*
 * Supplies the welcome sheet's choices as plain data and writes the picks into the shell
 * preferences. The lists are positional: language entry 0 stands for the system and the rest are
 * shifted by one, the second level is the advanced one, and appearance segments are enum values.
 * The writers pass change_shell_preferences() a function that edits the fields concerned and
 * leaves the others alone.
 */
#include "shell/home/welcome.h"

#include <algorithm>

#include "shell/home/texts.h"
#include "shell/language.h"
#include "shell/placeholders.h"
#include "shell/settings/change.h"

namespace shell::home {
namespace {

// Indexed by the numeric value of settings::Language and by the system language index, so the
// order must match both.
constexpr std::array<std::string_view, kLanguageCount> kOwnNames = {
    "English", "Deutsch", "Français", "Español", "Magyar", "Slovenčina", "Română"};

// Prefers the installed effect over system_language(); an index outside the table, such as -1 or
// 7, becomes 0, English, which keeps the lookup in kOwnNames in bounds.
int desktop_language() {
  const auto& effects = settings::preference_effects();
  const int index = effects.system_language ? effects.system_language() : system_language();
  return index >= 0 && index < kLanguageCount ? index : 0;
}

}  // namespace

std::vector<LanguageChoice> language_choices() {
  std::vector<LanguageChoice> choices;
  choices.push_back(LanguageChoice{
      fill_placeholders(home_text(HomeText::SameAsSystem), {{"language", kOwnNames[desktop_language()]}}),
      std::nullopt});
  for (int i = 0; i < kLanguageCount; ++i)
    choices.push_back(LanguageChoice{std::string(kOwnNames[i]), static_cast<settings::Language>(i)});
  return choices;
}

// Matches the shift in language_choices(): value 2 gives entry 3, "Français", and no value gives
// entry 0.
std::size_t current_language_choice(std::optional<settings::Language> language) {
  return language ? static_cast<std::size_t>(*language) + 1 : 0;
}

std::array<std::string, 3> appearance_labels() {
  return {std::string(home_text(HomeText::System)), std::string(home_text(HomeText::Light)),
          std::string(home_text(HomeText::Dark))};
}

std::array<LevelChoice, 2> level_choices(const std::string& craft) {
  return {LevelChoice{"new", "icons/compass.svg",
                      fill_placeholders(home_text(HomeText::NewLevelTitle), {{"craft", craft}}),
                      std::string(home_text(HomeText::NewLevelText))},
          LevelChoice{"pro", "icons/sliders-horizontal.svg", std::string(home_text(HomeText::ProLevelTitle)),
                      std::string(home_text(HomeText::ProLevelText))}};
}

bool welcome_wanted(bool host_wants_welcome) {
  // `installed` may be empty, and then the host's wish alone decides.
  const auto& installed = settings::installed_preferences();
  return host_wants_welcome && (!installed || !installed->shell_part().welcomed);
}

void finish_welcome_preferences(bool start, bool advanced_chosen) {
  settings::change_shell_preferences([&](settings::ShellPreferences& shell) {
    shell.welcomed = true;
    if (start) shell.advanced = advanced_chosen;
  });
}

void set_appearance_choice(std::size_t index) {
  settings::change_shell_preferences([&](settings::ShellPreferences& shell) {
    // Index 1 gives light; 5 is cut to 2, dark, so no larger value is stored.
    shell.appearance = static_cast<settings::Appearance>(std::min<std::size_t>(index, 2));
  });
}

void set_language_choice(std::optional<settings::Language> language) {
  settings::change_shell_preferences([&](settings::ShellPreferences& shell) { shell.language = language; });
}

std::vector<HomeTourStep> start_screen_tour_steps() {
  auto step = [](const char* target, HomeText title, HomeText body) {
    return HomeTourStep{target, std::string(home_text(title)), std::string(home_text(body))};
  };
  return {step("start-tasks", HomeText::TourTasksTitle, HomeText::TourTasksBody),
          step("start-new", HomeText::TourNewTitle, HomeText::TourNewBody),
          step("start-recent", HomeText::TourRecentTitle, HomeText::TourRecentBody),
          step("start-search", HomeText::TourSearchTitle, HomeText::TourSearchBody)};
}

}  // namespace shell::home
