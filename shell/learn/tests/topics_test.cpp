/*
 * Checks the built-in topics: their order, texts, pictures and demonstrations, and the helpers
 * that group, clone and flatten them. The English list is the reference, first compared with a
 * table row by row and then used to measure the other languages. Several tests compare addresses,
 * because pictures and demonstrations are meant to be shared while texts are copied.
 */
#include "shell/learn/topics.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/learn/markup.h"
#include "shell/learn/pictures.h"
#include "shell/learned.h"
#include "shell/tests/support.h"

namespace shell::learn {
namespace {

// Reduces a list to its ids, so that a comparison shows order and completeness in one go.
std::vector<std::string> ids(const std::vector<LearnTopic>& topics) {
  std::vector<std::string> out;
  for (const auto& t : topics) out.push_back(t.id);
  return out;
}

// A topic with only an id and a section, which is all the grouping tests look at.
LearnTopic topic(std::string id, std::optional<std::string> section) {
  LearnTopic t;
  t.id = std::move(id);
  t.section = std::move(section);
  return t;
}

TEST(LearnTopics, ThirteenInOrderWithSectionsSamplesAndSteps) {
  const auto topics = learn_topics(0);
  // An ASSERT, because the loop below indexes 13 topics and must not run past a shorter list.
  ASSERT_EQ(topics.size(), 13u);
  EXPECT_EQ(learn_topic_count(), topics.size());
  struct Row {
    const char* id;
    const char* section;
    const char* title;
    const char* sample;
    ShowMeStep step;
    std::size_t steps;
  } rows[] = {
      {"import", nullptr, "Bring in your photos", "frontenac", ShowMeStep::Sources, 4},
      {"tour", nullptr, "Find your way around", "lavender", ShowMeStep::Workspaces, 5},
      {"edit", nullptr, "Edit a photo", "kayaks", ShowMeStep::Develop, 5},
      {"export", nullptr, "Export and share", "sailboat", ShowMeStep::Export, 4},
      {"rate", "Sort and find", "Rate and pick your best", "stable", ShowMeStep::Filters, 4},
      {"compare", "Sort and find", "Compare look-alikes", "sailboat", ShowMeStep::Library, 4},
      {"albums", "Sort and find", "Group photos in albums", "frontenac", ShowMeStep::Albums, 4},
      {"dark", "Light and colour", "Fix a dark photo", "champlain", ShowMeStep::Develop, 4},
      {"looks", "Light and colour", "Try a look", "lavender", ShowMeStep::Looks, 5},
      {"black-white", "Light and colour", "Make it black and white", "field", ShowMeStep::Develop, 3},
      {"crop", "Fix and frame", "Straighten and crop", "sailboat", ShowMeStep::Crop, 4},
      {"masks", "Fix and frame", "Change only part of a photo", "stable", ShowMeStep::Masks, 5},
      {"spots", "Fix and frame", "Remove spots and dust", "kayaks", ShowMeStep::Spots, 4},
  };
  for (std::size_t i = 0; i < 13; ++i) {
    const LearnTopic& t = topics[i];
    EXPECT_EQ(t.id, rows[i].id);
    // A null section in the table stands for no section. It is turned into nullopt here, since a
    // std::string must not be built from a null pointer.
    EXPECT_EQ(t.section, rows[i].section ? std::optional<std::string>(rows[i].section) : std::nullopt) << t.id;
    EXPECT_EQ(t.title, rows[i].title);
    ASSERT_TRUE(t.show_me);
    EXPECT_EQ(t.show_me->sample, rows[i].sample) << t.id;
    EXPECT_EQ(t.show_me->step, rows[i].step) << t.id;
    // The checks after this one index the three blocks, so a different count has to end the test.
    ASSERT_EQ(t.blocks.size(), 3u) << t.id;
    EXPECT_EQ(t.blocks[0].kind, LearnBlock::Kind::Paragraph);
    EXPECT_EQ(t.blocks[1].kind, LearnBlock::Kind::Steps);
    EXPECT_EQ(t.blocks[1].texts.size(), rows[i].steps) << t.id;
    EXPECT_EQ(t.blocks[2].kind, LearnBlock::Kind::Tip);
    ASSERT_TRUE(t.thumbnail) << t.id;
  }
  EXPECT_EQ(topics[0].keywords, "import add folder camera card copy library catalog");
  EXPECT_EQ(topics[0].blocks[1].texts[0],
            "Press {key:secondary-shift-i} or click [Import photos], then choose photos or whole folders.");
  EXPECT_EQ(topics[2].blocks[1].texts[3], "Press {key:\\} to see the photo as it was taken, or click [Before and after].");
  EXPECT_EQ(topics[3].thumbnail->data(), topics[10].thumbnail->data()) << "export and crop share a picture";
  // The list is built by a second call, yet the pointer is the same one.
  EXPECT_EQ(topics[3].show_me, learn_topics(0)[3].show_me) << "the demonstration is shared, not made anew";
}

TEST(LearnTopics, PicturesAreTwelveJpegsOf640By400) {
  std::set<const std::uint8_t*> distinct;
  for (const auto& t : learn_topics(0)) {
    auto bytes = topic_picture(t.id);
    // Besides ruling out an empty picture, this keeps the reads at the start and the end of the
    // data in range.
    ASSERT_GT(bytes.size(), 1000u) << t.id;
    // A JPEG begins with the marker FF D8 and ends with FF D9.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    // The frame header gives the size: FF C0/C2, length, precision, height, width.
    std::size_t at = 2;
    // Walks from segment to segment. The two length bytes, high byte first, count themselves but
    // not the marker, so the step is 2 plus the length: with 00 10 the position moves by 18, from
    // 2 to 20. The bound on at keeps the size fields in range, and a picture without a frame
    // header ends at the ASSERT below.
    while (at + 9 < bytes.size() && !(bytes[at] == 0xFF && (bytes[at + 1] == 0xC0 || bytes[at + 1] == 0xC2)))
      at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    ASSERT_LT(at + 9, bytes.size()) << t.id;
    // Marker, length and precision take five bytes, so the height is at 5 and 6 and the width at 7
    // and 8. For example, 01 90 is 400 and 02 80 is 640.
    EXPECT_EQ(bytes[at + 5] << 8 | bytes[at + 6], 400) << t.id;
    EXPECT_EQ(bytes[at + 7] << 8 | bytes[at + 8], 640) << t.id;
    // Collects addresses, so two topics with the same picture count once; thirteen topics give
    // twelve entries.
    distinct.insert(bytes.data());
  }
  EXPECT_EQ(distinct.size(), 12u);
  EXPECT_TRUE(topic_picture("nothing").empty());
}

// Every language has every text, keeps the markup of the English text (the
// same key marks in the same order, as many labels, no stray brackets) and
// the same number of steps.
TEST(LearnTopics, EveryLanguageKeepsTheMarkup) {
  set_app(shell::testing::test_app());
  const auto english = learn_topics(0);
  // Lists the key marks in order, each without its closing brace: "Press {key:secondary-shift-i}
  // or" gives "{key:secondary-shift-i". If the brace is missing, substr takes the rest of the
  // text, so the comparison with the English marks shows the damage.
  auto keys = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = text.find("{key:"); at != std::string::npos; at = text.find("{key:", at + 1))
      out.push_back(text.substr(at, text.find('}', at) - at));
    return out;
  };
  // Starts at 1 because language 0 is the reference itself.
  for (int language = 1; language < 7; ++language) {
    const auto topics = learn_topics(language);
    ASSERT_EQ(topics.size(), english.size());
    for (std::size_t i = 0; i < topics.size(); ++i) {
      const LearnTopic& t = topics[i];
      EXPECT_FALSE(t.title.empty() || t.summary.empty()) << language << " " << t.id;
      EXPECT_EQ(t.section.has_value(), english[i].section.has_value());
      ASSERT_EQ(t.blocks.size(), english[i].blocks.size());
      for (std::size_t b = 0; b < t.blocks.size(); ++b) {
        // The size checks at each level are ASSERTs, since the same index is then used on the
        // English list.
        ASSERT_EQ(t.blocks[b].texts.size(), english[i].blocks[b].texts.size()) << language << " " << t.id;
        for (std::size_t s = 0; s < t.blocks[b].texts.size(); ++s) {
          const std::string& text = t.blocks[b].texts[s];
          const std::string& original = english[i].blocks[b].texts[s];
          EXPECT_EQ(keys(text), keys(original)) << language << ": " << text;
          const MarkedText marked = render_learn_markup(text);
          const MarkedText marked_original = render_learn_markup(original);
          // Only the number of spans is compared, because their positions shift with the length of
          // the translation.
          EXPECT_EQ(marked.spans.size(), marked_original.spans.size()) << language << ": " << text;
          // Complete marks disappear when rendered, so a bracket or brace still present belongs to
          // a broken one.
          EXPECT_EQ(marked.text.find_first_of("[]{}"), std::string::npos) << language << ": " << text;
        }
      }
    }
  }
}

TEST(LearnTopics, LanguageOfTheCallIsTheCurrentOne) {
  EXPECT_EQ(learn_topics(1)[0].title, "Fotos hereinholen");
  EXPECT_EQ(learn_topics(1)[4].section, "Sortieren und finden");
  EXPECT_EQ(learn_topics(1)[0].keywords, learn_topics(0)[0].keywords) << "keywords stay English";
}

TEST(GroupTopics, FirstGroupWithoutHeadingThenHeadingsByFirstAppearance) {
  const std::vector<LearnTopic> mixed = {topic("a", "X"), topic("b", std::nullopt), topic("c", "Y"),
                                         topic("d", "X"), topic("e", std::nullopt), topic("f", "Y")};
  // Topics b and e have no section and come first. X was seen before Y, so a and d follow, then c
  // and f, each group in its original order.
  EXPECT_EQ(ids(group_topics_by_section(mixed)), (std::vector<std::string>{"b", "e", "a", "d", "c", "f"}));
  // The built-in list is already in grouped order, so grouping must leave it as it is.
  EXPECT_EQ(ids(group_topics_by_section(learn_topics(0))), ids(learn_topics(0)));
  EXPECT_TRUE(group_topics_by_section({}).empty());
}

TEST(GroupTopics, ClonesShareOnlyPictureAndDemonstration) {
  const auto topics = learn_topics(0);
  LearnTopic copy = clone_learn_topic(topics[0]);
  // Writes into the clone and then looks at the source, which would show the change if the blocks
  // were shared.
  copy.blocks[0].texts[0] = "changed";
  EXPECT_NE(topics[0].blocks[0].texts[0], "changed");
  EXPECT_EQ(copy.show_me.get(), topics[0].show_me.get());
  EXPECT_EQ(copy.thumbnail->data(), topics[0].thumbnail->data());
}

TEST(CollectEntryTexts, EveryStepOnItsOwn) {
  const std::vector<LearnBlock> blocks = {LearnBlock::paragraph("A"), LearnBlock::steps({"B", "C"}),
                                          LearnBlock::steps({}), LearnBlock::tip("D"), LearnBlock::heading("E")};
  // The list of steps is taken apart into B and C, the empty list adds nothing, and the heading
  // counts as a text too.
  EXPECT_EQ(collect_entry_texts(blocks), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_TRUE(collect_entry_texts({}).empty());
}

}  // namespace
}  // namespace shell::learn
