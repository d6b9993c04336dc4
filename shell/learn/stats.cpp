/*
 * Derives a topic's reading time and step count: topic_stats turns the word total into minutes and
 * adds the number of steps when there are some.
 */
#include "shell/learn/stats.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "shell/learn/texts.h"

namespace shell::learn {
namespace {

// Adds to the running total passed in. Each call starts outside a word, so the end of one text and
// the start of the next never merge; ill-formed bytes count as part of a word.
std::uint32_t count_words(std::string_view text, std::uint32_t words) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  bool in_word = false;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    const bool space = c >= 0 && u_isUWhiteSpace(c);
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

}  // namespace

std::uint32_t topic_word_count(const LearnTopic& topic) {
  std::uint32_t words = count_words(topic.summary, 0);
  for (const LearnBlock& block : topic.blocks)
    for (const std::string& text : block.texts) words = count_words(text, words);
  return words;
}

std::uint32_t reading_minutes(std::uint32_t words) {
  // Adding 159 before the division rounds up: 160 words give 1 minute and 161 give 2. Zero words
  // would give 0, hence the separate case.
  return words == 0 ? 1 : (words + kWordsPerMinute - 1) / kWordsPerMinute;
}

std::vector<TopicStat> topic_stats(const LearnTopic& topic) {
  std::vector<TopicStat> stats;
  stats.push_back({"icons/clock.svg", learn_count(LearnCount::MinRead, reading_minutes(topic_word_count(topic)))});
  std::uint32_t steps = 0;
  // Steps are summed over every Steps block, one for each text.
  for (const LearnBlock& block : topic.blocks)
    if (block.kind == LearnBlock::Kind::Steps) steps += static_cast<std::uint32_t>(block.texts.size());
  if (steps > 0) stats.push_back({"icons/list-ordered.svg", learn_count(LearnCount::Steps, steps)});
  return stats;
}

}  // namespace shell::learn
