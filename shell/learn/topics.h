#pragma once
// The application's thirteen learn topics, built afresh in the current
// language on every call.

#include <vector>

#include "shell/learn/topic.h"

namespace shell::learn {

std::vector<LearnTopic> learn_topics();
// The same in the given language (0 to 6).
std::vector<LearnTopic> learn_topics(int language);
// How many there are, without building them.
std::size_t learn_topic_count();

}  // namespace shell::learn
