#pragma once
// The start screen the main window shows while no library is open: a side
// column with the application's mark, the pages and Settings; the main
// column with the greeting and search, the task cards, the New row, the
// recent libraries and the Tools, or the Templates, Samples or Learn page,
// or the search hits; the welcome sheet of the first start and the tour.
// Everything it lists comes from the registered ShellHost; whatever the user
// picks goes to the host's open_files.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "shell/home/host.h"
#include "shell/home/layout.h"
#include "shell/home/recent.h"

class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QTimer;

namespace ui::components::tour {
class Tour;
class TourView;
}  // namespace ui::components::tour

namespace shell::home::view {

class SearchField;
class WelcomeSheet;

// The learn panel as the Learn page shows it: its view, its own search box
// and whether it shows an article. The learn panel fills it in.
struct LearnPage {
  QPointer<QWidget> panel;
  QPointer<QLineEdit> search;
  std::function<bool()> article_open;
  std::function<void(float width)> set_width;
  // The running learn guide, which Escape ends.
  std::function<bool()> guide_running;
  std::function<void()> end_guide;
};

class StartScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StartScreen(QWidget* parent = nullptr);
  ~StartScreen() override;

  HomePage page() const { return page_; }
  bool tasks_expanded() const { return tasks_expanded_; }
  bool recent_expanded() const { return recent_expanded_; }
  bool advanced_chosen() const { return advanced_chosen_; }
  QLineEdit* search_input() const { return search_input_; }
  ui::components::tour::Tour* tour() const { return tour_; }
  RecentFiles& recent_files() { return recent_; }
  const HomeModel& model() const { return model_; }
  QScrollArea* main_column() const { return main_; }
  void set_learn_page(LearnPage page);

  // The handlers of the screen's controls.
  void select_page(HomePage page);
  void toggle_tasks_expanded();
  void toggle_recent_expanded();
  void clear_search_text();
  void open_single_path(const std::filesystem::path& path);
  void choose_level(bool advanced);
  void finish_welcome(bool start);
  void prompt_open_files();
  void remove_recent(const std::filesystem::path& path);
  void clear_recent();

  // Draws the current state now (it also runs by itself once per turn of the
  // event loop after any change).
  void sync();
  // Asks for a sync in the next turn of the event loop.
  void refresh();

  // The width last measured, and how many frames were asked for by it.
  float screen_width() const { return screen_width_; }
  int width_frames() const { return width_frames_; }

 signals:
  void synced();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void dragEnterEvent(QDragEnterEvent*) override;
  void dropEvent(QDropEvent*) override;
  void showEvent(QShowEvent*) override;
  void changeEvent(QEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Frame;
  void build_side();
  void build_header(const Frame& frame);
  void build_body(const Frame& frame);
  QWidget* home_page(const Frame& frame);
  QWidget* recent_section(const Frame& frame);
  QWidget* recent_card(const Frame& frame, const std::filesystem::path& path, std::size_t index);
  QWidget* hits_page(const Frame& frame);
  QWidget* samples_page(const Frame& frame);
  QWidget* templates_page(const Frame& frame);
  const QImage* sample_thumbnail(const SamplePhoto& sample);
  void start_check(const std::filesystem::path& path);
  void start_preview(const std::filesystem::path& path, std::optional<FileTime> stamp);
  void place_overlays();
  void sync_welcome(const Frame& frame);
  void scroll_to_top();
  void schedule_recheck();

  HomePage page_ = HomePage::Home;
  bool tasks_expanded_ = false;
  bool recent_expanded_ = false;
  bool advanced_chosen_ = false;
  float screen_width_ = 0;
  int width_frames_ = 0;
  bool sync_pending_ = false;
  HomeModel model_;
  std::optional<std::string> open_topic_;

  QLineEdit* search_input_;
  SearchField* search_field_;
  QWidget* side_;
  QBoxLayout* nav_;
  QScrollArea* main_;
  QWidget* content_;
  QBoxLayout* header_;
  QBoxLayout* body_;
  QWidget* greeting_;
  QPointer<WelcomeSheet> welcome_;
  ui::components::tour::Tour* tour_;
  QPointer<ui::components::tour::TourView> tour_view_;
  QTimer* recheck_;
  LearnPage learn_;

  RecentFiles recent_;
  RecentPreviews<QImage> previews_;
  ThumbnailSource thumbnail_source_;
  std::map<std::string, std::optional<QImage>> sample_thumbnails_;
  std::string side_signature_, header_signature_, body_signature_;
  std::shared_ptr<int> alive_;
  class Subscriptions;
  std::unique_ptr<Subscriptions> subscriptions_;
};

// The answers of a thumbnail source no larger than this are decoded.
std::optional<QImage> decode_preview(const std::optional<std::vector<std::uint8_t>>& bytes);

}  // namespace shell::home::view
