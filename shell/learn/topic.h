#pragma once
// A learn topic: one short guide of the learn panel with its article, search
// words, picture and show-me demonstration; and the order in which the list
// shows the topics, grouped by section.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell::learn {

// One piece of an article. Every kind but Steps holds exactly one text.
struct LearnBlock {
  enum class Kind : std::uint8_t { Paragraph = 0, Steps = 1, Tip = 2, Heading = 3 };
  Kind kind = Kind::Paragraph;
  std::vector<std::string> texts;

  static LearnBlock paragraph(std::string text) { return {Kind::Paragraph, {std::move(text)}}; }
  static LearnBlock steps(std::vector<std::string> texts) { return {Kind::Steps, std::move(texts)}; }
  static LearnBlock tip(std::string text) { return {Kind::Tip, {std::move(text)}}; }
  static LearnBlock heading(std::string text) { return {Kind::Heading, {std::move(text)}}; }
  friend bool operator==(const LearnBlock&, const LearnBlock&) = default;
};

// The place a demonstration walks the main window to once its sample photo
// has been imported.
enum class ShowMeStep : std::uint8_t {
  Sources,
  Workspaces,
  Develop,
  Export,
  Filters,
  Library,
  Albums,
  Looks,
  Crop,
  Masks,
  Spots,
};

// A show-me demonstration: the sample photo it imports (the id of a sample)
// and the step it runs afterwards. Topics share it when they are copied.
struct ShowMe {
  std::string_view sample;
  ShowMeStep step;
};

struct LearnTopic {
  std::string id;  // a short ASCII key, what learned.json stores
  std::string title;
  std::string summary;
  std::optional<std::string> section;  // none for the first group, "Start here"
  std::vector<LearnBlock> blocks;
  std::string keywords;  // English words, one space apart, in every language
  // A 640 x 400 JPEG held in the program; referenced, never copied.
  std::optional<std::span<const std::uint8_t>> thumbnail;
  std::shared_ptr<const ShowMe> show_me;
};

// An independent copy: texts and blocks copied, picture and demonstration shared.
LearnTopic clone_learn_topic(const LearnTopic& topic);

// The topics without section first, then each section's topics, sections in
// the order they first appear; topics keep their order within a group.
std::vector<LearnTopic> group_topics_by_section(std::span<const LearnTopic> topics);

// Every text of the blocks in block order, each step of a Steps block on its own.
std::vector<std::string> collect_entry_texts(std::span<const LearnBlock> blocks);

}  // namespace shell::learn
