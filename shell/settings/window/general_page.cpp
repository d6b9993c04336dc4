// The General page: language, start-up and recent documents in the first
// card; the experience mode, the guides and the welcome tour in the second,
// when the application offers guidance.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "shell/language.h"
#include "shell/placeholders.h"
#include "shell/redraw.h"
#include "shell/settings/change.h"
#include "shell/settings/setters.h"
#include "shell/settings/texts.h"
#include "shell/settings/window/app_hooks.h"
#include "shell/settings/window/controls.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/rows.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"

namespace shell::settings {
namespace {

namespace button = ui::components::button;
namespace segmented = ui::components::segmented;

// Each language's name in that language, the same in every interface language.
constexpr std::array<std::string_view, kLanguageCount> kLanguageNames = {
    "English", "Deutsch", "Français", "Español", "Magyar", "Slovenčina", "Română"};

std::string text(ShellText id) { return std::string(shell_text(id)); }

// A lookup set in the preference effects goes before the shell's own, so the language named on the
// page can be supplied from outside.
int desktop_language() {
  const PreferenceEffects& effects = preference_effects();
  return effects.system_language ? effects.system_language() : shell::system_language();
}

QWidget* language_row(const ShellPreferences& prefs) {
  // The result is used as an index into the names, so it is brought into range first: -1 would
  // name English.
  const int system = std::clamp(desktop_language(), 0, kLanguageCount - 1);
  std::vector<ChoiceOption<std::uint8_t>> options;
  // This option stores kSystemLanguage, not the language it names at the moment, so the preference
  // keeps following the system. The name in the label is worked out anew each time the row is
  // made.
  options.push_back({fill_placeholders(text(ShellText::SameAsSystem),
                                       {{"language", std::string(kLanguageNames[static_cast<std::size_t>(system)])}}),
                     kSystemLanguage});
  // The value stored is the language's index, one less than its place in the menu, because the
  // system option comes first. Picking "Deutsch" is menu index 2 and stores 1. The order of
  // kLanguageNames must therefore match the language numbers.
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
    options.push_back({std::string(kLanguageNames[i]), static_cast<std::uint8_t>(i)});
  return setting_row(text(ShellText::Language), text(ShellText::LanguageDescription),
                     choice_menu<std::uint8_t>("language", options, language_byte(prefs), &set_language));
}

QWidget* on_launch_row(const ShellPreferences& prefs) {
  // The enum values are passed as bytes, the type this row's setter is instantiated with. The
  // current value below needs the same cast to be found among the options.
  const std::vector<ChoiceOption<std::uint8_t>> options = {
      {text(ShellText::ShowStartScreen), static_cast<std::uint8_t>(OnLaunch::StartScreen)},
      {text(ShellText::OpenLastDocument), static_cast<std::uint8_t>(OnLaunch::LastDocument)}};
  return setting_row(text(ShellText::WhenAppStarts), std::nullopt,
                     choice_menu<std::uint8_t>("on-launch", options, static_cast<std::uint8_t>(prefs.on_launch),
                                               &set_on_launch));
}

QWidget* recent_row(AppHooks& hooks, const ShellPreferences& prefs) {
  // Keeping no documents is stored as a limit of 0, and the other options store the number they
  // show.
  std::vector<ChoiceOption<std::uint64_t>> options = {{text(ShellText::DontKeep), 0}};
  for (std::uint64_t limit : {5, 10, 15, 20}) options.push_back({std::to_string(limit), limit});
  // A stored limit that is none of the listed numbers matches no option. The trigger then has an
  // empty label until the user picks one.
  QWidget* limit = choice_menu<std::uint64_t>("recent-limit", options, prefs.recent_limit, &set_recent_limit);
  // Whether the button is disabled is settled here, when the row is made. After clearing, it takes
  // a redraw to show it disabled.
  QWidget* clear = button::into_widget(button::Button::make("clear-recent-list", text(ShellText::Clear))
                                           .disabled(!hooks.has_recent_documents())
                                           .on_click([](QWidget&) {
                                             // The hooks are looked up again at the click, so the
                                             // callback does not hold on to the reference this
                                             // function was given.
                                             current_app_hooks().clear_recent_documents();
                                             // The list is the application's: this window learns of it here.
                                             redraw_every_window();
                                           }));
  return setting_row(text(ShellText::RecentDocuments), text(ShellText::RecentDocumentsDescription),
                     std::vector<QWidget*>{limit, clear});
}

QWidget* guidance_card(const ShellPreferences& prefs) {
  // The order matters: index 0 is simple and index 1 is advanced, both in the selection below and
  // in the change callback.
  std::vector<segmented::Segment> segments = {{text(ShellText::Simple), std::nullopt, std::nullopt},
                                              {text(ShellText::Advanced), std::nullopt, std::nullopt}};
  auto* mode = segmented::into_widget(
      segmented::SegmentedControl::make("setting-mode", std::move(segments))
          .selected(prefs.advanced ? 1 : 0)
          .on_change([](std::size_t index, QWidget&) {
            change_shell_preferences([index](ShellPreferences& shell) { shell.advanced = index == 1; });
          }));
  // A fixed policy has no expand flag, so the control keeps its own width even when the row moves
  // it to a line below the text.
  mode->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QWidget* replay = button::into_widget(button::Button::make("replay-tour", text(ShellText::ShowTour))
                                            .on_click([](QWidget&) {
                                              // The click only clears the flag that says the user
                                              // was welcomed; the tour is not started from here.
                                              change_shell_preferences([](ShellPreferences& shell) {
                                                shell.welcomed = false;
                                              });
                                            }));
  return settings_card({
      setting_row(text(ShellText::StartIn), text(ShellText::StartInDescription), mode),
      setting_row(text(ShellText::ShowGuides), std::nullopt,
                  shell_preference_switch("show-guides", prefs.show_guides, &set_show_guides)),
      setting_row(text(ShellText::ReplayWelcome), text(ShellText::ReplayWelcomeDescription), replay),
  });
}

}  // namespace

// The preferences are copied once and the same copy goes to each built-in row, so the rows of one
// render agree with each other. The cards are returned without a parent, for the page's layout to
// take over.
std::vector<QWidget*> general_sections(AppHooks& hooks, std::vector<QWidget*> app_rows) {
  const ShellPreferences prefs = current_shell_preferences();
  std::vector<QWidget*> rows = {language_row(prefs)};
  // An application without documents gets neither the start-up row nor the recent documents row.
  if (hooks.works_with_documents()) {
    rows.push_back(on_launch_row(prefs));
    rows.push_back(recent_row(hooks, prefs));
  }
  // The application's rows follow the built-in ones in the same card, in the order it gave them.
  rows.insert(rows.end(), app_rows.begin(), app_rows.end());
  std::vector<QWidget*> sections = {settings_card(rows)};
  if (hooks.offers_guidance()) sections.push_back(guidance_card(prefs));
  return sections;
}

}  // namespace shell::settings
