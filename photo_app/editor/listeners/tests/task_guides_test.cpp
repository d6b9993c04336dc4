// The start screen's task guides: kinds, steps and their texts.

#include <gtest/gtest.h>

#include "photo_app/editor/listeners/task_guides.h"
#include "shell/language.h"

namespace photo_app::editor::listeners {
namespace {

// A kind without a guide of its own falls back to 0, so a stray number still opens the import
// guide. 7 is the first value past the end, as the valid kinds run from 0 to 6.
TEST(TaskGuides, KindsOutsideTheSixCountAsImport) {
  for (const int kind : {-1, 0, 7, 1000}) {
    EXPECT_EQ(task_kind(kind), 0) << kind;
    EXPECT_EQ(task_id(kind), "import") << kind;
  }
  // The position in this list is the kind's number, so task_id(5) must give "instagram".
  const std::string_view ids[] = {"import", "pop", "dark", "straighten", "black-white", "instagram", "best"};
  for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(task_id(kind), ids[kind]);
}

TEST(TaskGuides, EachGuideListsItsStepsAsLearnSkills) {
  struct Case {
    int kind;
    std::vector<std::string_view> steps;
  };
  const Case cases[] = {
      {0, {"import", "rate", "keywords", "album"}},
      {1, {"open", "auto", "look", "compare", "export"}},
      {3, {"open", "straighten", "crop", "export"}},
      {5, {"open", "crop", "export"}},
      {6, {"rate", "pick", "compare", "album"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> ids;
    for (const GuideStep& step : guide_steps(c.kind)) ids.push_back(step.id);
    // The vectors must match in length and order, so a moved step fails as well as a missing one.
    EXPECT_EQ(ids, c.steps) << c.kind;
  }
}

TEST(TaskGuides, AGuideCarriesItsTitleAndTheStepTextsOfTheLanguage) {
  // The language index is shared state that task_guide reads when it is called, so it has to be
  // set before each guide is built.
  shell::set_language_index(0);
  const shell::learn::Guide english = task_guide(5);
  shell::set_language_index(1);
  const shell::learn::Guide german = task_guide(5);
  // Back to English before the checks, so that tests run later in the same process don't start in
  // German.
  shell::set_language_index(0);
  EXPECT_EQ(english.id, "instagram");
  EXPECT_FALSE(english.title.empty());
  // These two stop the test on a wrong count, because the loop below uses one index for both
  // lists.
  ASSERT_EQ(english.skills.size(), 3u);
  ASSERT_EQ(german.skills.size(), 3u);
  for (std::size_t i = 0; i < english.skills.size(); ++i) {
    EXPECT_FALSE(english.skills[i].second.empty());
    // This works only while each step of guide 5 is worded differently in English and German.
    EXPECT_NE(english.skills[i].second, german.skills[i].second);
  }
}

}  // namespace
}  // namespace photo_app::editor::listeners
