#pragma once
// A topic's meta line: its reading time and, when it has steps, their number.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/learn/topic.h"

namespace shell::learn {

struct TopicStat {
  std::string_view icon;  // an icon path of the icon set
  std::string text;
  friend bool operator==(const TopicStat&, const TopicStat&) = default;
};

inline constexpr std::uint32_t kWordsPerMinute = 160;

// The runs of non-white-space characters of the summary and every block text.
std::uint32_t topic_word_count(const LearnTopic& topic);
// ceil(words / 160), at least 1.
std::uint32_t reading_minutes(std::uint32_t words);
// "{n} min read" with the clock, then "{n} step(s)" with the list when the
// topic has steps; counted texts in the current language.
std::vector<TopicStat> topic_stats(const LearnTopic& topic);

}  // namespace shell::learn
