#include "shell/app/learn_host.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/edit_panel_commands.h"
#include "photo_app/editor/commands/view_commands.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/editor/window/main_window.h"
#include "shell/home/samples/sample_set.h"
#include "shell/home/samples/write_sample.h"
#include "shell/home/view/start_screen.h"
#include "shell/learn/progress.h"
#include "shell/learn/samples.h"
#include "shell/learn/show_me.h"
#include "shell/learn/view/learn_panel.h"
#include "shell/learn/view/tour_card.h"
#include "shell/language.h"
#include "shell/settings/change.h"

namespace shell::app {
namespace {

namespace editor = photo_app::editor;
namespace commands = photo_app::editor::commands;

editor::EditTool edit_tool(learn::EditTool tool) {
  switch (tool) {
    case learn::EditTool::Crop: return editor::EditTool::Crop;
    case learn::EditTool::Spots: return editor::EditTool::Spots;
    case learn::EditTool::Masks: return editor::EditTool::Masks;
    case learn::EditTool::RedEye: return editor::EditTool::RedEye;
    case learn::EditTool::None: break;
  }
  return editor::EditTool::None;
}

// The demonstrations' hold on the main window: every step goes through the
// window's Editor (joining an update already running, as the import's
// follow-up is) and brings the window forward.
class MainWindowShowMe final : public learn::ShowMeWindow {
 public:
  void set_window(editor::window::MainWindow* window) { window_ = window; }

  void import_then(const std::filesystem::path& file, std::function<void(learn::ShowMeWindow&)> then) override {
    update([&](editor::Editor& e) {
      // The window's own import-then: once that import has finished, the
      // photo is selected and Edit shown, then the step runs.
      commands::command_host(e).import_then(e, file, [this, then = std::move(then)](editor::Editor&) {
        if (then) then(*this);
      });
    });
  }

  void show_library_grid() override {
    update([](editor::Editor& e) {
      editor::switch_workspace(e, editor::Workspace::Library);
      commands::set_library_view(e, editor::LibraryView::Grid);
    });
    bring_forward();
  }

  void set_tool(learn::EditTool tool) override {
    update([tool](editor::Editor& e) { commands::set_tool(e, edit_tool(tool)); });
    bring_forward();
  }

  void show_looks_tab() override {
    update([](editor::Editor& e) { commands::set_left_panel_tab(e, 0); });
    if (window_) window_->update();
  }

  void show_tour_card(learn::TourCard card) override {
    if (window_) learn::view::show_tour_card_later(window_, &window_->tour(), std::move(card));
  }

 private:
  void update(const editor::EditorBody& body) {
    if (window_) editor::update_or_join(window_->editor_handle(), body);
  }
  void bring_forward() {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
  }

  QPointer<editor::window::MainWindow> window_;
};

learn::ShowMeWindow* show_me_window() {
  static MainWindowShowMe* demonstrations = new MainWindowShowMe();
  editor::window::MainWindow* window = editor::window::main_window();
  if (!window) return nullptr;
  demonstrations->set_window(window);
  return demonstrations;
}

// A learn record written through the sample library: its file and the whole
// companion table as the library's own file records, alive for the write.
base::Result<std::filesystem::path> write_sample(const learn::SamplePhoto& sample, const std::filesystem::path& folder) {
  std::vector<home::SampleFile> companions;
  companions.reserve(sample.companions.size());
  for (const learn::SampleFile& file : sample.companions) companions.push_back({file.name, file.bytes});
  home::SamplePhoto written;
  written.id = sample.id;
  written.title = sample.title;
  written.description = sample.description;
  written.detail = sample.caption;
  written.sample = {sample.file.name, sample.file.bytes};
  written.companions = companions;
  return home::write_sample_photo(written, folder);
}

base::Result<std::filesystem::path> samples_folder() {
  if (auto folder = home::samples_dir()) return *folder;
  return base::fail("there is no home folder for the samples");
}

// A learn panel on the shared set that builds itself again in a new
// language; its texts are read when it builds.
learn::view::LearnPanel* learn_panel(QWidget* parent) {
  auto* panel = new learn::view::LearnPanel(parent, {}, learned_slot());
  struct LanguageWatch : QObject {
    using QObject::QObject;
    Subscription subscription;
    int language = language_index();
  };
  auto* watch = new LanguageWatch(panel);
  watch->subscription = settings::observe_preferences([watch, panel] {
    if (watch->language == language_index()) return;
    watch->language = language_index();
    panel->rebuild();
  });
  return panel;
}

}  // namespace

std::shared_ptr<LearnedSlot> learned_slot() {
  static const std::shared_ptr<LearnedSlot> slot = std::make_shared<LearnedSlot>();
  return slot;
}

QWidget* make_side_learn_panel(QWidget* parent) { return learn_panel(parent); }

void give_learn_page(home::view::StartScreen& screen) {
  learn::view::LearnPanel* panel = learn_panel(&screen);
  panel->set_embedded(true);
  panel->hide();  // shown by the Learn page
  QPointer<learn::view::LearnPanel> weak(panel);
  QPointer<home::view::StartScreen> weak_screen(&screen);
  // Off the Learn page the screen lets go of the panel and its search box;
  // they go with the screen all the same.
  QPointer<QLineEdit> search(panel->search());
  QObject::connect(&screen, &QObject::destroyed, [weak, search] {
    if (search && !search->parent()) delete search.data();
    delete weak.data();
  });
  // An opened topic starts at the top of the page; the header follows the
  // list or the article.
  QObject::connect(panel, &learn::view::LearnPanel::open_topic_changed, &screen, [weak_screen] {
    if (!weak_screen) return;
    if (QScrollArea* column = weak_screen->main_column()) column->verticalScrollBar()->setValue(0);
    weak_screen->refresh();
  });
  screen.set_learn_page(home::view::LearnPage{
      panel,
      panel->search(),
      [weak] { return weak && weak->open_topic().has_value(); },
      [weak](float width) {
        if (weak) weak->set_panel_width(width);
      },
      [] { return learn::active_guide() != nullptr; },
      [] { learn::clear_guide(); },
  });
}

void install_learn_services() {
  // The pictures held in the program, matched to the learn records by file
  // name; the two tables list the same seven photos.
  learn::SamplePictures pictures;
  const std::vector<learn::SamplePhoto> records = learn::sample_photos();
  const std::span<const home::SampleFile> photos = home::sample_photos();
  for (std::size_t i = 0; i < records.size() && i < learn::kSampleCount; ++i)
    for (std::size_t j = 0; j < photos.size(); ++j)
      if (photos[j].file_name == records[i].file.name) {
        pictures.photos[i] = photos[j].bytes;
        pictures.thumbnails[i] = home::sample_info(j).thumbnail;
      }
  learn::install_sample_pictures(pictures);
  learn::install_show_me_services({.samples = {&samples_folder, &write_sample}, .main_window = &show_me_window});
}

}  // namespace shell::app
