/*
 * Turns the arguments of a tagging call into one TagChange and hands it on as a pending edit.
 * tag_photos does the checking, cutting and splitting up front, so a refused argument means no
 * edit is made. apply_tag_change later runs once for each photo record it is given and does no
 * checks of its own.
 */
#include "photo_app/ai/tag_tool.h"

#include <algorithm>

#include "photo_app/ai/edit_step.h"
#include "photo_app/ai/texts.h"
#include "photo_app/imaging/capture_text.h"
#include "photo_app/library/save.h"
#include "photo_app/library/text.h"

namespace photo_app::ai {

namespace lib = photo_app::library;

namespace {

bool has_keyword(const std::vector<std::string>& keywords, std::string_view keyword) {
  return std::any_of(keywords.begin(), keywords.end(),
                     [&](const std::string& k) { return lib::same_keyword(k, keyword); });
}

// The texts "sea" and "sun,sand" become "sea,sun,sand", so a comma inside one text splits it just
// as a comma between two does.
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ',';
    out += text;
  }
  return out;
}

}  // namespace

// Adding comes before removing, so a keyword named in both lists ends up off the photo. A field
// left empty in the change keeps the record's value.
void apply_tag_change(const TagChange& change, lib::PhotoMeta& meta) {
  if (change.rating) meta.rating = *change.rating;
  if (change.flag) meta.flag = *change.flag;
  if (change.label) meta.label = *change.label;
  for (const std::string& keyword : change.add_keywords)
    if (!has_keyword(meta.keywords, keyword)) meta.keywords.push_back(keyword);
  if (!change.remove_keywords.empty())
    std::erase_if(meta.keywords, [&](const std::string& k) { return has_keyword(change.remove_keywords, k); });
  if (change.title) meta.title = *change.title;
  if (change.caption) meta.caption = *change.caption;
}

ToolCallOutcome tag_photos(editor::Editor& editor, const DispatchState& state, TagArgs args) {
  auto targets = resolve_target_ids(editor, args.ids);
  if (!targets) return targets.error();
  TagChange change;
  if (args.rating) {
    if (*args.rating > 5) return invalid_arguments("rating is 0 to 5.");
    change.rating = *args.rating;
  }
  if (args.flag) {
    auto flag = parse_tag_flag(*args.flag);
    if (!flag) return flag.error();
    change.flag = *flag;
  }
  if (args.label) {
    auto label = parse_label_arg(*args.label);
    if (!label) return label.error();
    change.label = static_cast<lib::Label>(*label);
  }
  // One text, split the way keyword text the user types is.
  if (args.add_keywords) change.add_keywords = imaging::parse_keywords(joined(*args.add_keywords));
  // These are not split: "sea,sun" is compared as one keyword.
  if (args.remove_keywords) change.remove_keywords = std::move(*args.remove_keywords);
  // The added keywords are counted after splitting, so a single text holding 201 of them is
  // refused.
  if (change.add_keywords.size() > kMaxTagKeywords || change.remove_keywords.size() > kMaxTagKeywords)
    return invalid_arguments("At most 200 keywords at once.");
  if (args.title) change.title = std::string(lib::first_chars(*args.title, lib::kMaxTextChars));
  if (args.caption) change.caption = std::string(lib::first_chars(*args.caption, lib::kMaxTextChars));

  // The step can run after this function has returned, so the lambda owns the change instead of
  // referring to it.
  return pending_edit(state, std::move(*targets), std::string(ai_text(AiText::TagStep)),
                      [change = std::move(change)](std::int64_t, lib::PhotoMeta& meta) { apply_tag_change(change, meta); });
}

}  // namespace photo_app::ai
