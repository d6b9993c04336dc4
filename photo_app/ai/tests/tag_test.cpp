// tag_photos: marks, texts and keywords of photos as one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo_app/ai/tests/ai_fixture.h"
#include "photo_app/editor/undo_redo.h"

namespace photo_app::ai::testing {
namespace {

using library::Flag;
using library::Label;

class TagTest : public AiTest {
 protected:
  // Makes a call for one photo with the given JSON fields. The comma is added only when there are
  // fields, because a trailing comma would make the object invalid JSON.
  std::string tag(TripPhoto photo, const std::string& fields) {
    return change("tag_photos", "{\"ids\": [" + std::to_string(id(photo)) + "]" + (fields.empty() ? "" : ", ") +
                                    fields + "}");
  }
  // The catalog gives a photo's keywords in name order.
  std::vector<std::string> keywords(TripPhoto photo) { return meta(id(photo)).keywords; }
};

TEST_F(TagTest, MarksAndTextsOfEveryPhotoInOneStep) {
  // The blanks around the flag and before the label are deliberate: both words are trimmed. The
  // label may also start with a capital, while RefusedWords shows that the flag may not.
  EXPECT_EQ(change("tag_photos", "{\"ids\": " + ids_json({kCity, kMarket, kUndated}) +
                                     R"(, "rating": 4, "flag": " picked ", "label": " Purple", "title": "Night out"})"),
            "Changed 3 photo(s).");
  for (TripPhoto photo : {kCity, kMarket, kUndated}) {
    const library::PhotoMeta m = meta(id(photo));
    EXPECT_EQ(m.rating, 4);
    EXPECT_EQ(m.flag, Flag::Pick);
    EXPECT_EQ(m.label, Label::Purple);
    EXPECT_EQ(m.title, "Night out");
  }
  // Three photos and four fields still make a single undo step, with one change entry for each
  // photo.
  ASSERT_EQ(lib().undo.size(), 1u);
  EXPECT_EQ(top().label, "Stars, flags, labels and keywords (AI)");
  EXPECT_EQ(std::get<library::UndoStep::Edits>(top().kind).changes.size(), 3u);
  // In the catalog, where the search reads them.
  EXPECT_EQ(rows("SELECT count(*) FROM photos WHERE rating = 4 AND label = 5 AND flag = 1"), 3);

  // One undo must bring back every photo, so each line below checks a different photo and field
  // against its value in the trip library.
  editor::undo_redo(*editor, editor::UndoDirection::Undo);
  EXPECT_EQ(meta(id(kCity)).rating, 0);
  EXPECT_EQ(meta(id(kMarket)).label, Label::Blue);
  EXPECT_EQ(meta(id(kUndated)).title, "");

  // Zero stars, "none" and an empty text are values that clear a field; a field left out of the
  // call stays as it was.
  EXPECT_EQ(tag(kSunset, R"("rating": 0, "flag": "none", "label": "none", "caption": "")"), "Changed 1 photo(s).");
  EXPECT_EQ(meta(id(kSunset)).rating, 0);
  EXPECT_EQ(meta(id(kSunset)).flag, Flag::None);
  EXPECT_EQ(meta(id(kSunset)).label, Label::None);
  // The title of kMarket is already empty after the undo, so the change comes from its caption
  // alone.
  EXPECT_EQ(tag(kMarket, R"("caption": "", "title": "")"), "Changed 1 photo(s).");
  EXPECT_EQ(meta(id(kMarket)).caption, "");
}

TEST_F(TagTest, WhatIsAlreadyThereNeedsNoChange) {
  // Ids without any other field are a valid call that changes nothing, not an error.
  EXPECT_EQ(tag(kSunset, ""), "Nothing needed changing.");
  // "Beach" counts as already present because keywords are compared without regard to case and the
  // photo has "beach".
  EXPECT_EQ(tag(kSunset, R"("rating": 5, "flag": "picked", "add_keywords": ["Beach"])"), "Nothing needed changing.");
  EXPECT_TRUE(lib().undo.empty());
  // Five photos of which two change: all five are counted, two are undone.
  EXPECT_EQ(change("tag_photos", "{\"ids\": " + ids_json({kSunset, kEvening, kHarbour, kCity, kLighthouse}) +
                                     R"(, "rating": 5})"),
            "Changed 5 photo(s).");
  // kEvening (4 stars), kHarbour (3) and kCity (0) change, while kSunset and kLighthouse already
  // have 5. The undo step therefore holds three entries although the answer counts five photos.
  EXPECT_EQ(std::get<library::UndoStep::Edits>(top().kind).changes.size(), 3u);
}

TEST_F(TagTest, RefusedWords) {
  const std::string ids = "\"ids\": " + ids_json({kSunset}) + ", ";
  const std::pair<const char*, const char*> cases[] = {
      {R"("rating": 6)", "rating is 0 to 5."},
      {R"("flag": "Picked")", "flag is picked, rejected or none."},
      {R"("flag": "pick")", "flag is picked, rejected or none."},
      {R"("label": "")", "label is red, yellow, green, blue, purple or none."},
      {R"("label": "orange")", "label is red, yellow, green, blue, purple or none."},
  };
  for (const auto& [fields, text] : cases)
    EXPECT_EQ(error("tag_photos", "{" + ids + fields + "}"), (ToolError{ToolErrorCode::invalid_arguments, text}))
        << fields;
  // A rating of 6 gets the tool's own range message, but 256, one more than 8 bits can hold, is
  // refused with the prefix for unreadable arguments. Searching with rfind from position 0 tests
  // only whether the message starts with that prefix.
  EXPECT_EQ(error("tag_photos", "{" + ids + R"("rating": 256})").message.rfind("Invalid arguments: ", 0), 0u);
}

TEST_F(TagTest, KeywordsAreCleanedWhenAddedAndTakenOffAsGiven) {
  // "sea; sky" is split at the semicolon, "Sea" repeats "sea", " boats ," loses its blanks and
  // comma, and "HARBOUR" matches the keyword already there. Three new keywords remain: boats, sea
  // and sky.
  EXPECT_EQ(tag(kHarbour, R"("add_keywords": ["sea; sky", "Sea", " boats ,", "HARBOUR"])"), "Changed 1 photo(s).");
  EXPECT_EQ(keywords(kHarbour), (std::vector<std::string>{"boats", "harbour", "sea", "sky"}));
  // Words to remove are not trimmed, so " sea" with its blank matches nothing and "sea" stays.
  // Case is still ignored, so "SKY" takes off "sky".
  EXPECT_EQ(tag(kHarbour, R"("remove_keywords": [" sea", "SKY"])"), "Changed 1 photo(s).");
  EXPECT_EQ(keywords(kHarbour), (std::vector<std::string>{"boats", "harbour", "sea"}));
  // Added and taken off in one call: gone.
  EXPECT_EQ(tag(kHarbour, R"("add_keywords": ["storm"], "remove_keywords": ["storm", "boats"])"), "Changed 1 photo(s).");
  EXPECT_EQ(keywords(kHarbour), (std::vector<std::string>{"harbour", "sea"}));
  // Counts the link rows themselves, to show that removed keywords are also gone from the table.
  EXPECT_EQ(rows("SELECT count(*) FROM photo_keywords WHERE photo = " + std::to_string(id(kHarbour))), 2);

  const std::string long_word(150, 'k');
  EXPECT_EQ(tag(kCity, "\"add_keywords\": [\"" + long_word + "\"]"), "Changed 1 photo(s).");
  // The word of 150 letters is cut to 100 rather than refused.
  EXPECT_EQ(keywords(kCity), (std::vector<std::string>{"city", std::string(100, 'k'), "night"}));
}

TEST_F(TagTest, AtMostTwoHundredKeywordsAfterCleaning) {
  // Builds a JSON array of the words k0, k1 and so on. With repeat_half, the last fifth repeats
  // earlier words: for a count of 250, positions 200 to 249 become k75 to k124, which leaves 200
  // different words.
  auto list = [](int count, bool repeat_half) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
      if (i) out += ",";
      out += "\"k" + std::to_string(repeat_half && i >= count * 4 / 5 ? i - count / 2 : i) + "\"";
    }
    return out + "]";
  };
  // All 201 words differ, so cleaning cannot shorten the list and it is one over the limit. The
  // next call shows the same limit for removing.
  EXPECT_EQ(error("tag_photos", "{\"ids\": " + ids_json({kCity}) + ", \"add_keywords\": " + list(201, false) + "}")
                .message,
            "At most 200 keywords at once.");
  EXPECT_EQ(error("tag_photos", "{\"ids\": " + ids_json({kCity}) + ", \"remove_keywords\": " + list(201, false) + "}")
                .message,
            "At most 200 keywords at once.");
  // 250 texts of which 50 repeat earlier ones: 200 keywords pass.
  EXPECT_EQ(tag(kCity, "\"add_keywords\": " + list(250, true)), "Changed 1 photo(s).");
  // The 200 new keywords join "city" and "night". The limit applies to the list in a call, not to
  // what a photo may hold.
  EXPECT_EQ(keywords(kCity).size(), 202u);
}

TEST_F(TagTest, TextsAreCutToTenThousandCharacters) {
  std::string title;
  // The letter takes two bytes in UTF-8, so the title has 12000 characters but 24000 bytes, which
  // tells a limit in characters from one in bytes.
  for (int i = 0; i < 12000; ++i) title += "\u00e9";
  EXPECT_EQ(tag(kSunset, "\"title\": \"" + title + "\""), "Changed 1 photo(s).");
  // substr counts bytes: 20000 bytes are the 10000 characters that remain.
  EXPECT_EQ(meta(id(kSunset)).title, title.substr(0, 20000));
}

}  // namespace
}  // namespace photo_app::ai::testing
