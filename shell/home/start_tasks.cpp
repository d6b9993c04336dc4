/*
 * Finds the start tasks that match a query, one per call, so the caller decides how many to fetch.
 */
#include "shell/home/start_tasks.h"

#include "shell/learn/search.h"

namespace shell::home {

std::optional<TaskHit> StartTaskFilter::next() {
  while (index_ < tasks_.size()) {
    // Advanced before matching, so the next call resumes after this task.
    const std::size_t index = index_++;
    const StartTask& task = tasks_[index];
    std::string text;
    text.reserve(task.description.size() + 1 + task.keywords.size());
    text.append(task.description).append(" ").append(task.keywords);
    if (auto score = learn::search_match(query_, task.title, text))
      return TaskHit{task.title, task.description, index, *score};
  }
  return std::nullopt;
}

}  // namespace shell::home
