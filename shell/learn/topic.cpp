/*
 * Copies topics, puts them into list order by section, and flattens article blocks into their
 * texts.
 */
#include "shell/learn/topic.h"

namespace shell::learn {

LearnTopic clone_learn_topic(const LearnTopic& topic) { return topic; }

std::vector<LearnTopic> group_topics_by_section(std::span<const LearnTopic> topics) {
  // Points at section values instead of copying them; they stay valid because topics is not
  // changed here. The empty section goes in first, so input sections B, none, A, B come out as
  // none, B, B, A.
  std::vector<const std::optional<std::string>*> groups;
  const std::optional<std::string> no_section;
  groups.push_back(&no_section);
  for (const LearnTopic& topic : topics) {
    bool known = false;
    for (const auto* group : groups) known = known || *group == topic.section;
    if (!known) groups.push_back(&topic.section);
  }
  std::vector<LearnTopic> ordered;
  ordered.reserve(topics.size());
  for (const auto* group : groups)
    for (const LearnTopic& topic : topics)
      if (topic.section == *group) ordered.push_back(clone_learn_topic(topic));
  return ordered;
}

std::vector<std::string> collect_entry_texts(std::span<const LearnBlock> blocks) {
  std::vector<std::string> texts;
  for (const LearnBlock& block : blocks) texts.insert(texts.end(), block.texts.begin(), block.texts.end());
  return texts;
}

}  // namespace shell::learn
