#pragma once
// The index of the current language, process-wide: 0 English, 1 German,
// 2 French, 3 Spanish, 4 Hungarian, 5 Slovak, 6 Romanian. Set at start-up and
// when the user picks another language; read by every text lookup.

#include <span>
#include <string_view>

namespace shell {

inline constexpr int kLanguageCount = 7;

int language_index();
// Values outside 0..6 are ignored.
void set_language_index(int index);

// The desktop's interface language: the first entry of the LANGUAGE list
// (colon separated), then LC_ALL, LC_MESSAGES and LANG, whose text up to the
// first "-", "_", "." or "@", with ASCII letters lowered, is one of the seven
// codes; English (0) when none is.
int system_language();
// The same over the given entries in order.
int system_language_from(std::span<const std::string_view> entries);

// The name of the language with this two-letter code, in the current
// language: "hu", "ro", "de", "fr" and "es" name their languages; every other
// code, and a text that is not two bytes long, names English.
std::string_view language_label(std::string_view code);

}  // namespace shell
