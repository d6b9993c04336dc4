#pragma once
// The learn list's search: every topic scored by search_match against its
// title and its searchable text (summary, keywords and the plain text of its
// article), and the hits ordered for display.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/learn/topic.h"

namespace shell::learn {

struct TopicHit {
  std::size_t position;  // in the section-grouped list
  std::uint32_t score;
  LearnTopic topic;
};

// The summary, a space, the keywords, a space and the block texts rendered
// to plain text and joined by single spaces.
std::string topic_search_text(const LearnTopic& topic);

// The hit of every matching topic, in list order.
std::vector<TopicHit> matching_topics(std::span<const LearnTopic> grouped, std::string_view query);
// Higher scores first; equal scores keep their list order.
void sort_topic_hits(std::vector<TopicHit>& hits);

// Whether the list searches at all: the query with white space trimmed from
// both ends is not empty.
bool is_search_query(std::string_view query);

}  // namespace shell::learn
