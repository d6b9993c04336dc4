// apply_look and auto_tone.

#include <gtest/gtest.h>

#include <string>

#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/editor/undo_redo.h"
#include "photo_app/library/save.h"
#include "photo_app/settings/looks.h"

namespace photo_app::ai::testing {
namespace {

// Checks apply_look and auto_tone by the settings they leave in the catalog, the undo step they
// add and the count in their answer. apply_look is finished once it is allowed. auto_tone measures
// first and applies its result in a later turn of the event loop, so start_auto_tone and answer
// split the call in two. Between them a test can edit a photo or close the library while the
// measuring is under way.
class LookTest : public AiTest {
 protected:
  settings::Settings settings_of(TripPhoto photo) { return meta(id(photo)).settings; }
  // Allows an auto_tone call: the measuring runs, its answer waits for the
  // window's next turn.
  ResultChannel start_auto_tone(const std::string& ids) {
    PendingChange pending_change = pending("auto_tone", "{\"ids\": " + ids + "}");
    ResultChannel channel = make_result_channel();
    // The slot is moved into the step, so the channel returned holds only the receiving end in
    // use; if the work lets go of the slot, the receiver closes.
    pending_change.step.run(std::move(channel.slot));
    return channel;
  }
  std::optional<ToolResult> answer(ResultChannel& channel) {
    // Waiting for closed as well as pending keeps the loop from running on when the step gives up
    // without answering; try_recv then yields nullopt.
    editor::testing::run_events_until([&] { return channel.receiver.pending() > 0 || channel.receiver.closed(); });
    return channel.receiver.try_recv();
  }
};

TEST_F(LookTest, ALookAtFullStrengthOnceThenNothingToChange) {
  const std::string two = ids_json({kSunset, kEvening});
  PendingChange pending_change = pending("apply_look", "{\"ids\": " + two + ", \"look\": \"vivid\"}");
  EXPECT_EQ(pending_change.preview, (ApprovalPreview{{"Photos: 2"}, {}, "Look: Vivid", "Trip", true}));
  EXPECT_EQ(answer_text(allow(std::move(pending_change))), "Changed 2 photo(s).");
  const settings::BuiltinLook vivid = *settings::find_look("vivid");
  // The expected settings come from the look itself at 1.0, so full strength is what a call
  // without a strength gets; the repeat with 100 below therefore finds nothing to change.
  EXPECT_TRUE(settings::settings_eq(settings_of(kSunset),
                                    settings::apply_look(vivid, settings::default_settings(), 1.0f)));
  EXPECT_EQ(top().label, "Look: Vivid (AI)");

  EXPECT_EQ(change("apply_look", "{\"ids\": " + two + ", \"look\": \"vivid\", \"strength\": 100}"),
            "Nothing needed changing.");
  // A call that changes nothing must not leave an empty undo step behind.
  EXPECT_EQ(lib().undo.size(), 1u);
  // Three targets of which one has the look already: all counted, two undone.
  EXPECT_EQ(change("apply_look", "{\"ids\": " + ids_json({kSunset, kHarbour, kCity}) + ", \"look\": \"vivid\"}"),
            "Changed 3 photo(s).");
  // The answer counts the three targets, but the undo step holds only kHarbour and kCity, because
  // kSunset already had the look.
  EXPECT_EQ(std::get<library::UndoStep::Edits>(top().kind).changes.size(), 2u);
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  EXPECT_TRUE(settings::settings_eq(settings_of(kHarbour), settings::default_settings()));
  EXPECT_TRUE(settings::settings_eq(settings_of(kCity), settings::default_settings()));
}

TEST_F(LookTest, StrengthAndNames) {
  const std::string one = "{\"ids\": " + ids_json({kHarbour}) + ", ";
  EXPECT_EQ(change("apply_look", one + R"("look": "vivid", "strength": 0})"), "Nothing needed changing.");
  // At 49 the look already changes the photo, yet the on/off setting waits for 50. The second call
  // is applied on top of the result of the first.
  EXPECT_EQ(change("apply_look", one + R"("look": "black_white", "strength": 49})"), "Changed 1 photo(s).");
  EXPECT_FALSE(settings_of(kHarbour).black_white) << "a switch of the look comes from half strength up";
  EXPECT_EQ(change("apply_look", one + R"("look": "black_white", "strength": 50})"), "Changed 1 photo(s).");
  EXPECT_TRUE(settings_of(kHarbour).black_white);

  for (const char* bad : {R"("look": "vivid", "strength": 100.5})", R"("look": "vivid", "strength": -1})"})
    EXPECT_EQ(error("apply_look", one + bad), (ToolError{ToolErrorCode::invalid_arguments,
                                                         "strength must be a number from 0 to 100."}));
  // Look names are matched exactly, without trimming or ignoring case, unlike label words.
  for (const char* bad : {R"("look": "Vivid"})", R"("look": ""})", R"("look": " vivid"})"})
    EXPECT_EQ(error("apply_look", one + bad).message, "Unknown look; see the list in the tool's description.");
  EXPECT_EQ(error("apply_look", one + R"("strength": 5})").message, "Invalid arguments: missing field `look`");
}

TEST_F(LookTest, AutoToneMeasuresEachPhotoAndIsOneStep) {
  // kGone has no file to measure. It still counts among the three in the answer but gets no entry
  // in the undo step; on its own, further down, it leads to "Nothing needed changing."
  ResultChannel channel = start_auto_tone(ids_json({kSunset, kEvening, kGone}));
  EXPECT_EQ(answer_text(answer(channel)), "Changed 3 photo(s).");
  EXPECT_EQ(top().label, "Auto (AI)");
  EXPECT_EQ(std::get<library::UndoStep::Edits>(top().kind).changes.size(), 2u) << "the missing file is not measured";
  EXPECT_FALSE(settings::settings_eq(settings_of(kSunset), settings::default_settings()));
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  EXPECT_TRUE(settings::settings_eq(settings_of(kSunset), settings::default_settings()));
  EXPECT_TRUE(settings::settings_eq(settings_of(kEvening), settings::default_settings()));

  ResultChannel gone = start_auto_tone(ids_json({kGone}));
  EXPECT_EQ(answer_text(answer(gone)), "Nothing needed changing.");
}

TEST_F(LookTest, AnEditMadeWhileAutoToneMeasuresStays) {
  ResultChannel channel = start_auto_tone(ids_json({kDaylight}));
  library::PhotoMeta meanwhile = meta(id(kDaylight));
  // The edit is saved after the measuring has begun and before its answer is taken. The tone must
  // therefore go onto the settings as they are at the end; writing back a copy from the start
  // would lose the saturation of 33.
  meanwhile.settings.saturation = 33;
  meanwhile.settings.vibrance = 0;
  ASSERT_TRUE(library::save_photo_meta(lib().catalog, id(kDaylight), meanwhile).ok());
  EXPECT_EQ(answer_text(answer(channel)), "Changed 1 photo(s).");
  const settings::Settings toned = settings_of(kDaylight);
  EXPECT_EQ(toned.saturation, 33);
  EXPECT_EQ(toned.white_balance, settings::WhiteBalance::Daylight);
  EXPECT_EQ(toned.vibrance, 12) << "vibrance is set where the photo had none when the tone goes on";
}

TEST_F(LookTest, AutoToneLimitsAndALibraryClosedWhileMeasuring) {
  std::string many = "[";
  // One photo repeated 51 times is enough to pass the limit, since repeats count. It is 50 here,
  // far below the 1000 of tag_photos.
  for (int i = 0; i < 51; ++i) many += (i ? "," : "") + std::to_string(id(kSunset));
  EXPECT_EQ(error("auto_tone", "{\"ids\": " + many + "]}"),
            (ToolError{ToolErrorCode::invalid_arguments, "At most 50 photos at once."}));
  // Cutting at the last comma drops one id and leaves exactly 50.
  many.erase(many.rfind(','));
  EXPECT_EQ(pending("auto_tone", "{\"ids\": " + many + "]}").preview.label, "Auto");

  ResultChannel channel = start_auto_tone(ids_json({kSunset}));
  // The measuring has no library to write to when it ends, so the call must answer with a failure
  // and not stay silent.
  editor->library.reset();
  EXPECT_EQ(answer(channel),
            (ToolResult{ToolError{ToolErrorCode::failed,
                                  "The library was closed before the photos were measured; nothing was changed."}}));
  // Opening the package again reads what was stored, which shows that no tone reached the disk.
  open(package("Trip"));
  EXPECT_TRUE(settings::settings_eq(settings_of(kSunset), settings::default_settings()));
}

}  // namespace
}  // namespace photo_app::ai::testing
