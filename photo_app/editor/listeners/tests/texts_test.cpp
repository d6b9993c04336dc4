/*
 * Walks the whole text table, text by text and language by language, and fails on an empty string,
 * which is what a row with too few translations leaves behind.
 */
#include <gtest/gtest.h>

#include "photo_app/editor/listeners/texts.h"
#include "shell/language.h"

namespace photo_app::editor::listeners {
namespace {

TEST(ListenerTexts, EveryTextIsWrittenInEveryLanguage) {
  // Count is the upper bound, so a newly added text is covered without a change here.
  for (int id = 0; id < static_cast<int>(ListenerText::Count); ++id)
    for (int language = 0; language < shell::kLanguageCount; ++language)
      EXPECT_FALSE(listener_text(static_cast<ListenerText>(id), language).empty())
          << "text " << id << ", language " << language;
}

}  // namespace
}  // namespace photo_app::editor::listeners
