#include "shell/language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
  for (const char* code : {"sk", "en", "", "h", "hun", "HU", "zz"})
    EXPECT_EQ(shell::language_label(code), "English") << '"' << code << '"';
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

}  // namespace
