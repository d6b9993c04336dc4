/*
 * Maps a settings page to its id text, heading and icon. Built-in kinds are answered straight from
 * a switch; an App page leaves the switch and is looked up by id in the tabs the caller passes,
 * with a fallback when the lookup fails. Nothing is stored between calls.
 */
#include "shell/settings/settings_page.h"

#include "shell/settings/texts.h"

namespace shell::settings {
namespace {

// The first match wins when ids repeat. The result points into the caller's span, so it must not
// outlive those tabs; null means no tab has the id.
const SettingsTab* tab_of(const SettingsPage& page, std::span<const SettingsTab> tabs) {
  for (const SettingsTab& tab : tabs)
    if (tab.id == page.app_id) return &tab;
  return nullptr;
}

}  // namespace

std::string_view settings_page_id(const SettingsPage& page) {
  switch (page.kind) {
    case SettingsPage::Kind::General: return "General";
    case SettingsPage::Kind::Appearance: return "Appearance";
    case SettingsPage::Kind::App: return page.app_id;
    case SettingsPage::Kind::AiConnect: return "AiConnect";
    case SettingsPage::Kind::Models: return "Models";
    case SettingsPage::Kind::About: return "About";
  }
  // Reached only when kind holds a value outside the enum, as each named kind returns above.
  return {};
}

std::string settings_page_title(const SettingsPage& page, std::span<const SettingsTab> tabs) {
  switch (page.kind) {
    case SettingsPage::Kind::General: return std::string(shell_text(ShellText::General));
    case SettingsPage::Kind::Appearance: return std::string(shell_text(ShellText::Appearance));
    case SettingsPage::Kind::AiConnect: return std::string(shell_text(ShellText::AiConnect));
    case SettingsPage::Kind::Models: return std::string(model_text(ModelText::OnDeviceModels));
    case SettingsPage::Kind::About: return std::string(shell_text(ShellText::About));
    case SettingsPage::Kind::App: break;
  }
  const SettingsTab* tab = tab_of(page, tabs);
  // The null test must come first because the others read through the pointer. A tab marked
  // kNoTabIcon gets an empty title even if it has a label function.
  if (tab == nullptr || tab->icon == kNoTabIcon || tab->label == nullptr) return {};
  return tab->label();
}

std::variant<std::string_view, std::uint16_t> settings_page_icon(const SettingsPage& page,
                                                                 std::span<const SettingsTab> tabs) {
  constexpr std::string_view kDefaultIcon = "icons/sliders-horizontal.svg";
  switch (page.kind) {
    case SettingsPage::Kind::General: return kDefaultIcon;
    case SettingsPage::Kind::Appearance: return std::string_view("icons/sun-moon.svg");
    case SettingsPage::Kind::AiConnect: return std::string_view("icons/bot.svg");
    case SettingsPage::Kind::Models: return std::string_view("icons/hard-drive-download.svg");
    case SettingsPage::Kind::About: return std::string_view("icons/info.svg");
    case SettingsPage::Kind::App: break;
  }
  const SettingsTab* tab = tab_of(page, tabs);
  if (tab == nullptr || tab->icon == kNoTabIcon) return kDefaultIcon;
  // Returned as the number alternative of the variant; callers must check which alternative they
  // hold.
  return tab->icon;
}

}  // namespace shell::settings
