#pragma once
// The index of the current language, process-wide: 0 English, 1 German,
// 2 French, 3 Spanish, 4 Hungarian, 5 Slovak, 6 Romanian. Set at start-up and
// when the user picks another language; read by every text lookup.

namespace shell {

inline constexpr int kLanguageCount = 7;

int language_index();
// Values outside 0..6 are ignored.
void set_language_index(int index);

}  // namespace shell
