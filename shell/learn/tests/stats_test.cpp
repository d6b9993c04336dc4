/*
 * Checks the small facts shown with a topic: its word count, the reading time made from it and the
 * number of steps. Topics with a known number of words are built by hand and compared with the
 * formatted texts. The wording depends on the current language, so tests that need a certain one
 * hold a guard for it.
 */
#include "shell/learn/stats.h"

#include <gtest/gtest.h>

#include "shell/language.h"
#include "shell/learn/texts.h"
#include "shell/learn/topics.h"

namespace shell::learn {
namespace {

// Switches the language for one scope. The destructor restores the earlier one even when a failed
// ASSERT leaves the test early.
class LanguageGuard {
 public:
  explicit LanguageGuard(int language) : saved_(language_index()) { set_language_index(language); }
  ~LanguageGuard() { set_language_index(saved_); }

 private:
  int saved_;
};

LearnTopic with_words(std::uint32_t words, std::vector<std::string> steps = {}) {
  LearnTopic topic;
  std::string text;
  // Even words end in a space, odd ones in a no-break space and a tab, so the count is right only
  // if both are white space and a run of it separates once.
  for (std::uint32_t i = 0; i < words; ++i) text += i % 2 ? "word\u00A0\t" : "wörd ";
  topic.blocks.push_back(LearnBlock::paragraph(text));
  if (!steps.empty()) topic.blocks.push_back(LearnBlock::steps(std::move(steps)));
  return topic;
}

TEST(TopicStats, ReadingTimeRoundsUpAndIsAtLeastOneMinute) {
  struct Case {
    std::uint32_t words, minutes;
  } cases[] = {{0, 1}, {1, 1}, {160, 1}, {161, 2}, {320, 2}, {321, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(topic_word_count(with_words(c.words)), c.words);
    EXPECT_EQ(reading_minutes(c.words), c.minutes) << c.words;
  }
  LearnTopic spaced;
  spaced.summary = "  two   words ";
  spaced.blocks = {LearnBlock::tip("[Auto] ({key:secondary-shift-u})"), LearnBlock::heading("")};
  // Two words in the summary, two in the tip and none in the empty heading make 4.
  EXPECT_EQ(topic_word_count(spaced), 4u) << "raw texts: the markup counts as written";
}

TEST(TopicStats, StepsOnlyWhenThereAreSome) {
  LanguageGuard english(0);
  EXPECT_EQ(topic_stats(with_words(3)), (std::vector<TopicStat>{{"icons/clock.svg", "1 min read"}}));
  EXPECT_EQ(topic_stats(with_words(3, {"a"}))[1], (TopicStat{"icons/list-ordered.svg", "1 step"}));
  EXPECT_EQ(topic_stats(with_words(3, {"a", "b", "c", "d", "e"}))[1].text, "5 steps");
  LearnTopic two_lists = with_words(1, {"a", "b"});
  two_lists.blocks.push_back(LearnBlock::steps({"c"}));
  // Steps are added up over all lists of the topic: 2 + 1.
  EXPECT_EQ(topic_stats(two_lists)[1].text, "3 steps");
  EXPECT_EQ(topic_stats(learn_topics(0)[0]), (std::vector<TopicStat>{{"icons/clock.svg", "1 min read"},
                                                                      {"icons/list-ordered.svg", "4 steps"}}));
}

// The numbers sit at the edges of each plural rule. In language 5 the form changes between 4 and
// 5. In language 6 "de" appears at 20, is gone at 101 and 119, and returns at 120, so the last two
// digits decide.
TEST(TopicStats, PluralFormsOfEveryLanguage) {
  struct Case {
    int language;
    std::uint32_t n;
    const char* steps;
  } cases[] = {
      {0, 1, "1 step"},     {0, 2, "2 steps"},     {0, 0, "0 steps"},    {1, 1, "1 Schritt"},
      {1, 4, "4 Schritte"}, {2, 0, "0 étape"},     {2, 1, "1 étape"},    {2, 2, "2 étapes"},
      {3, 3, "3 pasos"},    {4, 1, "1 lépés"},     {4, 7, "7 lépés"},    {5, 1, "1 krok"},
      {5, 2, "2 kroky"},    {5, 4, "4 kroky"},     {5, 5, "5 krokov"},   {6, 1, "1 pas"},
      {6, 0, "0 pași"},     {6, 19, "19 pași"},    {6, 20, "20 de pași"}, {6, 101, "101 pași"},
      {6, 119, "119 pași"}, {6, 120, "120 de pași"},
  };
  for (const Case& c : cases) {
    LanguageGuard language(c.language);
    EXPECT_EQ(learn_count(LearnCount::Steps, c.n), c.steps) << c.language << " " << c.n;
  }
  LanguageGuard german(1);
  EXPECT_EQ(learn_count(LearnCount::MinRead, 2), "2 Min. Lesezeit");
}

TEST(LearnTexts, EveryLanguageHasEveryText) {
  // The inner loop ends at GoodToKnow, so a text added after it in the enum would not be tried.
  for (int language = 0; language < 7; ++language)
    for (int id = 0; id <= static_cast<int>(LearnText::GoodToKnow); ++id)
      EXPECT_FALSE(learn_text(static_cast<LearnText>(id), language).empty()) << language << " " << id;
  EXPECT_EQ(learn_text(LearnText::DoneOfAllRead, 0), "{done} of {all} read");
  // Language 9 is outside the seven and falls back to English.
  EXPECT_EQ(learn_text(LearnText::ShowMe, 9), "Show me");
}

}  // namespace
}  // namespace shell::learn
