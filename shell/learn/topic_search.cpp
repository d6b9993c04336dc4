/*
 * Turns topics into searchable text, scores them against a query and orders the hits.
 */
#include "shell/learn/topic_search.h"

#include <algorithm>

#include "shell/learn/markup.h"
#include "shell/learn/search.h"

namespace shell::learn {

std::string topic_search_text(const LearnTopic& topic) {
  std::string text;
  // Saves regrowth for typical articles; longer text still fits.
  text.reserve(1024);
  text.append(topic.summary).append(" ").append(topic.keywords).append(" ");
  bool first = true;
  for (const std::string& entry : collect_entry_texts(topic.blocks)) {
    if (!first) text.push_back(' ');
    first = false;
    // Markup is reduced to plain text, so a query is compared with the words a reader sees.
    text.append(render_learn_markup(entry).text);
  }
  return text;
}

std::vector<TopicHit> matching_topics(std::span<const LearnTopic> grouped, std::string_view query) {
  std::vector<TopicHit> hits;
  for (std::size_t position = 0; position < grouped.size(); ++position) {
    const LearnTopic& topic = grouped[position];
    // Tests whether a score came back, not its value, so a score of 0 would still count as a hit.
    // The position is taken before sorting and keeps pointing into grouped afterwards.
    if (auto score = search_match(query, topic.title, topic_search_text(topic)))
      hits.push_back({position, *score, clone_learn_topic(topic)});
  }
  return hits;
}

void sort_topic_hits(std::vector<TopicHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const TopicHit& a, const TopicHit& b) { return a.score > b.score; });
}

bool is_search_query(std::string_view query) { return !trim_white_space(query).empty(); }

}  // namespace shell::learn
