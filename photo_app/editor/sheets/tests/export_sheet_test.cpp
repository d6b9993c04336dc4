/*
 * Drives the export sheet through its named widgets and checks what read_form() returns and what
 * reaches the handlers, which record their arguments instead of exporting or storing. The later
 * tests check the table of built-in presets and call finish_export_job directly, comparing status
 * line, tool reply and recorded skills. Both fixtures set the language index before any text is
 * made, since the expected strings are fixed.
 */
#include "photo_app/editor/sheets/export_sheet.h"

#include <QLineEdit>

#include "photo_app/editor/sheets/export_report.h"
#include "photo_app/editor/sheets/tests/sheet_fixture.h"
#include "shell/language.h"

namespace photo_app::editor::sheets {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The handlers write into the fixture's members, so a test reads started, started_ids and stored
// to see what the sheet sent. An empty optional means that the handler was not called.
class ExportSheetWidget : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    shell::set_language_index(0);
    handlers.start_export = [this](std::vector<std::int64_t> ids, store::Options options) {
      started_ids = std::move(ids);
      started = std::move(options);
    };
    handlers.store_presets = [this](std::vector<store::Preset> presets) { stored = std::move(presets); };
    // Answers at once, inside the click, so a test can check the folder in its next line.
    handlers.choose_folder = [this](QWidget&, std::function<void(std::optional<fs::path>)> done) { done(offered); };
  }
  // Goes through open_export_state, so the rules for the starting values are tested together with
  // the sheet. The defaults give no stored options, no last folder and no saved presets.
  std::unique_ptr<ExportSheet> open_sheet(std::vector<std::int64_t> ids, store::Options stored_options = {},
                                          std::optional<fs::path> last_folder = {},
                                          std::vector<store::Preset> presets = {}) {
    auto sheet = std::make_unique<ExportSheet>(
        open_export_state(std::move(ids), std::move(stored_options), last_folder, std::move(presets)), handlers);
    sheet->show();
    return sheet;
  }
  // A missing input is skipped silently here, and typed() gives an empty text for one; a wrong id
  // therefore shows up only in a later expectation.
  static void type(QWidget& root, const std::string& id, const std::string& text) {
    if (auto* input = find<QLineEdit>(root, id)) input->setText(QString::fromStdString(text));
  }
  static std::string typed(QWidget& root, const std::string& id) {
    auto* input = find<QLineEdit>(root, id);
    return input ? input->text().toStdString() : "";
  }

  ExportSheetHandlers handlers;
  std::optional<store::Options> started;
  std::vector<std::int64_t> started_ids;
  std::optional<std::vector<store::Preset>> stored;
  std::optional<fs::path> offered = fs::path("/home/anna/Export");
};

TEST_F(ExportSheetWidget, TitleFolderAndTheStartButton) {
  auto one = open_sheet({5});
  EXPECT_EQ(find<ui::components::button::ButtonWidget>(*one, "export-go")->record().label, "Export the photo");
  EXPECT_TRUE(disabled(*one, "export-go")) << "no folder yet";
  // Clicking the disabled button must not reach the handler, even though the sheet already has a
  // photo to export.
  click(*one, "export-go");
  EXPECT_FALSE(started);
  click(*one, "export-folder");
  EXPECT_FALSE(disabled(*one, "export-go"));
  EXPECT_EQ(label_text(*one, "export-folder-path"), "/home/anna/Export");
  click(*one, "export-go");
  ASSERT_TRUE(started);
  EXPECT_EQ(started_ids, std::vector<std::int64_t>{5});
  EXPECT_EQ(started->folder, fs::path("/home/anna/Export"));

  // The folder is never clicked here, so the path shown can only come from the last folder passed
  // in.
  auto three = open_sheet({1, 2, 3}, {}, fs::path("/last"));
  EXPECT_EQ(find<ui::components::button::ButtonWidget>(*three, "export-go")->record().label, "Export photos: 3");
  EXPECT_EQ(label_text(*three, "export-folder-path"), "/last") << "the window's last export folder";
}

TEST_F(ExportSheetWidget, QualityAndSizeFollowTheirValues) {
  auto sheet = open_sheet({1});
  EXPECT_TRUE(shown(*sheet, "export-quality"));
  slide(*sheet, "export-quality", 70);
  choose(*sheet, "export-format", 2);  // PNG
  EXPECT_FALSE(shown(*sheet, "export-quality"));
  choose(*sheet, "export-format", 0);
  EXPECT_TRUE(shown(*sheet, "export-quality"));
  EXPECT_EQ(sheet->read_form().quality, 70) << "the quality stays while hidden";
  choose(*sheet, "export-format", 3);
  EXPECT_EQ(sheet->read_form().file_type, store::FileType::Tiff);

  EXPECT_EQ(chosen(*sheet, "export-size"), 0u);
  EXPECT_FALSE(shown(*sheet, "export-long-side"));
  // Index 4 is the own size. Coming from full size there is no long side to keep, so the field
  // starts at 3000.
  choose(*sheet, "export-size", 4);  // own size from full size
  EXPECT_TRUE(shown(*sheet, "export-long-side"));
  EXPECT_EQ(typed(*sheet, "export-long-side"), "3000");
  EXPECT_EQ(sheet->read_form().long_edge, 3000u);
  choose(*sheet, "export-size", 1);
  EXPECT_EQ(typed(*sheet, "export-long-side"), "2048");
  // The marked size is derived from the value, not from the last click, so the selection goes back
  // to index 1 while the value is 2048.
  choose(*sheet, "export-size", 4);
  EXPECT_EQ(chosen(*sheet, "export-size"), 1u) << "own size keeps 2048, which marks Web 2048 px";

  choose(*sheet, "export-size", 4);
  // Sets a value through the state instead of a click, so the own-size input is tested from a
  // known 3000.
  sheet->change([](ExportSheetState& s) { s.options.long_edge = 3000; });
  struct Typed {
    const char* text;
    std::uint32_t edge;
  };
  // Readable numbers are limited to 16 through 30000: 5 becomes 16 and 99999 becomes 30000. Spaces
  // and a leading plus are accepted. Letters, a negative number and 4294967296, one more than 32
  // bits hold, are not limited but leave the old 3000.
  for (const Typed& t : {Typed{"letters", 3000}, Typed{"5", 16}, Typed{"+800", 800}, Typed{"99999", 30000},
                         Typed{" 2048 ", 2048}, Typed{"-5", 3000}, Typed{"4294967296", 3000}}) {
    // Reset before each entry; otherwise a rejected text would show the previous entry's result
    // instead of 3000.
    sheet->change([](ExportSheetState& s) { s.options.long_edge = 3000; });
    type(*sheet, "export-long-side", t.text);
    EXPECT_EQ(sheet->read_form().long_edge, t.edge) << t.text;
  }
}

TEST_F(ExportSheetWidget, NamingWatermarkAndIncludedData) {
  auto sheet = open_sheet({1});
  EXPECT_FALSE(shown(*sheet, "export-name"));
  choose(*sheet, "export-naming", 1);
  EXPECT_TRUE(shown(*sheet, "export-name"));
  // The numbered kind takes effect with the choice, even while its name is still empty.
  EXPECT_EQ(sheet->read_form().naming, (store::Naming{store::Naming::Kind::Numbered, ""}));
  type(*sheet, "export-name", "Holiday");
  // The spaces at both ends and the colon must go, while the hyphen and the letters stay.
  type(*sheet, "export-suffix", "  -edited: ");
  store::Options form = sheet->read_form();
  EXPECT_EQ(form.naming.name, "Holiday");
  EXPECT_EQ(form.suffix, "-edited") << "cleaned for file names";

  EXPECT_FALSE(shown(*sheet, "mark-corner"));
  click(*sheet, "watermark");
  EXPECT_TRUE(shown(*sheet, "mark-corner"));
  // The mark is switched on and its controls are visible, yet the form carries none until there is
  // text.
  EXPECT_FALSE(sheet->read_form().watermark) << "an empty watermark text is dropped";
  type(*sheet, "mark-text", "© Anna");
  // Index 4 is the center, after the four corners.
  choose(*sheet, "mark-corner", 4);
  slide(*sheet, "mark-size", 12);
  slide(*sheet, "mark-opacity", 40);
  form = sheet->read_form();
  ASSERT_TRUE(form.watermark);
  EXPECT_EQ(*form.watermark, (store::Watermark{"© Anna", store::Corner::Center, 12, 40}));
  click(*sheet, "watermark");
  // Switching off removes the watermark from the form only; the typed text must survive for
  // switching on again.
  EXPECT_FALSE(sheet->read_form().watermark);
  EXPECT_EQ(typed(*sheet, "mark-text"), "© Anna") << "the input keeps its text";

  save_picture(*sheet, "export-sheet.png", {560, 1400});
  // Both options start ticked, so a single click on each turns them off.
  click(*sheet, "keep-capture");
  click(*sheet, "write-info");
  form = sheet->read_form();
  EXPECT_FALSE(form.keep_capture);
  EXPECT_FALSE(form.write_info);
  choose(*sheet, "export-space", 1);
  choose(*sheet, "export-sharpen", 2);
  form = sheet->read_form();
  EXPECT_EQ(form.space, store::ColorSpace::DisplayP3);
  EXPECT_EQ(form.sharpen, store::Sharpen::Print);
}

TEST_F(ExportSheetWidget, PresetsBuiltInAndSaved) {
  store::Preset web_suffix;
  web_suffix.name = "Mine";
  web_suffix.options.suffix = "-web";
  web_suffix.options.file_type = store::FileType::Webp;
  // The four built-in presets take buttons 0 to 3, so the saved one is button 4.
  auto sheet = open_sheet({1}, {}, {}, {web_suffix});
  // The folder is chosen before the preset, because built-in presets hold no folder and must not
  // clear this one.
  click(*sheet, "export-folder");
  click(*sheet, "export-preset-2");  // For Instagram
  store::Options form = sheet->read_form();
  EXPECT_EQ(form.folder, fs::path("/home/anna/Export")) << "the chosen folder stays";
  EXPECT_EQ(form.quality, 85);
  EXPECT_EQ(form.long_edge, 1080u);
  EXPECT_EQ(form.sharpen, store::Sharpen::Screen);
  EXPECT_FALSE(form.keep_capture);
  EXPECT_EQ(typed(*sheet, "export-long-side"), "1080");

  // Typed before the preset is applied, to set the input's "-edited" against the preset's own
  // "-web".
  type(*sheet, "export-suffix", "-edited");
  click(*sheet, "export-preset-4");  // the saved one
  form = sheet->read_form();
  EXPECT_EQ(form.file_type, store::FileType::Webp);
  EXPECT_EQ(form.suffix, "-edited") << "the suffix input wins over the preset's suffix";

  type(*sheet, "export-preset-name", "   ");
  click(*sheet, "save-export-preset");
  EXPECT_FALSE(stored) << "a blank name saves nothing";
  // The name is trimmed before it is compared, so " Mine " matches the saved "Mine" and the list
  // stays at one entry.
  type(*sheet, "export-preset-name", " Mine ");
  click(*sheet, "save-export-preset");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u) << "the preset of the same name is replaced";
  // The stored options are those of the current form, not the ones the old preset held.
  EXPECT_EQ((*stored)[0].options.suffix, "-edited");
  type(*sheet, "export-preset-name", "mine");
  click(*sheet, "save-export-preset");
  // The new preset is added after the first, which makes its button number 4 + 1 = 5.
  ASSERT_EQ(stored->size(), 2u) << "names differing in case are two presets";
  EXPECT_EQ((*stored)[1].name, "mine");
  EXPECT_NE(sheet->findChild<QWidget*>("export-preset-5"), nullptr) << "its button is at the end";
  EXPECT_EQ(typed(*sheet, "export-preset-name"), "mine");
}

// Pins the values the sheet test relies on, and the count of four that decides where the saved
// presets' buttons begin.
TEST(BuiltinPresets, Table) {
  shell::set_language_index(0);
  const auto presets = builtin_presets();
  ASSERT_EQ(presets.size(), 4u);
  EXPECT_EQ(presets[0].name, "Full size JPEG");
  EXPECT_EQ(presets[0].options.quality, 92);
  // No long side means full size.
  EXPECT_FALSE(presets[0].options.long_edge);
  EXPECT_EQ(presets[1].options.long_edge, 2048u);
  EXPECT_EQ(presets[3].options.file_type, store::FileType::Tiff);
  EXPECT_EQ(presets[3].options.sharpen, store::Sharpen::Print);
  // A built-in preset must not bring a folder, a watermark or a naming of its own, so applying one
  // cannot carry over somebody's private choices.
  for (const auto& p : presets) {
    EXPECT_EQ(p.options.naming.kind, store::Naming::Kind::Original);
    EXPECT_FALSE(p.options.watermark);
    EXPECT_FALSE(p.options.folder);
    EXPECT_EQ(p.options.space, store::ColorSpace::Srgb);
  }
}

// Needs an editor but no sheet: the tests call the functions that run once an export has ended.
class FinishExport : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    shell::set_language_index(0);
    make_editor();
  }
};

TEST_F(FinishExport, MessagesReplyAndPresets) {
  // Registers job 4 so that its removal can be seen. The later calls use ids 5 to 7, which were
  // never registered, and must still report.
  editor->window_jobs.push_back({std::make_shared<doc::jobs::Job>("export", 4), JobKind::Export, false});
  std::optional<ToolReply> reply;
  // Keeps the last reply only; calls that pass {} instead of the slot leave it unchanged.
  auto slot = [&](ToolReply r) { reply = std::move(r); };
  transfer::ExportSummary summary;
  summary.written = {"/out/a.jpg", "/out/b.jpg"};
  finish_export_job(*editor, 4, transfer::ExportResult{summary, std::nullopt}, "/out", slot);
  EXPECT_TRUE(editor->window_jobs.empty());
  EXPECT_EQ(host->last_status().text, "Photos exported: 2");
  EXPECT_FALSE(host->last_status().keep);
  EXPECT_EQ(host->last_status().action_label, std::optional<std::string>("Show in Files"));
  EXPECT_EQ(host->skills, std::vector<std::string>{"export"});
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<transfer::ToolReplyText>(*reply).text, "Exported 2 photo(s) to /out.");

  // The total is written plus failed: 2 + 1 = 3. Two files exist, so the action to show them
  // stays.
  summary.failed = 1;
  finish_export_job(*editor, 5, transfer::ExportResult{summary, std::nullopt}, "/out", {});
  EXPECT_EQ(host->last_status().text, "Exported 2 of 3. The others are missing or could not be read.");
  EXPECT_TRUE(host->last_status().action_label);

  // With nothing written the total is 0 + 1 = 1. The message now stays on screen, has no folder
  // action, and the tool gets an error instead of a text.
  summary.written.clear();
  finish_export_job(*editor, 6, transfer::ExportResult{summary, std::nullopt}, "/out", slot);
  EXPECT_EQ(host->last_status().text, "Exported 0 of 1. The others are missing or could not be read.");
  EXPECT_TRUE(host->last_status().keep);
  EXPECT_FALSE(host->last_status().action_label);
  EXPECT_EQ(std::get<transfer::ToolReplyError>(*reply).text, "The export did not finish.");

  finish_export_job(*editor, 7, transfer::ExportResult{std::nullopt, "no catalog"}, "/out", {});
  EXPECT_EQ(host->last_status().text, "The library could not be opened: no catalog");
  EXPECT_TRUE(host->last_status().keep);
  // The three calls that carried a summary recorded one skill each, including the one that wrote
  // nothing.
  EXPECT_EQ(host->skills.size(), 3u) << "no skill for a failed job";

  // One more than the limit: p0 to p100 are 101 presets, of which 100 remain. Finding p99 in
  // photo.json shows that the list also reached the disk.
  std::vector<store::Preset> many(101);
  for (std::size_t i = 0; i < many.size(); ++i) many[i].name = "p" + std::to_string(i);
  store_export_presets(*editor, many);
  EXPECT_EQ(editor->store.export_presets.size(), 100u);
  EXPECT_NE(library::testing::read_file(data_dir / "photo.json").find("\"p99\""), std::string::npos);
}

}  // namespace
}  // namespace photo_app::editor::sheets
