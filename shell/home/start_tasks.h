#pragma once
// The start screen's search over the application's start tasks: short guided
// tasks (import photos, fix a dark photo) with a localised title and
// description and fixed English search words. The filter hands out the
// matching tasks one by one, in task order, with their scores; the start
// screen ranks and shows them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace shell::home {

struct StartTask {
  std::string id;           // e.g. "import"
  std::string title;        // localised heading
  std::string description;  // localised, one sentence
  std::string keywords;     // space-separated search words, the same in every language
  // Runs the task in the window it was started from.
  std::shared_ptr<const std::function<void(QWidget& window)>> action;
  std::uint16_t icon = 0;
};

struct TaskHit {
  std::string title;
  std::string description;
  std::size_t index = 0;  // position in the task list, counting every task
  std::uint32_t score = 0;
};

// Borrows the tasks and the query for as long as it lives.
class StartTaskFilter {
 public:
  StartTaskFilter(std::span<const StartTask> tasks, std::string_view query) : tasks_(tasks), query_(query) {}

  // The next matching task, or none once the list is used up (and on every
  // later call). The search text of a task is its description, a space and
  // its keywords; the title is matched as the title.
  std::optional<TaskHit> next();

 private:
  std::span<const StartTask> tasks_;
  std::string_view query_;
  std::size_t index_ = 0;
};

// Advances the filter; the start screen pulls hits until none comes.
inline std::optional<TaskHit> filter_start_tasks(StartTaskFilter& filter) { return filter.next(); }

}  // namespace shell::home
