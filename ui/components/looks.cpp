/*
 * Looks up display names and label colours in fixed tables, with a fallback for unknown look ids
 * and out-of-range numbers.
 */
#include "ui/components/looks.h"

#include <algorithm>
#include <string_view>

#include "photo_app/settings/look_names.h"
#include "shell/language.h"

namespace ui::components {
namespace {

constexpr std::array<std::string_view, shell::kLanguageCount> kGenericLook{
    "Look", "Look", "Style", "Estilo", "Stílus", "Vzhľad", "Aspect"};

}  // namespace

std::string_view look_display_name(std::string_view look_id, int language) {
  // Needed even for known looks, since the value_or argument indexes kGenericLook whether or not a
  // name was found.
  if (language < 0 || language >= shell::kLanguageCount) language = 0;
  return photo_app::settings::look_display_name(look_id, language).value_or(kGenericLook[static_cast<std::size_t>(language)]);
}

std::string_view look_display_name(std::string_view look_id) {
  return look_display_name(look_id, shell::language_index());
}

Hsla label_color(int label) {
  static constexpr std::array<std::uint32_t, 6> kColors{0xa0a0a8, 0xe5484d, 0xf0be28, 0x3caa5a, 0x3c82e6, 0x965ad2};
  // Out-of-range labels take the nearest end: -1 gives entry 0 and 9 gives entry 5.
  return hex_color(kColors[static_cast<std::size_t>(std::clamp(label, 0, 5))]);
}

bool optional_triples_eq(const RecentColors& a, const RecentColors& b) { return a == b; }

}  // namespace ui::components
