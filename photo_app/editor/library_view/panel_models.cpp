/*
 * Builds display records from the library, filter, rules and photo passed in as const, and keeps
 * nothing between calls. Chips hold a closure that edits whatever Filter or Rules it is handed
 * later, so building them changes nothing, and their lit state is that of the moment they were
 * built: after a change the records have to be built again. Sidebar rows carry the Source they
 * stand for, and same_source marks the one matching the library's present source. Several parts
 * are paired by position, such as view segments with view indexes and rule values with their
 * texts, so their order matters.
 */
#include "photo_app/editor/library_view/panel_models.h"

#include <algorithm>
#include <array>

#include "photo_app/editor/library_view/folder_tree.h"
#include "photo_app/editor/library_view/formatters.h"
#include "photo_app/editor/window/element_builders.h"
#include "photo_app/imaging/capture_text.h"
#include "photo_app/library/save.h"
#include "shell/placeholders.h"

namespace photo_app::editor::library_view {

namespace lib = photo_app::library;
using commands::ActionValue;
using commands::PhotoAction;

// --- Header bar -------------------------------------------------------------------

std::vector<FilterChip> filter_chips(const lib::Filter& f, bool advanced) {
  // A chip's lit state is read from the filter now, while its change works on the filter it is
  // given and toggles from that one's value. Chips combine, apart from those that write the same
  // field.
  std::vector<FilterChip> chips;
  // Lit only when none of the four fields narrows the list. A filter with min_rating 2 and nothing
  // else therefore lights neither this chip nor the three-star one.
  chips.push_back({"f-all", LibraryText::FilterAll,
                   !f.label && f.flag == lib::FlagFilter::any && f.min_rating == 0 && !f.edited_only,
                   [](lib::Filter& x) {
                     x.edited_only = false;
                     x.flag = lib::FlagFilter::any;
                     x.label.reset();
                     x.min_rating = 0;
                   }});
  // Shares the single flag field with "f-rejected", so switching one on replaces the other. A
  // second press goes back to any.
  chips.push_back({"f-picked", LibraryText::FilterPicked, f.flag == lib::FlagFilter::picked, [](lib::Filter& x) {
                     x.flag = x.flag == lib::FlagFilter::picked ? lib::FlagFilter::any : lib::FlagFilter::picked;
                   }});
  // Any minimum of 3 or more counts as on: 4 lights the chip, and pressing it then gives 0, not 3.
  // From 1 or 2 a press raises the minimum to 3.
  chips.push_back({"f-three", LibraryText::FilterThreeStars, f.min_rating >= 3,
                   [](lib::Filter& x) { x.min_rating = x.min_rating < 3 ? 3 : 0; }});
  chips.push_back({"f-edited", LibraryText::FilterEdited, f.edited_only,
                   [](lib::Filter& x) { x.edited_only = !x.edited_only; }});
  // Without this chip a rejected filter can still be in force; "f-all" is then unlit and clears
  // it.
  if (advanced)
    chips.push_back({"f-rejected", LibraryText::FilterNotUsed, f.flag == lib::FlagFilter::rejected,
                     [](lib::Filter& x) {
                       x.flag = x.flag == lib::FlagFilter::rejected ? lib::FlagFilter::any : lib::FlagFilter::rejected;
                     }});
  return chips;
}

namespace {
// Indexed by label number, so the order is part of the ids that label_swatch_id makes, and its
// clamp to 0..5 must follow the array's size.
constexpr std::array<std::string_view, 6> kLabelKeys{"none", "red", "yellow", "green", "blue", "purple"};
}  // namespace

// An entry's position is the index view_of_segment receives, so moving entries here changes which
// view a press opens.
std::vector<ViewSegment> view_segments() {
  return {
      {"icons/layout-grid.svg", LibraryText::ViewGrid, LibraryText::ViewGridTip, "g", std::nullopt},
      {"icons/maximize-2.svg", LibraryText::ViewLoupe, LibraryText::ViewLoupeTip, "e", LibraryText::ViewLoupeAlias},
      {"icons/columns-2.svg", LibraryText::ViewCompare, LibraryText::ViewCompareTip, "c", std::nullopt},
      {"icons/images.svg", LibraryText::ViewSurvey, LibraryText::ViewSurveyTip, "n", LibraryText::ViewSurveyAlias},
  };
}

// The cast relies on LibraryView's first four values being numbered in the order of
// view_segments(). The bound is tested first, so no larger index is ever cast.
LibraryView view_of_segment(std::size_t index) {
  return index <= 3 ? static_cast<LibraryView>(index) : LibraryView::Grid;
}

// Out-of-range labels are held to the nearest key: -1 gives "f-label-none" and 9 gives
// "f-label-purple".
std::string label_swatch_id(int label) {
  return "f-label-" + std::string(kLabelKeys[static_cast<std::size_t>(std::clamp(label, 0, 5))]);
}

// --- Status bar ---------------------------------------------------------------------

std::string status_text(std::size_t photos, std::size_t selected, const std::optional<std::string>& undo_notice) {
  const std::string n = std::to_string(photos), s = std::to_string(selected);
  std::string text = shell::fill_placeholders(library_text(LibraryText::PhotoCounts), {{"n", n}, {"selected", s}});
  // Appended after the placeholders are filled, so braces or names inside the notice are left as
  // they are.
  if (undo_notice) text += "    " + *undo_notice;
  return text;
}

std::string job_text(JobKind kind, std::uint64_t done, std::uint64_t total) {
  // The last branch takes every kind other than Import and Export, so a new JobKind would show the
  // print text until it gets a branch of its own.
  const LibraryText id = kind == JobKind::Import   ? LibraryText::Importing
                         : kind == JobKind::Export ? LibraryText::Exporting
                                                   : LibraryText::PreparingPrint;
  const std::string d = std::to_string(done), t = std::to_string(total);
  return shell::fill_placeholders(library_text(id), {{"done", d}, {"total", t}});
}

std::uint32_t stepped_thumb_size(std::uint32_t stored, int step) {
  // With stored 10 and step -20 the sum is -10, which is held to 120. In 32-bit unsigned numbers
  // it would wrap to a huge value and be held to 320 instead.
  const std::int64_t sum = static_cast<std::int64_t>(stored) + step;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 120, 320));
}

std::string thumb_size_text(std::uint32_t stored) {
  const std::string n = std::to_string(stored);
  return shell::fill_placeholders(library_text(LibraryText::ThumbSize), {{"n", n}});
}

// --- Sources sidebar -------------------------------------------------------------------

bool same_source(const lib::Source& a, const lib::Source& b) {
  // The std::get calls below depend on this test: once the kinds agree, b holds the same
  // alternative as a, and std::get would throw if it did not.
  if (a.kind.index() != b.kind.index()) return false;
  if (const auto* f = std::get_if<lib::Source::Folder>(&a.kind)) return f->id == std::get<lib::Source::Folder>(b.kind).id;
  if (const auto* al = std::get_if<lib::Source::Album>(&a.kind)) return al->id == std::get<lib::Source::Album>(b.kind).id;
  // Names are compared with ==, unlike keyword_suggestions, which matches through same_keyword.
  if (const auto* k = std::get_if<lib::Source::Keyword>(&a.kind))
    return k->name == std::get<lib::Source::Keyword>(b.kind).name;
  // The remaining kinds are told apart by their alternative alone, so equal kinds mean equal
  // sources.
  return true;
}

SidebarModel sidebar_model(const lib::Library& library, const std::set<std::int64_t>& folded, bool advanced) {
  SidebarModel model;
  auto row = [&](std::string id, std::string icon, std::string text, std::uint32_t count, lib::Source source) {
    SourceRow r;
    r.id = std::move(id);
    r.icon = std::move(icon);
    r.text = std::move(text);
    r.count = count;
    // Must come before the next step, which moves source away.
    r.current = same_source(source, library.source);
    r.source = std::move(source);
    return r;
  };
  // Read by fixed position: 0 all, 1 last import, 2 picked, 3 edited, 4 extra versions.
  const auto& counts = library.source_counts;
  model.library_rows.push_back(row("all", "icons/images.svg", text_of(LibraryText::AllPhotos), counts[0], {lib::Source::AllPhotos{}}));
  model.library_rows.push_back(
      row("last-import", "icons/import.svg", text_of(LibraryText::LastImport), counts[1], {lib::Source::LastImport{}}));
  model.library_rows.push_back(row("picked", "icons/flag.svg", text_of(LibraryText::Picked), counts[2], {lib::Source::Picked{}}));
  model.library_rows.push_back(
      row("edited", "icons/sliders-horizontal.svg", text_of(LibraryText::Edited), counts[3], {lib::Source::Edited{}}));
  // Outside Advanced mode the row appears only once there is at least one extra version to show.
  if (advanced || counts[4] != 0)
    model.library_rows.push_back(
        row("copies", "icons/copy.svg", text_of(LibraryText::ExtraVersions), counts[4], {lib::Source::Copies{}}));

  // The folded ids decide which folders are listed at all. Each row's entry.folder is an index
  // into library.folders, not a folder id; the row id and source use the id.
  for (const FolderRow& f : visible_folder_rows(library.folders, folded)) {
    const lib::Folder& folder = library.folders[f.entry.folder];
    SourceRow r = row("folder-" + std::to_string(folder.id), "icons/folder.svg", folder.name, folder.count,
                      {lib::Source::Folder{folder.id}});
    r.left_padding = f.left_padding;
    // Left unset for a folder without children, which keeps "nothing to fold" apart from
    // "unfolded".
    if (f.entry.has_children) r.folded = f.folded;
    r.tip = folder.path;
    r.menu_path = folder.path;
    model.folder_rows.push_back(std::move(r));
  }
  // One pass splits the albums into smart and plain rows, each list keeping the library's order.
  for (const lib::Album& album : library.albums) {
    SourceRow r = row("album-" + std::to_string(album.id), album.smart ? "icons/funnel.svg" : "icons/library.svg",
                      album.name, album.count, {lib::Source::Album{album.id}});
    r.album = album.id;
    r.album_name = album.name;
    (album.smart ? model.smart_rows : model.album_rows).push_back(std::move(r));
  }
  // Read after the album loop because it depends on smart_rows. Advanced mode shows the section
  // even when it is empty.
  model.show_smart_section = advanced || !model.smart_rows.empty();
  // The first keywords in list order are kept: 250 give 200 rows, 12 give 12.
  const std::size_t keywords = std::min(library.keywords.size(), kSidebarKeywordLimit);
  for (std::size_t i = 0; i < keywords; ++i) {
    const lib::KeywordCount& k = library.keywords[i];
    model.keyword_rows.push_back(row("keyword-" + k.name, "icons/tag.svg", k.name, k.count, {lib::Source::Keyword{k.name}}));
  }
  return model;
}

// --- Info panel ----------------------------------------------------------------------------

std::vector<FactRow> fact_rows(const lib::Photo& photo) {
  // Time taken, frame size, file size and folder always get a row; camera, lens, exposure and
  // place are left out when the photo has no value for them.
  std::vector<FactRow> rows;
  rows.push_back({LibraryText::Taken, capture_time_text(photo.taken, library_text(LibraryText::Months))});
  if (!photo.camera.empty()) rows.push_back({LibraryText::Camera, photo.camera});
  if (!photo.lens.empty()) rows.push_back({LibraryText::Lens, photo.lens});
  if (std::string exposure = imaging::exposure_summary(photo); !exposure.empty())
    rows.push_back({LibraryText::Exposure, std::move(exposure)});
  rows.push_back({LibraryText::FrameSize, frame_size_text(photo.width, photo.height)});
  rows.push_back({LibraryText::FileSize, file_size_text(photo.size)});
  rows.push_back({LibraryText::Folder, folder_text(photo.path)});
  if (photo.position) rows.push_back({LibraryText::Place, place_text(photo.position->lat, photo.position->lon)});
  return rows;
}

std::vector<std::string> keyword_suggestions(const std::vector<lib::KeywordCount>& keywords,
                                             const std::vector<std::string>& photo_keywords, std::size_t limit) {
  std::vector<std::string> out;
  for (const lib::KeywordCount& k : keywords) {
    // Tested before adding, so a limit of 0 gives an empty list. Stopping here also spares
    // comparing the rest of a long keyword list with the photo's own.
    if (out.size() >= limit) break;
    const bool has = std::any_of(photo_keywords.begin(), photo_keywords.end(),
                                 [&](const std::string& own) { return lib::same_keyword(own, k.name); });
    if (!has) out.push_back(k.name);
  }
  return out;
}

// --- Smart-album rules -------------------------------------------------------------------------

std::vector<RuleRow> rule_rows(const lib::Rules& rules) {
  const std::string any = text_of(LibraryText::RuleAny);
  std::vector<RuleRow> rows;

  RuleRow stars{LibraryText::RuleStars, {}};
  // Chip 0 reads as "any" and sets a minimum of 0; chip 3 reads "3+". Each closure copies n, since
  // it runs after the loop has ended.
  for (std::uint8_t n = 0; n <= 5; ++n)
    stars.chips.push_back({"rule-stars-" + std::to_string(n), n == 0 ? any : std::to_string(n) + "+",
                           rules.min_rating == n, [n](lib::Rules& r) { r.min_rating = n; }});
  rows.push_back(std::move(stars));

  RuleRow flag{LibraryText::RuleFlag, {}};
  // An empty optional means no rule, so comparing optionals lights the first chip when the flag is
  // unset. Values and texts are paired by index.
  const std::array<std::optional<lib::FlagRule>, 3> flags{std::nullopt, lib::FlagRule::picked, lib::FlagRule::rejected};
  const std::array<std::string, 3> flag_texts{any, text_of(LibraryText::Pick), text_of(LibraryText::NotUsed)};
  for (std::size_t i = 0; i < flags.size(); ++i)
    flag.chips.push_back({"rule-flag-" + std::to_string(i), flag_texts[i], rules.flag == flags[i],
                          [value = flags[i]](lib::Rules& r) { r.flag = value; }});
  rows.push_back(std::move(flag));

  // The colour labels' chips come from the window's chip builder; their
  // record here carries the same ids, texts and changes.
  RuleRow label{LibraryText::RuleLabel, {}};
  // -1 stands for no label rule, matching the first choice of the loop below.
  const int current = rules.label ? static_cast<int>(*rules.label) : -1;
  for (int choice = -1, index = 0; choice <= 5; ++choice) {
    // Choice 0 is passed over before index advances, so ids stay without a gap: choice -1 is
    // "rule-label-0", 1 is "rule-label-1" and 5 is "rule-label-5".
    if (choice == 0) continue;
    label.chips.push_back({"rule-label-" + std::to_string(index++), window::label_choice_text(choice), choice == current, [choice](lib::Rules& r) {
                             if (choice < 0)
                               r.label.reset();
                             else
                               r.label = static_cast<lib::LabelRule>(choice);
                           }});
  }
  rows.push_back(std::move(label));

  RuleRow edited{LibraryText::RuleEdited, {}};
  // Three states: unset accepts either, while false is a rule of its own, asking for photos that
  // are not edited.
  const std::array<std::optional<bool>, 3> edits{std::nullopt, true, false};
  const std::array<LibraryText, 3> edit_texts{LibraryText::RuleAny, LibraryText::RuleYes, LibraryText::RuleNo};
  for (std::size_t i = 0; i < edits.size(); ++i)
    edited.chips.push_back({"rule-edited-" + std::to_string(i), text_of(edit_texts[i]), rules.edited == edits[i],
                            [value = edits[i]](lib::Rules& r) { r.edited = value; }});
  rows.push_back(std::move(edited));

  RuleRow taken{LibraryText::RuleTaken, {}};
  // Paired by index with day_texts. A stored number of days not listed here, such as 14, lights no
  // chip and stays until one is pressed.
  const std::array<std::optional<std::uint32_t>, 4> days{std::nullopt, 7u, 30u, 365u};
  const std::array<LibraryText, 4> day_texts{LibraryText::RuleAny, LibraryText::RuleLast7, LibraryText::RuleLast30,
                                             LibraryText::RuleLastYear};
  for (std::size_t i = 0; i < days.size(); ++i)
    taken.chips.push_back({"rule-days-" + std::to_string(i), text_of(day_texts[i]), rules.days == days[i],
                           [value = days[i]](lib::Rules& r) { r.days = value; }});
  rows.push_back(std::move(taken));
  return rows;
}

namespace {
// Null both when the source is not an album and when its id is no longer in the list. The pointer
// refers into library.albums, so it must not be kept across a change to that vector.
const lib::Album* source_album(const lib::Library& library) {
  const auto* album = std::get_if<lib::Source::Album>(&library.source.kind);
  if (!album) return nullptr;
  for (const lib::Album& a : library.albums)
    if (a.id == album->id) return &a;
  return nullptr;
}
}  // namespace

const lib::Album* shown_smart_album(const lib::Library& library) {
  const lib::Album* album = source_album(library);
  return album && album->smart ? album : nullptr;
}

// Not the plain opposite of shown_smart_album: with no album found, this is false and that one is
// null.
bool shows_plain_album(const lib::Library& library) {
  const lib::Album* album = source_album(library);
  return album && !album->smart;
}

// --- Edit workspace ---------------------------------------------------------------------------

LibraryText edit_hint(EditTool tool, const std::optional<ShownPhoto>& shown) {
  // Every tool but Masks has one fixed hint; Masks leaves the switch because its hint depends on
  // the selected mask.
  switch (tool) {
    case EditTool::None: return LibraryText::HintNoTool;
    case EditTool::Crop: return LibraryText::HintCrop;
    case EditTool::Spots: return LibraryText::HintSpots;
    case EditTool::RedEye: return LibraryText::HintRedEye;
    case EditTool::Masks: break;
  }
  // The brush hint needs a shown photo, a selected mask id, a mask with that id and a brush area
  // on it. If any of these fails, the general mask hint is returned.
  if (shown && shown->selected_mask)
    for (const settings::Mask& mask : shown->settings.masks)
      if (mask.id == *shown->selected_mask && mask.area.is<settings::Area::Brush>()) return LibraryText::HintBrush;
  return LibraryText::HintMasks;
}

}  // namespace photo_app::editor::library_view
