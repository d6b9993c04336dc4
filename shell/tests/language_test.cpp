/*
 * Checks how language codes become display names and how the desktop's locale settings pick one of
 * seven languages, numbered 0 to 6. The current index is shared by the whole process, so tests
 * that change it hold a guard that puts it back.
 */
#include "shell/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tests/support.h"

namespace {

// Takes the index when constructed and restores it on scope exit, also when an assertion ends the
// test early.
struct LanguageIndexGuard {
  int saved = shell::language_index();
  ~LanguageIndexGuard() { shell::set_language_index(saved); }
};

TEST(LanguageLabel, NamesTheCodesLanguageInTheCurrentLanguage) {
  LanguageIndexGuard guard;
  struct Case {
    int language;
    const char* code;
    const char* name;
  };
  const Case cases[] = {
      {0, "hu", "Hungarian"}, {0, "ro", "Romanian"}, {0, "de", "German"},  {0, "fr", "French"},
      {0, "es", "Spanish"},   {0, "en", "English"},  {1, "hu", "Ungarisch"}, {1, "en", "Englisch"},
      {4, "hu", "Magyar"},    {6, "ro", "Română"},   {5, "es", "Španielčina"},
  };
  for (const Case& c : cases) {
    shell::set_language_index(c.language);
    EXPECT_EQ(shell::language_label(c.code), c.name) << c.language << " " << c.code;
  }
}

TEST(LanguageLabel, EveryOtherCodeNamesEnglish) {
  LanguageIndexGuard guard;
  shell::set_language_index(0);
  // Only exact lower-case codes count: a prefix, a longer word and upper case all fall back.
  for (const char* code : {"sk", "en", "", "h", "hun", "HU", "zz"})
    EXPECT_EQ(shell::language_label(code), "English") << '"' << code << '"';
  // The fallback is itself translated, so an unmatched code reads "Anglais" in French.
  shell::set_language_index(2);
  EXPECT_EQ(shell::language_label("sk"), "Anglais");
}

TEST(LanguageIndex, IgnoresValuesOutsideTheSevenLanguages) {
  LanguageIndexGuard guard;
  shell::set_language_index(3);
  shell::set_language_index(7);
  shell::set_language_index(-1);
  EXPECT_EQ(shell::language_index(), 3);
}

// Case is ignored, and the part after "_", "-", "." or "@" plays no role. Unsupported entries are
// passed over: "pt_BR" then "sk" gives 5. Index 0 is both English and the answer when nothing
// matches.
TEST(SystemLanguage, FirstSupportedEntryOfTheDesktop) {
  struct Case {
    std::vector<std::string_view> entries;
    int language;
  } cases[] = {
      {{}, 0},
      {{"hu_HU.UTF-8"}, 4},
      {{"pt_BR", "sk"}, 5},
      {{"C", "POSIX", "ro_RO@euro"}, 6},
      {{"DE-at"}, 1},
      {{"fr.UTF-8"}, 2},
      {{"es@valencia"}, 3},
      {{"", "english", "en_GB"}, 0},
      {{"zh_CN", "ja"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::system_language_from(c.entries), c.language);
}

TEST(SystemLanguage, LanguageListThenTheLocaleVariables) {
  shell::testing::EnvironmentGuard saved{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  ::setenv("LANGUAGE", "pt:sk_SK:de", 1);
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  // LANGUAGE is a colon-separated list and comes before LC_ALL: "pt" is skipped and "sk_SK" gives
  // 5.
  EXPECT_EQ(shell::system_language(), 5);
  ::unsetenv("LANGUAGE");
  EXPECT_EQ(shell::system_language(), 2);
  ::unsetenv("LC_ALL");
  ::setenv("LC_MESSAGES", "C.UTF-8", 1);
  ::setenv("LANG", "hu_HU.UTF-8", 1);
  // "C.UTF-8" names no language, so the search goes on to LANG.
  EXPECT_EQ(shell::system_language(), 4);
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(shell::system_language(), 0);
}

}  // namespace
