#pragma once
// Test ground of the commands: the Editor test ground with a host that also
// answers as the command host, recording what the window would have been
// asked (prompts, sheets, choosers, jobs) and answering with what a test sets.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/tests/fixture.h"

namespace photo_app::editor::commands::testing {

using editor::testing::EditorTest;

// The one QApplication of the test program (widgets and key events need it).
void ensure_widget_application();

class CommandRecordingHost : public editor::testing::RecordingHost, public CommandHost {
 public:
  struct Asked {
    Prompt prompt;
    std::function<void(std::size_t)> answered;
  };
  void ask(Prompt prompt, std::function<void(std::size_t)> answered) override {
    prompts.push_back({std::move(prompt), std::move(answered)});
  }
  void open_sheet(SheetRequest request) override { sheets.push_back(std::move(request)); }
  void close_sheet() override { ++sheets_closed; }
  void choose_import_sources(Editor&) override { ++import_choosers; }
  void choose_library_folder(Editor&, bool new_library) override { library_choosers.push_back(new_library); }
  void open_paths(Editor&, const Paths& paths) override { opened.push_back(paths); }
  void reveal_path(const std::filesystem::path& path) override { revealed.push_back(path); }
  void open_export_sheet(Editor&) override { ++export_sheets; }
  void close_guide(Editor&) override { ++guides_closed; }
  void change_preferences(const std::function<void(shell::settings::Preferences&)>& change) override {
    change(prefs);
    ++preference_changes;
  }
  bool ensure_library_open(Editor& editor) override { return library_opens ? library_opens(editor) : true; }
  std::optional<std::uint64_t> start_import_job(Editor&, const Paths& paths,
                                                const std::optional<std::filesystem::path>& copy_folder) override {
    imports.push_back({paths, copy_folder});
    return imports.size();
  }
  void start_export_job(Editor&, const std::vector<std::int64_t>& ids, const store::Options& options,
                        const ExportReply&) override {
    exports.push_back({ids, options});
  }
  void auto_straighten(Editor&) override { ++straightened; }
  void set_white_balance(Editor&, settings::WhiteBalance preset) override { white_balances.push_back(preset); }
  void apply_look_to_photo(Editor&, const settings::BuiltinLook& look) override { looks_applied.push_back(look.id); }
  void add_mask(Editor&, MaskKind kind) override { masks_added.push_back(kind); }
  shell::ml::ModelManager* model_manager() override { return models; }
  std::shared_ptr<shell::ml::ModelWindow> model_window() override { return nullptr; }

  std::vector<Asked> prompts;
  std::vector<SheetRequest> sheets;
  int sheets_closed = 0;
  int import_choosers = 0;
  std::vector<bool> library_choosers;
  std::vector<Paths> opened;
  std::vector<std::filesystem::path> revealed;
  int export_sheets = 0;
  int guides_closed = 0;
  int preference_changes = 0;
  std::function<bool(Editor&)> library_opens;
  std::vector<std::pair<Paths, std::optional<std::filesystem::path>>> imports;
  std::vector<std::pair<std::vector<std::int64_t>, store::Options>> exports;
  int straightened = 0;
  std::vector<settings::WhiteBalance> white_balances;
  std::vector<std::string> looks_applied;
  std::vector<MaskKind> masks_added;
  shell::ml::ModelManager* models = nullptr;
};

class CommandTest : public EditorTest {
 protected:
  void SetUp() override;
  // The last status message's text ("" without one).
  std::string status() const;
  // An Editor over `count` photos of a fresh package, opened.
  std::vector<std::int64_t> open_photos(int count, const std::function<void(int, library::NewPhoto&)>& change = {});
  // Shows the current photo in the Edit workspace.
  void show_in_edit(std::int64_t id);

  std::shared_ptr<CommandRecordingHost> commands = std::make_shared<CommandRecordingHost>();
};

}  // namespace photo_app::editor::commands::testing
