/*
 * Keeps the one guide in progress for the whole program and tells observers when it changes.
 * Starting, clearing and recording a new skill all change the same shared state first and notify
 * afterwards, so a callback that asks for the active guide sees the new state. Skills reported
 * from elsewhere count only while a guide is active. Read topics are kept apart from this, in the
 * learned set that the caller's slot provides.
 */
#include "shell/learn/progress.h"

#include <optional>

#include "shell/log.h"

namespace shell::learn {
namespace {

// The observers sit beside the guide and not in it, so subscriptions outlast a change of guide.
struct GuideProgress {
  std::optional<Guide> guide;
  Observers observers;
};

// The state is built on the first call, so it is ready even if it is used while other globals are
// still being set up.
GuideProgress& progress() {
  static GuideProgress state;
  return state;
}

}  // namespace

bool record_topic_read(LearnedSlot& learned, std::string_view id) {
  LearnedSet& set = load_learned(learned);
  if (learned_insert(set, std::string(id))) return false;
  // A failed save only leaves a warning in the log; it does not change the result.
  if (auto saved = save_learned(set); !saved)
    log::warn("shell::learn", "learned guides: " + saved.error().message);
  return true;
}

// Replaces a guide that is already running, together with the skills it had collected.
void start_guide(Guide guide) {
  progress().guide = std::move(guide);
  progress().observers.notify();
}

// Observers are notified even if no guide was active.
void clear_guide() {
  progress().guide.reset();
  progress().observers.notify();
}

// The pointer leads into the shared state: clear_guide ends the object behind it and start_guide
// puts another guide there, so fetch it anew instead of keeping it.
const Guide* active_guide() { return progress().guide ? &*progress().guide : nullptr; }

Subscription observe_guide_progress(std::function<void()> callback) {
  return progress().observers.subscribe(std::move(callback));
}

std::optional<std::string> current_guide_id() {
  if (const Guide* guide = active_guide()) return guide->id;
  return std::nullopt;
}

// Does nothing unless the named guide is the active one, so a late report for an earlier guide
// cannot count towards the current one.
void record_skill(std::string_view guide_id, std::string_view skill_id) {
  auto& guide = progress().guide;
  if (!guide || guide->id != guide_id) return;
  // The insertion reports whether the skill was new. A repeated skill stops here, so observers
  // hear of each skill once per guide run.
  if (!guide->done.insert(std::string(skill_id)).second) return;
  progress().observers.notify();
}

void record_skill_for_active_guide(std::string_view skill_id) {
  // The id is an own copy of the guide's string, so it stays valid during the call even if an
  // observer clears or replaces the guide.
  if (auto id = current_guide_id()) record_skill(*id, skill_id);
}

// One look can record two skills: "sepia" records "look" and then "bw", with a notification for
// each that is new. Any look outside the four listed ids records "look" alone.
void record_look_applied(std::string_view look_id) {
  record_skill_for_active_guide("look");
  if (look_id == "bw" || look_id == "sepia" || look_id == "selenium" || look_id == "black_white")
    record_skill_for_active_guide("bw");
}

}  // namespace shell::learn
