#pragma once
// The pages of the Settings window: the value naming a page, the pages the
// application adds, and each page's label (also its heading) and icon.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace shell::settings {

// A page the application adds to the Settings window.
struct SettingsTab {
  std::string_view id;               // also the page's id; lives as long as the program
  std::string (*label)() = nullptr;  // the label in the current language
  std::uint16_t icon = 0;            // an icon number of the icon set
};

// A tab with neither icon nor label.
inline constexpr std::uint16_t kNoTabIcon = 0xFFFF;

struct SettingsPage {
  enum class Kind : std::uint8_t { General, Appearance, App, AiConnect, Models, About };

  Kind kind = Kind::General;
  std::string_view app_id;  // the tab's id, for App pages only

  static constexpr SettingsPage general() { return {Kind::General, {}}; }
  static constexpr SettingsPage appearance() { return {Kind::Appearance, {}}; }
  static constexpr SettingsPage app(std::string_view id) { return {Kind::App, id}; }
  static constexpr SettingsPage ai_connect() { return {Kind::AiConnect, {}}; }
  static constexpr SettingsPage models() { return {Kind::Models, {}}; }
  static constexpr SettingsPage about() { return {Kind::About, {}}; }

  // Same kind and, for App pages, byte-equal ids.
  friend constexpr bool operator==(const SettingsPage& a, const SettingsPage& b) {
    return a.kind == b.kind && (a.kind != Kind::App || a.app_id == b.app_id);
  }
};

// The page's id text for element ids: "General", "Appearance", the tab's id,
// "AiConnect", "Models", "About".
std::string_view settings_page_id(const SettingsPage& page);

// The sidebar label and page heading in the current language; for an App
// page the label of the first tab with its id, empty when no tab has it or
// that tab has no icon.
std::string settings_page_title(const SettingsPage& page, std::span<const SettingsTab> tabs);

// The sidebar icon: an icon path of the set, or the icon number of the App
// page's tab ("icons/sliders-horizontal.svg" when the tab has none or no
// tab has the page's id).
std::variant<std::string_view, std::uint16_t> settings_page_icon(const SettingsPage& page,
                                                                 std::span<const SettingsTab> tabs);

}  // namespace shell::settings
