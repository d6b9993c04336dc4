#pragma once
// The controls bound to one preference: switches for a shell field or an
// application field, and the choice menu (a drop-down trigger showing the
// chosen option, whose menu checks it). Each control shows the value it was
// made with and changes exactly its one field through change_preferences;
// the window then draws it anew with the new value.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "shell/settings/change.h"
#include "shell/settings/preferences.h"
#include "shell/settings/setters.h"
#include "ui/components/switch.h"

namespace shell::settings {

using ShellSwitchSetter = void (*)(ShellPreferences&, bool);

// A switch bound to a shell field.
ui::components::toggle::SwitchWidget* shell_preference_switch(const std::string& id, bool value,
                                                              ShellSwitchSetter setter);
// A switch bound to a field of the application's record.
ui::components::toggle::SwitchWidget* preference_switch(const std::string& id, bool value, AppSetter setter);

template <class Value>
struct ChoiceOption {
  std::string label;
  Value value;
};

// The option showing the value: the first equal one, none when no option is.
template <class Value>
std::optional<std::size_t> chosen_option(const std::vector<ChoiceOption<Value>>& options, const Value& current) {
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].value == current) return i;
  return std::nullopt;
}

// The drop-down trigger "id" showing the chosen label (empty when none) and
// the chevrons; its menu "id-menu" lists the labels as items "id-0", "id-1",
// …, the chosen one checked. `choose` gets the index picked. Reached by Tab,
// it opens on Enter or Space, and Up and Down choose the neighbouring option.
QWidget* choice_menu_widget(const std::string& id, std::vector<std::string> labels, std::optional<std::size_t> chosen,
                            std::function<void(std::size_t)> choose);

// A choice menu bound to a shell field through its setter.
template <class Value>
QWidget* choice_menu(const std::string& id, const std::vector<ChoiceOption<Value>>& options, const Value& current,
                     void (*setter)(ShellPreferences&, Value)) {
  std::vector<std::string> labels;
  for (const auto& option : options) labels.push_back(option.label);
  return choice_menu_widget(id, std::move(labels), chosen_option(options, current),
                            [options, setter](std::size_t index) { change_preference(setter, options[index].value); });
}

}  // namespace shell::settings
