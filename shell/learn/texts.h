#pragma once
// The learn panel's own texts in the seven languages of shell/language.h:
// the list, the article and the tip box. Placeholders are left for the caller.
// The start screen's texts belong to the same table.

#include <string_view>

#include "shell/placeholders.h"

namespace shell::learn {

enum class LearnText {
  SearchTheGuides,
  StartHere,
  DoneOfAllRead,  // "{done} of {all} read"
  NoGuideMatches,
  TryAnotherWord,
  Read,
  AllGuides,
  GuideOfAll,  // "Guide {n} of {all}"
  ShowMe,
  ShowMeCaption,
  Previous,
  Next,
  GoodToKnow,
};

enum class LearnCount {
  MinRead,  // "{n} min read"
  Steps,    // "{n} step" / "{n} steps"
};

// The text in the current language, or in the given one (0 to 6; any other
// index gives English).
std::string_view learn_text(LearnText id);
std::string_view learn_text(LearnText id, int language);
// The one, few and other forms of a counted text, for plural_text.
PluralForms learn_count_forms(LearnCount id, int language);
// The counted text for n in the current language, "{n}" filled.
std::string learn_count(LearnCount id, std::uint32_t n);

}  // namespace shell::learn
