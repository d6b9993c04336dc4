/*
 * Completes localised texts and picks the right form for counted messages. plural_text gets the
 * form from plural_of, writes the number in decimal and passes both to fill_placeholders; the
 * overloads without a span or a language only supply that argument and forward.
 */
#include "shell/placeholders.h"

#include "shell/language.h"

namespace shell {

std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs) {
  std::string working(text);
  std::string pattern;
  for (const auto& [key, value] : pairs) {
    pattern.assign("{").append(key).append("}");
    std::string next;
    next.reserve(working.size());
    std::size_t from = 0;
    // Each pass searches the old text and builds a new one, resuming behind the match. A value
    // that itself contains "{key}" is therefore not expanded again by its own pair, and the loop
    // ends.
    for (std::size_t at = working.find(pattern); at != std::string::npos; at = working.find(pattern, from)) {
      next.append(working, from, at - from).append(value);
      from = at + pattern.size();
    }
    next.append(working, from, std::string::npos);
    working = std::move(next);
  }
  return working;
}

std::string fill_placeholders(std::string_view text, std::initializer_list<Placeholder> pairs) {
  return fill_placeholders(text, std::span<const Placeholder>(pairs.begin(), pairs.size()));
}

namespace {
enum class Plural { One, Few, Other };

Plural plural_of(std::uint32_t n, int language) {
  switch (language) {
    case 2:  // French: 0 and 1 are singular
      return n < 2 ? Plural::One : Plural::Other;
    case 5:  // Slovak
      if (n == 1) return Plural::One;
      return n >= 2 && n <= 4 ? Plural::Few : Plural::Other;
    case 6: {  // Romanian
      if (n == 1) return Plural::One;
      const std::uint32_t tail = n % 100;
      // Only the last two digits count: 119 has tail 19 and is Few, 120 has tail 20 and is Other.
      // 100 has tail 0 and is Other, so n == 0 needs its own test to be Few.
      return n == 0 || (tail >= 1 && tail <= 19) ? Plural::Few : Plural::Other;
    }
    default:
      return n == 1 ? Plural::One : Plural::Other;
  }
}
}  // namespace

std::string plural_text(const PluralForms& forms, std::uint32_t n, int language) {
  std::string_view form = forms.other;
  switch (plural_of(n, language)) {
    case Plural::One: form = forms.one; break;
    case Plural::Few: form = forms.few; break;
    case Plural::Other: break;
  }
  const std::string digits = std::to_string(n);
  return fill_placeholders(form, {{"n", digits}});
}

std::string plural_text(const PluralForms& forms, std::uint32_t n) {
  return plural_text(forms, n, shell::language_index());
}

}  // namespace shell
