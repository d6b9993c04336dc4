// The look previews on a generated photo: one batch of every built-in look
// in the background, at most one per shown photo at a time, a stale base
// rendered again once the batch is in, the base before a tried look kept,
// and a batch of a photo no longer shown dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/panels/apply_look.h"
#include "photo_app/editor/panels/look_previews.h"
#include "photo_app/editor/panels/tests/pictures.h"
#include "photo_app/editor/panels/tests/panel_fixture.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/settings/looks.h"

namespace photo_app::editor::panels {
namespace {

using namespace std::chrono_literals;
using testing::PanelTest;

// Works on a photo whose source is a generated 320 × 200 horizon, so the previews are rendered
// from real pixels.
class LookPreviewsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Background work must not run inside the call that starts it, or no test could act while a
    // batch is still in flight.
    panel_host->background_inline = false;
    load_source(testing::horizon(320, 200, 0.0f));
    // Read last, so work started while the base fixture set the photo up is not counted by
    // batches().
    runs_before = panel_host->background_runs;
  }
  // Background work started since the photo was shown.
  int batches() const { return panel_host->background_runs - runs_before; }
  int runs_before = 0;
  // Until the shown photo's batch is in (or gone).
  bool wait_for_batch() {
    // Queued events are run before each check, so a result that arrives through the queue is seen.
    // After 2000 rounds of 2 ms, at least four seconds, it gives up.
    for (int i = 0; i < 2000; ++i) {
      editor::testing::run_queued_events();
      if (!editor->shown || !editor->shown->look_previews_loading) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
};

TEST_F(LookPreviewsTest, OneBatchOfEveryLookThatDiffersFromLookToLook) {
  refresh_look_previews(*editor);
  // No events run between the two calls, so the second one meets the first batch still loading and
  // must not start another.
  refresh_look_previews(*editor);
  EXPECT_EQ(batches(), 1) << "one batch in flight per shown photo";
  ASSERT_TRUE(wait_for_batch());
  const auto& pictures = shown().look_previews;
  ASSERT_EQ(pictures.size(), settings::builtin_looks().size());
  for (const auto& [id, picture] : pictures) {
    ASSERT_TRUE(picture) << id;
    // The source's long edge is 320, so the previews have to be scaled down to at most half of it.
    EXPECT_LE(std::max(picture->width, picture->height), 160u) << id;
  }
  const auto& bw = pictures.at("black_white")->pixels;
  // Pixels are four bytes each, colour first and opacity last. Equal colour bytes make a pixel
  // grey.
  for (std::size_t i = 0; i + 3 < bw.size(); i += 4) {
    ASSERT_EQ(bw[i], bw[i + 1]);
    ASSERT_EQ(bw[i + 1], bw[i + 2]);
    ASSERT_EQ(bw[i + 3], 255) << "opaque";
  }
  EXPECT_NE(pictures.at("vivid")->pixels, pictures.at("faded_film")->pixels);

  refresh_look_previews(*editor);
  EXPECT_EQ(batches(), 1) << "the stored pictures still fit the base";
}

TEST_F(LookPreviewsTest, AChangeDuringABatchRendersAgainOnceItIsIn) {
  refresh_look_previews(*editor);
  // The batch already in flight was started from the settings before this edit, so its pictures
  // are out of date when they arrive.
  commands::edit_shown(*editor, "Brightness", "exposure",
                       [](std::int64_t, library::PhotoMeta& meta) { meta.settings.exposure = 1.0f; });
  refresh_look_previews(*editor);
  EXPECT_EQ(batches(), 1);
  ASSERT_TRUE(wait_for_batch());
  EXPECT_FALSE(shown().look_previews.empty()) << "the older pictures are shown meanwhile";
  // Only now is no batch loading while the key no longer fits the settings, so this call starts
  // the second one.
  refresh_look_previews(*editor);
  EXPECT_EQ(batches(), 2) << "the newer settings render again";
  ASSERT_TRUE(wait_for_batch());
  EXPECT_EQ(shown().look_previews_key, (std::pair{shown().photo_id, look_settings_hash(shown().settings)}));
}

TEST_F(LookPreviewsTest, TryingALookKeepsTheBaseSoNothingRendersAgain) {
  refresh_look_previews(*editor);
  ASSERT_TRUE(wait_for_batch());
  apply_look_to_photo(*editor, settings::builtin_looks()[1]);
  ASSERT_TRUE(editor->applied_look);
  refresh_look_previews(*editor);
  EXPECT_EQ(batches(), 1);
  // The base is the settings from before the look, not those now shown, so the key still fits and
  // the count stays at one.
  EXPECT_EQ(look_settings_hash(look_preview_base(*editor)), look_settings_hash(editor->applied_look->before));
}

TEST_F(LookPreviewsTest, ABatchOfAPhotoNoLongerShownIsDropped) {
  refresh_look_previews(*editor);
  select({ids[1]});
  show_current_for_edit(*editor);
  ASSERT_TRUE(editor->shown);
  ASSERT_EQ(editor->shown->photo_id, ids[1]);
  // The earlier photo's batch ends while the other one is shown.
  for (int i = 0; i < 200; ++i) {
    // wait_for_batch() would return at once here, as the new photo has nothing loading. A fixed
    // wait of at least 400 ms gives the late result time to arrive.
    editor::testing::run_queued_events();
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(shown().look_previews.empty());
  EXPECT_FALSE(shown().look_previews_loading);
}

TEST_F(LookPreviewsTest, ABatchThatEndsWithoutPicturesLetsTheNextOneStart) {
  panel_host->background_dropped = true;
  refresh_look_previews(*editor);
  ASSERT_TRUE(wait_for_batch()) << "the loading mark ends with the work";
  EXPECT_TRUE(shown().look_previews.empty());
  panel_host->background_dropped = false;
  refresh_look_previews(*editor);
  // The dropped run is counted too: one without pictures, then this one.
  EXPECT_EQ(batches(), 2) << "the previews of this photo still refresh";
  ASSERT_TRUE(wait_for_batch());
  EXPECT_EQ(shown().look_previews.size(), settings::builtin_looks().size());
}

TEST(LookSettingsHash, FollowsTheSettingsText) {
  settings::Settings a = settings::default_settings(), b = a;
  EXPECT_EQ(look_settings_hash(a), look_settings_hash(b));
  b.exposure = 0.5f;
  EXPECT_NE(look_settings_hash(a), look_settings_hash(b));
}

}  // namespace
}  // namespace photo_app::editor::panels
