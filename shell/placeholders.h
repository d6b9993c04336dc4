#pragma once
// Completing localised texts: named placeholders ("{n}", "{name}") are filled
// after the lookup in the language table, pair by pair in list order.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace shell {

using Placeholder = std::pair<std::string_view, std::string_view>;

// Each pair replaces every "{key}" of the text it is given; a later pair sees
// the values inserted by earlier ones, an earlier pair never sees later values.
std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs);
std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs);

// The three forms of a counted message, by the current language's plural rule.
struct PluralForms {
  std::string_view one;
  std::string_view few;
  std::string_view other;
};

// Picks the form for n by the rule of `language` (the index order of
// shell/language.h) and fills "{n}" with n in decimal.
std::string plural_text(const PluralForms& forms, std::uint32_t n, int language);
// The same for the current language.
std::string plural_text(const PluralForms& forms, std::uint32_t n);

}  // namespace shell
