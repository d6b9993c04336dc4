/*
 * Checks the sheets' text tables in every language and the choice of plural forms. The first test
 * walks all ids and looks for empty texts and lost placeholders, which the compiler does not
 * notice; the second compares finished sentences for numbers at the edges of the plural rules.
 */
#include "photo_app/editor/sheets/texts.h"

#include <gtest/gtest.h>

#include "shell/language.h"

namespace photo_app::editor::sheets {
namespace {

TEST(SheetTexts, EveryTextInEveryLanguage) {
  for (int language = 0; language < shell::kLanguageCount; ++language) {
    // PdfFileName is the last id. A row with too few translations compiles and shows up here as an
    // empty text.
    for (int id = 0; id <= int(SheetText::PdfFileName); ++id)
      EXPECT_FALSE(sheet_text(SheetText(id), language).empty()) << id << " in " << language;
    for (int id = 0; id <= int(SheetPlural::CouldNotRead); ++id) {
      const shell::PluralForms forms = sheet_plural(SheetPlural(id), language);
      // The middle form is left out of the check, as it is empty in languages that do not use it.
      EXPECT_NE(forms.one.find("{n}"), std::string_view::npos) << id << " in " << language;
      EXPECT_NE(forms.other.find("{n}"), std::string_view::npos) << id << " in " << language;
    }
  }
  // Placeholders survive translation.
  for (int language = 0; language < shell::kLanguageCount; ++language) {
    EXPECT_NE(sheet_text(SheetText::PrintCutDown, language).find("{selected}"), std::string_view::npos);
    EXPECT_NE(sheet_text(SheetText::ExportedSome, language).find("{total}"), std::string_view::npos);
    EXPECT_NE(sheet_text(SheetText::LibraryNotOpened, language).find("{error}"), std::string_view::npos);
  }
}

TEST(SheetTexts, PluralRules) {
  EXPECT_EQ(sheet_count(SheetPlural::Imported, 1, 0), "1 photo imported.");
  EXPECT_EQ(sheet_count(SheetPlural::Imported, 0, 0), "0 photos imported.");
  EXPECT_EQ(sheet_count(SheetPlural::Imported, 1, 2), "1 photo importée.");
  EXPECT_EQ(sheet_count(SheetPlural::Imported, 0, 2), "0 photo importée.") << "French: below 2 is singular";
  EXPECT_EQ(sheet_count(SheetPlural::RawSkipped, 3, 5), "3 súbory RAW boli preskočené.");
  EXPECT_EQ(sheet_count(SheetPlural::RawSkipped, 5, 5), "5 súborov RAW bolo preskočených.");
  // Romanian puts "de" before the noun at 25 but not at 5, so both forms are tried.
  EXPECT_EQ(sheet_count(SheetPlural::Imported, 25, 6), "25 de fotografii importate.");
  EXPECT_EQ(sheet_count(SheetPlural::Imported, 5, 6), "5 fotografii importate.");
  // Above 32 bits the count stays at the largest value instead of wrapping to 1705032704.
  EXPECT_EQ(sheet_count(SheetPlural::CouldNotRead, 6000000000ull, 0), "4294967295 could not be read.");
}

}  // namespace
}  // namespace photo_app::editor::sheets
