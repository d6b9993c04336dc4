/*
 * Works out what the learn panel shows as plain values from the topic list, the query, the read
 * topics and the width. The functions keep no state between calls, so a caller can run them again
 * on each rebuild. Topics are passed around as positions in the grouped list rather than copied,
 * so a model is only valid together with the very list it was built from. List and article models
 * share that numbering, which lets a list entry, a neighbour and a sibling all be looked up the
 * same way.
 */
#include "shell/learn/panel_model.h"

#include <algorithm>
#include <cmath>

#include "shell/learn/texts.h"
#include "shell/learn/topic_search.h"

namespace shell::learn {

// The side panel takes the defaults before its width is looked at; its unset width is the largest
// float, which must not reach the conversion to int.
ListLayout list_layout(bool embedded, float width) {
  if (!embedded) return {};
  // A column needs 300 px and the gap is 12, so the second one fits from 612 px: (612 + 12) / 312
  // is 2. The clamp keeps one column for very small widths and stops at two for wide ones.
  const int columns = std::clamp(static_cast<int>(std::floor((width + 12.0f) / 312.0f)), 1, 2);
  // Judged by the width of one column, so the picture size does not simply grow with the panel: at
  // 611 px one column is wide, at 612 px two columns of 300 are narrow, and from 692 px two
  // columns of 340 are wide again.
  const bool narrow = (width - static_cast<float>(columns - 1) * 12.0f) / static_cast<float>(columns) < 340.0f;
  return {columns, narrow};
}

// Takes the smaller of what fits and what the group can fill, and at least 1, which also covers an
// empty group and a tiny width.
int card_columns(bool embedded, float width, std::size_t group_size) {
  if (!embedded) return 1;
  // A lone card is allowed two columns so that it takes half the width instead of stretching over
  // all of it. Larger groups get no more columns than cards, up to four.
  const int cap = group_size == 1 ? 2 : static_cast<int>(std::min<std::size_t>(group_size, 4));
  // Cards are at least 200 px with gaps of 16: 416 px gives (416 + 16) / 216 = 2 and 848 px gives
  // 4. A group of three at 848 px still gets 3 through the cap.
  const int columns = static_cast<int>(std::floor((width + 16.0f) / 216.0f));
  return std::max(1, std::min(columns, cap));
}

// Either the search hits or the groups are filled, never both. While searching, start_here stays
// unset and sections stays empty.
LearnListModel learn_list_model(std::span<const LearnTopic> grouped, std::string_view query,
                                const LearnedSet& learned) {
  LearnListModel model;
  if (is_search_query(query)) {
    model.searching = true;
    auto hits = matching_topics(grouped, query);
    sort_topic_hits(hits);
    // The hits must be sorted before this, since only their positions are kept and the order here
    // is the order shown.
    for (const TopicHit& hit : hits) model.hits.topics.push_back(hit.position);
    model.empty = hits.empty();
    return model;
  }
  // Empty outside a search means that there are no topics at all; in a search it means that
  // nothing matched.
  model.empty = grouped.empty();

  // Topics without a section form the Start here group, and the read ones among them are counted
  // along the way. The group stays unset when there are none, so no bare header appears.
  ListGroup start;
  for (std::size_t i = 0; i < grouped.size(); ++i)
    if (!grouped[i].section) {
      start.topics.push_back(i);
      if (is_learned(learned, grouped[i].id)) ++model.start_here_done;
    }
  if (!start.topics.empty()) {
    start.title = std::string(learn_text(LearnText::StartHere));
    start.first = true;
    model.start_here = std::move(start);
  }

  // Sections appear in the order in which their first topic comes up. Looking the title up each
  // time puts topics of one section together even if they are not next to each other in the list.
  for (std::size_t i = 0; i < grouped.size(); ++i) {
    const auto& section = grouped[i].section;
    if (!section) continue;
    auto group = std::find_if(model.sections.begin(), model.sections.end(),
                              [&](const ListGroup& g) { return g.title == *section; });
    if (group == model.sections.end()) {
      // Only the first section can be the list's first header, and only without a Start here
      // group, so start_here must be settled before this loop.
      model.sections.push_back({*section, model.sections.empty() && !model.start_here, {}});
      // The iterator is taken anew because push_back may have moved the vector's elements.
      group = model.sections.end() - 1;
    }
    group->topics.push_back(i);
  }
  return model;
}

// The width counts only for the embedded panel, and 760 px itself already gets the columns.
ArticleAssembly article_assembly(bool embedded, float width) {
  if (!embedded) return ArticleAssembly::Side;
  return width >= 760.0f ? ArticleAssembly::EmbeddedColumns : ArticleAssembly::EmbeddedNarrow;
}

int footer_columns(float width) { return width >= 420.0f ? 2 : 1; }

// The id is looked up afresh in the given list, so an open topic that has left the list gives no
// model instead of a wrong neighbour.
std::optional<ArticleModel> article_model(std::span<const LearnTopic> grouped, std::string_view open_id) {
  const auto found = std::find_if(grouped.begin(), grouped.end(), [&](const LearnTopic& t) { return t.id == open_id; });
  if (found == grouped.end()) return std::nullopt;
  ArticleModel model;
  model.index = static_cast<std::size_t>(found - grouped.begin());
  // For the first of 13 topics index is 0 and position 1, previous is unset and next is 1; for the
  // last, index is 12, position 13 and next is unset.
  model.position = model.index + 1;
  model.total = grouped.size();
  if (model.index > 0) model.previous = model.index - 1;
  // Written as an addition because the sizes are unsigned, where subtracting from a size can wrap
  // around.
  if (model.index + 1 < grouped.size()) model.next = model.index + 1;
  model.section_label = found->section ? *found->section : std::string(learn_text(LearnText::StartHere));
  // The optionals are compared as a whole: two unset sections are equal, so the topics under Start
  // here are siblings of one another.
  for (std::size_t i = 0; i < grouped.size(); ++i)
    if (grouped[i].section == found->section) model.siblings.push_back(i);
  return model;
}

}  // namespace shell::learn
