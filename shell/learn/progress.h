#pragma once
// Learn progress: the topics the user has opened (kept in learned.json), and
// the skills practised while a guide is active, which commands all over the
// application record.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/learned.h"
#include "shell/observers.h"

namespace shell::learn {

// The learned-set half of opening a topic: the id joins the set, loaded
// first when needed, and learned.json is saved when the id is new. A failed
// save is logged under shell::learn as "learned guides: " and the error; the
// set keeps the id, so the next new topic saves again. True when it was new.
bool record_topic_read(LearnedSlot& learned, std::string_view id);

// A short checklist of skills for a task the user chose.
struct Guide {
  std::string id;
  std::string title;
  std::vector<std::pair<std::string, std::string>> skills;  // skill id, label; in checklist order
  std::set<std::string> done;                                // in memory only
};

// The application's guide progress, one at a time; UI thread only.
void start_guide(Guide guide);
void clear_guide();
// The active guide, or null.
const Guide* active_guide();
// Runs after every change of the guide progress (the windows redraw).
[[nodiscard]] Subscription observe_guide_progress(std::function<void()> callback);

// The active guide's id, or none.
std::optional<std::string> current_guide_id();
// Records the skill in the active guide when it is the guide named and the
// skill is not recorded yet; otherwise nothing happens.
void record_skill(std::string_view guide_id, std::string_view skill_id);
// Both calls at once, for the commands that record skills.
void record_skill_for_active_guide(std::string_view skill_id);

// Applying a look records "look", and "bw" too for the black-and-white looks.
void record_look_applied(std::string_view look_id);

}  // namespace shell::learn
