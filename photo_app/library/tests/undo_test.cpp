/*
 * Checks how steps enter the undo list and when a quick repeat is folded into the newest step. The
 * helpers build edits that differ in the crop angle alone, so one number tells which step a test
 * is looking at. Times are passed in, so no test has to wait.
 */
#include "photo_app/library/undo.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

using namespace std::chrono_literals;

// The change goes from the default settings to the given angle. Without a key the step has no
// merge key, and nothing can merge into it.
UndoStep edit(std::int64_t id, float angle, MonotonicTime at, const char* key = nullptr) {
  PhotoChange change;
  change.id = id;
  change.before.settings = settings::default_settings();
  change.after.settings = settings::default_settings();
  change.after.settings.crop.angle = angle;
  UndoStep step;
  step.kind = UndoStep::Edits{{std::move(change)}};
  step.label = "Straighten";
  if (key) step.merge_key = key;
  step.time = at;
  return step;
}

PhotoMeta with_angle(float angle) {
  PhotoMeta m;
  m.settings = settings::default_settings();
  m.settings.crop.angle = angle;
  return m;
}

// Needs a list that is not empty and whose last step holds edits; std::get throws for a removal.
float top_after_angle(const std::vector<UndoStep>& undo) {
  return std::get<UndoStep::Edits>(undo.back().kind).changes.front().after.settings.crop.angle;
}

TEST(Undo, PushTrimsToTwoHundredAndEmptiesRedo) {
  std::vector<UndoStep> undo, redo;
  auto t = std::chrono::steady_clock::now();
  redo.push_back(edit(1, 0, t));
  // The angles run from 0 to 200. One push too many drops the oldest, so the front is the step
  // with angle 1.
  for (int i = 0; i < 201; ++i) push_edit_step(undo, redo, edit(1, static_cast<float>(i), t));
  EXPECT_EQ(undo.size(), UNDO_LIMIT);
  EXPECT_TRUE(redo.empty());
  EXPECT_EQ(std::get<UndoStep::Edits>(undo.front().kind).changes.front().after.settings.crop.angle, 1.0f)
      << "the first step is gone";

  for (int i = 0; i < 5; ++i) {
    UndoStep removal;
    removal.kind = UndoStep::Removal{{1, 2}};
    removal.pending = true;
    // Pushing a removal clears its pending mark and does not trim, so the list grows to 200 + 5 =
    // 205.
    push_removal_step(undo, redo, std::move(removal));
  }
  EXPECT_EQ(undo.size(), 205u);
  EXPECT_FALSE(undo.back().pending);
  push_edit_step(undo, redo, edit(1, 0, t));
  // An edit makes it 206 and takes one off the front. It does not cut back to the limit.
  EXPECT_EQ(undo.size(), 205u) << "one push, one trim";
}

TEST(Undo, QuickRepeatsOfOneChangeMerge) {
  auto t = std::chrono::steady_clock::now();
  // The window excludes its end: one nanosecond under 0.6 s merges, exactly 0.6 s does not. Photo
  // and key must match as well.
  struct Case {
    const char* what;
    std::chrono::nanoseconds after;
    std::int64_t photo;
    const char* key;
    bool merged;
  } cases[] = {
      {"0.3 s later", 300ms, 1, "straighten", true},
      {"just inside", 599'999'999ns, 1, "straighten", true},
      {"0.6 s later", 600ms, 1, "straighten", false},
      {"0.7 s later", 700ms, 1, "straighten", false},
      {"another photo", 100ms, 2, "straighten", false},
      {"another key", 100ms, 1, "crop-aspect", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UndoStep> undo, redo;
    push_edit_step(undo, redo, edit(1, 1.0f, t, "straighten"));
    // Added after the push, which would have emptied it, so an empty redo list below is the work
    // of the merge.
    redo.push_back(edit(1, 0, t));
    bool merged = merge_into_top(undo, redo, c.key, c.photo, with_angle(2.0f), t + c.after);
    EXPECT_EQ(merged, c.merged);
    EXPECT_EQ(undo.size(), 1u);
    if (merged) {
      EXPECT_EQ(top_after_angle(undo), 2.0f);
      EXPECT_EQ(std::get<UndoStep::Edits>(undo.back().kind).changes.front().before.settings.crop.angle, 0.0f)
          << "undo goes back to before the first change";
      // The step takes the time of the newest change, so the next repeat is measured from there
      // and a long drag can remain one step.
      EXPECT_EQ(undo.back().time, t + c.after);
      EXPECT_TRUE(redo.empty());
    } else {
      // A refused merge leaves the top step as it was.
      EXPECT_EQ(top_after_angle(undo), 1.0f);
    }
  }
  std::vector<UndoStep> undo, redo;
  EXPECT_FALSE(merge_into_top(undo, redo, "straighten", 1, with_angle(1), t)) << "nothing to merge into";
  push_edit_step(undo, redo, edit(1, 1.0f, t));
  EXPECT_FALSE(merge_into_top(undo, redo, "straighten", 1, with_angle(1), t)) << "a step without a key";
}

}  // namespace
}  // namespace photo_app::library
