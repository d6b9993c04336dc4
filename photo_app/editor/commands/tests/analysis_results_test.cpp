/*
 * Checks how answers of a background analysis, red eyes or a detected mask, reach the shown photo.
 * A search takes a ticket of photo id and serial at its start, and its answer hands the ticket
 * back; one that no longer fits is dropped. The first test runs a real search over a drawn picture
 * and waits for its edit in the event loop. Later ones mark a search as running by hand and pass a
 * made-up answer straight to the result function.
 */
#include "photo_app/editor/commands/analysis_results.h"

#include <cmath>

#include "photo_app/editor/commands/tests/command_fixture.h"
#include "photo_app/editor/edit.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/editor/view_state.h"

namespace photo_app::editor::commands {
namespace {

using namespace std::chrono_literals;
namespace lib = photo_app::library;
namespace detect = photo_app::masks::detect;

// Turns an 8-bit sRGB value into linear light with the standard piecewise curve: 220 gives about
// 0.716 and 30 about 0.013.
float linear(int srgb) {
  const double c = srgb / 255.0;
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

// A skin-coloured preview with two red pupils a flash left.
std::shared_ptr<const imaging::FloatImage> flash_portrait() {
  auto image = std::make_shared<imaging::FloatImage>(400, 300);
  for (std::uint32_t y = 0; y < 300; ++y)
    for (std::uint32_t x = 0; x < 400; ++x) {
      // Adding 0.5 measures from the pixel's centre and makes the unsigned x a double before the
      // subtraction, so pixels left of a pupil give a negative distance instead of wrapping round.
      const bool pupil = std::hypot(x + 0.5 - 150, y + 0.5 - 120) <= 5 || std::hypot(x + 0.5 - 210, y + 0.5 - 122) <= 5;
      float* p = image->row(y) + 3 * x;
      p[0] = linear(pupil ? 220 : 150);
      p[1] = linear(pupil ? 30 : 120);
      p[2] = linear(pupil ? 30 : 100);
    }
  return image;
}

class AnalysisTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ids = open_photos(2);
    show_in_edit(ids[0]);
  }
  settings::Settings stored(std::int64_t id) { return meta(id).settings; }
  // An analysis running for the shown photo, as a start marks it.
  detect::DetectionTicket running() {
    // Needs a shown photo. The counter belongs to the editor, not to the shown photo, so it goes
    // on counting when another photo is shown and no two tickets share a serial.
    editor->shown->detecting = true;
    editor->shown->detection_serial = ++editor->detection_serials;
    return {editor->shown->photo_id, editor->shown->detection_serial};
  }
  // One byte for each mask pixel, so n must be width times height: a 4 by 2 mask takes
  // coverage(8).
  std::vector<std::uint8_t> coverage(std::size_t n) { return std::vector<std::uint8_t>(n, 255); }
  std::vector<std::int64_t> ids;
};

TEST_F(AnalysisTest, TheSearchFindsThePupilsAndFixesThemAsOneStep) {
  editor->shown->preview = PreviewImage{flash_portrait(), 400, 300};
  commands->background_inline = false;  // the search runs on the thread pool, away from this thread
  find_red_eyes(*editor);
  EXPECT_TRUE(editor->shown->detecting);
  EXPECT_EQ(status(), "Looking at the photo");
  find_red_eyes(*editor);
  EXPECT_EQ(commands->statuses.size(), 1u) << "a second click while it runs does nothing";

  // The search ends on another thread, so events must run here until its edit has landed. The undo
  // step is the sign to wait for, as the settings read below are written with it.
  ASSERT_TRUE(editor::testing::run_events_until([&] { return !lib().undo.empty(); }));
  EXPECT_FALSE(editor->shown->detecting);
  const auto spots = stored(ids[0]).spots;
  ASSERT_EQ(spots.size(), 2u);
  for (const settings::Spot& spot : spots) {
    EXPECT_EQ(spot.mode, settings::SpotMode::RedEye);
    EXPECT_EQ(spot.feather, 50);
    EXPECT_EQ(spot.opacity, 100);
    EXPECT_EQ(spot.source_x, spot.x);
  }
  // Spot positions are fractions of the picture: the left pupil at 150 of 400 pixels is stored
  // near 0.375. It also has to be the first spot in the list.
  EXPECT_NEAR(spots[0].x * 400, 150, 1.5);
  EXPECT_EQ(top().label, "Red eyes fixed");
  EXPECT_EQ(top().merge_key, "red-eyes");
  EXPECT_EQ(status(), "Red eyes fixed: 2");
}

TEST_F(AnalysisTest, TheSearchWaitsForThePreview) {
  // No preview has been set, so the call returns before it marks the photo or writes a status.
  find_red_eyes(*editor);
  EXPECT_FALSE(editor->shown->detecting);
  EXPECT_TRUE(commands->statuses.empty());
}

TEST_F(AnalysisTest, ALateAnswerLeavesTheShownPhotoAndItsAnalysisAlone) {
  const detect::DetectionTicket first = running();
  show_in_edit(ids[1]);  // the user moved to another photo meanwhile
  ASSERT_EQ(editor->shown->photo_id, ids[1]);
  const detect::DetectionTicket second = running();
  // The first ticket differs from the shown state in both photo id and serial. A dropped answer
  // must not clear the flag, which by now belongs to the second search.
  red_eye_result(*editor, {first, {{0.5f, 0.5f, 0.01f}}});
  EXPECT_TRUE(editor->shown->detecting) << "the second photo's search still runs";
  EXPECT_TRUE(stored(ids[1]).spots.empty());
  EXPECT_TRUE(commands->statuses.empty());
  detected_mask_result(*editor, {first, DetectTarget::People, detect::DetectedMask{2, 2, coverage(4)}});
  EXPECT_TRUE(editor->shown->detecting);
  EXPECT_TRUE(stored(ids[1]).masks.empty());

  // This ticket fits, so even an empty list ends the search; the user gets a hint instead of an
  // undo step.
  red_eye_result(*editor, {second, {}});
  EXPECT_FALSE(editor->shown->detecting);
  EXPECT_EQ(status(), "No red eyes were found. Click each eye that needs it.");
}

TEST_F(AnalysisTest, AnAnswerOfAnEarlierShowingOfThePhotoIsDropped) {
  const detect::DetectionTicket earlier = running();
  // The photo id stays the same here, so the serial alone tells the old answer from the new
  // search.
  editor->shown->detection_serial = ++editor->detection_serials;  // shown again and searched anew
  red_eye_result(*editor, {earlier, {{0.5f, 0.5f, 0.01f}}});
  EXPECT_TRUE(editor->shown->detecting);
  EXPECT_TRUE(lib().undo.empty());
}

TEST_F(AnalysisTest, EyesBeyondTheSpotLimitAreLeftOutButCounted) {
  // Filling 255 places leaves one free below the limit of 256. Of the three eyes one is stored,
  // while the status still says 3.
  apply_edit(*editor, EditRequest::for_shown("Spots", std::nullopt, [](std::int64_t, lib::PhotoMeta& m) {
               m.settings.spots.assign(255, settings::Spot{});
             }));
  red_eye_result(*editor, {running(), {{0.1f, 0.1f, 0.01f}, {0.2f, 0.1f, 0.01f}, {0.3f, 0.1f, 0.01f}}});
  EXPECT_EQ(stored(ids[0]).spots.size(), 256u);
  EXPECT_EQ(status(), "Red eyes fixed: 3");
}

TEST_F(AnalysisTest, AFoundPersonBecomesTheNextMaskAndIsChosen) {
  // The gap between ids 1 and 4 shows how the next id is chosen: highest plus one gives 5, where
  // counting the masks would give 3. The name takes the same number.
  settings::Mask one, four;
  one.id = 1;
  four.id = 4;
  apply_edit(*editor, EditRequest::for_shown("Masks", std::nullopt, [&](std::int64_t, lib::PhotoMeta& m) {
               m.settings.masks = {one, four};
             }));
  clock.advance(1s);
  detected_mask_result(*editor, {running(), DetectTarget::People, detect::DetectedMask{4, 2, coverage(8)}});
  const auto masks = stored(ids[0]).masks;
  ASSERT_EQ(masks.size(), 3u);
  EXPECT_EQ(masks[2].id, 5u);
  EXPECT_EQ(masks[2].name, "People 5");
  const auto* area = masks[2].area.get<settings::Area::Detected>();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->what, settings::DetectTarget::People);
  EXPECT_EQ(area->width, 4u);
  EXPECT_EQ(area->coverage, settings::pack_mask(coverage(8)));
  EXPECT_EQ(masks[2].amount, 100);
  EXPECT_EQ(editor->shown->selected_mask, 5u);
  EXPECT_EQ(top().label, "Mask added");
  EXPECT_EQ(top().merge_key, "mask-add");
  EXPECT_EQ(status(), "Found automatically. Move the sliders to change just that part.");
  EXPECT_FALSE(editor->shown->detecting);

  // Going back to two masks shows that the found mask is a step apart from the edit that prepared
  // the list.
  undo_redo(*editor, UndoDirection::Undo);
  EXPECT_EQ(stored(ids[0]).masks.size(), 2u);
}

TEST_F(AnalysisTest, NothingFoundAndTooManyMasks) {
  detected_mask_result(*editor, {running(), DetectTarget::Subject, std::nullopt});
  EXPECT_EQ(status(), "Nothing stood out as a subject. Paint the area with the brush or use a gradient.");
  detected_mask_result(*editor, {running(), DetectTarget::People, std::nullopt});
  EXPECT_EQ(status(), "No people were found. Paint the area with the brush or use a gradient.");
  EXPECT_TRUE(lib().undo.empty());

  // Fills the shown copy directly instead of through an edit, so the undo list stays empty and the
  // last check can show that the answer added nothing.
  editor->shown->settings.masks.assign(32, settings::Mask{});
  const std::size_t messages = commands->statuses.size();
  detected_mask_result(*editor, {running(), DetectTarget::People, detect::DetectedMask{1, 1, coverage(1)}});
  EXPECT_FALSE(editor->shown->detecting);
  EXPECT_EQ(commands->statuses.size(), messages) << "32 masks: dropped without a word";
  EXPECT_TRUE(lib().undo.empty());
}

TEST_F(AnalysisTest, WithoutAModelOrBuiltInRecognitionTheComputerSaysItCannot) {
  // The recording host returns a null model manager unless a test sets one. Asking directly and
  // coming back from a download must end in the same message, of which just the start is compared.
  generate_detected_mask(*editor, DetectTarget::Subject);
  EXPECT_FALSE(editor->shown->detecting);
  EXPECT_TRUE(status().starts_with("This computer has no picture recognition for this")) << status();
  detected_mask_after_download(*editor, DetectTarget::People);
  EXPECT_TRUE(status().starts_with("This computer has no picture recognition for this"));
}

}  // namespace
}  // namespace photo_app::editor::commands
