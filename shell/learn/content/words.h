#pragma once
// The learn content's words in one language: the topics' titles, summaries
// and articles, the section headings, the sample photos and the cards of the
// show-me demonstrations. Article texts carry the learn markup.

#include <array>
#include <string_view>

namespace shell::learn::content {

struct TopicWords {
  std::string_view title, summary, paragraph;
  std::array<std::string_view, 5> steps;  // unused places stay empty
  std::string_view tip;
};

struct SampleWords {
  std::string_view title, description;
};

struct CardWords {
  std::string_view title, body;
};

// The cards in the order of the show-me steps that show one (every step but
// Library).
enum class Card { Sources, Workspaces, Develop, Export, Filters, Albums, Looks, Crop, Masks, Spots };

struct Words {
  std::array<std::string_view, 3> sections;  // "Sort and find", "Light and colour", "Fix and frame"
  std::array<TopicWords, 13> topics;         // in the order of the topic list
  std::string_view sample_caption;           // "Photo, {size}"
  std::array<SampleWords, 7> samples;
  std::array<CardWords, 10> cards;
};

extern const Words kEnglish;
extern const Words kGerman;
extern const Words kFrench;
extern const Words kSpanish;
extern const Words kHungarian;
extern const Words kSlovak;
extern const Words kRomanian;

// The words of a language index (0 to 6; any other gives English).
const Words& words(int language);

}  // namespace shell::learn::content
