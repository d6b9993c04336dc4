/*
 * Builds the topic records by joining two sources at the same index: the language-independent
 * facts in kTopics and the translated words from the content tables. Pictures are fetched by topic
 * id, and the demonstrations come from a list that is created on first use. The result is a fresh
 * vector on each call, whose records share their demonstrations with those of earlier calls.
 */
#include "shell/learn/topics.h"

#include <array>
#include <string_view>

#include "shell/language.h"
#include "shell/learn/content/words.h"
#include "shell/learn/pictures.h"

namespace shell::learn {
namespace {

struct TopicFacts {
  // Also the key under which topic_picture finds the topic's picture.
  std::string_view id;
  int section;  // index into the sections; -1 for the first group
  std::string_view keywords;
  std::string_view sample;
  ShowMeStep step;
};

// The order must match words.topics, because learn_topics pairs both by index; moving a row here
// alone would give a topic another one's title and steps. Rows of one section stand together, with
// the -1 rows first.
constexpr std::array<TopicFacts, 13> kTopics{{
    {"import", -1, "import add folder camera card copy library catalog", "frontenac", ShowMeStep::Sources},
    {"tour", -1, "workspace library edit slideshow grid loupe filter panels shortcuts", "lavender",
     ShowMeStep::Workspaces},
    {"edit", -1, "develop exposure brightness contrast sliders auto before after reset history", "kayaks",
     ShowMeStep::Develop},
    {"export", -1, "export save jpeg share web instagram watermark size quality", "sailboat", ShowMeStep::Export},
    {"rate", 0, "rating stars flag pick reject label colour filter cull", "stable", ShowMeStep::Filters},
    {"compare", 0, "compare survey side by side similar best shot zoom", "sailboat", ShowMeStep::Library},
    {"albums", 0, "album collection smart album keywords tags search organise", "frontenac", ShowMeStep::Albums},
    {"dark", 1, "dark underexposed brighten shadows highlights exposure clipping night", "champlain",
     ShowMeStep::Develop},
    {"looks", 1, "look preset style filter copy paste edits sync", "lavender", ShowMeStep::Looks},
    {"black-white", 1, "black and white monochrome grey sepia mixer contrast", "field", ShowMeStep::Develop},
    {"crop", 2, "crop straighten level horizon rotate aspect ratio frame", "sailboat", ShowMeStep::Crop},
    {"masks", 2, "mask local adjustment gradient radial brush subject people sky", "stable", ShowMeStep::Masks},
    {"spots", 2, "spot healing dust blemish remove red eye clone", "kayaks", ShowMeStep::Spots},
}};

// One demonstration per topic, made once and shared by every topic record.
const std::array<std::shared_ptr<const ShowMe>, 13>& demonstrations() {
  // A function-local static is initialised once, even when several threads arrive together. The
  // array size here must follow the size of kTopics, since the loop below fills one slot per row.
  static const auto all = [] {
    std::array<std::shared_ptr<const ShowMe>, 13> made;
    // ShowMe keeps a view of the sample id, which stays valid because it refers to a literal in
    // kTopics.
    for (std::size_t i = 0; i < kTopics.size(); ++i)
      made[i] = std::make_shared<const ShowMe>(ShowMe{kTopics[i].sample, kTopics[i].step});
    return made;
  }();
  return all;
}

}  // namespace

std::vector<LearnTopic> learn_topics(int language) {
  const content::Words& words = content::words(language);
  std::vector<LearnTopic> topics;
  topics.reserve(kTopics.size());
  for (std::size_t i = 0; i < kTopics.size(); ++i) {
    const TopicFacts& facts = kTopics[i];
    const content::TopicWords& text = words.topics[i];
    LearnTopic topic;
    topic.id = facts.id;
    topic.title = text.title;
    topic.summary = text.summary;
    // A section of -1 leaves the optional empty, which puts the topic in the first group. The
    // other rows use 0 to 2 as index into words.sections.
    if (facts.section >= 0) topic.section = std::string(words.sections[static_cast<std::size_t>(facts.section)]);
    std::vector<std::string> steps;
    // Unused step slots hold empty strings. Dropping them keeps blank rows out of the article and
    // its step numbers without gaps.
    for (std::string_view step : text.steps)
      if (!step.empty()) steps.emplace_back(step);
    topic.blocks = {LearnBlock::paragraph(std::string(text.paragraph)), LearnBlock::steps(std::move(steps)),
                    LearnBlock::tip(std::string(text.tip))};
    topic.keywords = facts.keywords;
    // Set only when there are picture bytes, so a thumbnail that has a value is never an empty
    // span.
    if (auto picture = topic_picture(facts.id); !picture.empty()) topic.thumbnail = picture;
    topic.show_me = demonstrations()[i];
    topics.push_back(std::move(topic));
  }
  return topics;
}

std::vector<LearnTopic> learn_topics() { return learn_topics(language_index()); }

std::size_t learn_topic_count() { return kTopics.size(); }

}  // namespace shell::learn
