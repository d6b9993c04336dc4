/*
 * Builds the main window around an Editor and keeps it in step with that Editor. The constructor
 * makes the host, the Editor and then the widgets that refer to them, and connects the signals
 * last. From then on a change of the Editor runs sync, which builds a title model, picks the
 * body's page, places the learn column and settles the focus. Input goes the other way: drops,
 * actions and window tasks reach the Editor through update_editor. On destruction the widgets go
 * before the Editor they refer to.
 */
#include "photo_app/editor/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/observations.h"
#include "photo_app/editor/window/open_paths.h"
#include "photo_app/editor/window/placeholder_views.h"
#include "photo_app/editor/window/reveal.h"
#include "photo_app/editor/window/title_area.h"
#include "shell/settings/change.h"
#include "ui/chrome/title_bar.h"
#include "ui/chrome/window_ops.h"
#include "ui/components/paint.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "ui/tour/tour_view.h"

namespace photo_app::editor::window {

namespace uc = ui::components;
namespace fs = std::filesystem;

namespace {

// The QPointer clears itself when the window is destroyed, so main_window() then gives null
// instead of a stale address. A window made later takes the place of an earlier one here.
QPointer<MainWindow>& main_window_handle() {
  static QPointer<MainWindow> window;
  return window;
}

// Local files of a drop, in drop order; other addresses are passed over.
std::vector<fs::path> dropped_paths(const QMimeData* data) {
  std::vector<fs::path> paths;
  // An empty list is how the callers learn that a drag holds nothing usable: they then leave the
  // event unaccepted.
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
  return paths;
}

// The learn column: 360 px, a 1 px border on its left, the panel background.
class LearnColumn : public QWidget {
 public:
  explicit LearnColumn(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("learn-column"));
    setFixedWidth(kLearnColumnWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    // The left margin keeps the panel off the pixel column that paintEvent fills with the border
    // colour, which leaves the panel 359 of the 360 px.
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    // Colours are looked up at each paint, so a change of theme needs nothing but a repaint. The
    // qOverload picks the update() that takes no arguments.
    connect(&uc::theme(), &uc::Theme::changed, this, qOverload<>(&QWidget::update));
  }
  void set_panel(QWidget* panel) { layout()->addWidget(panel); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const uc::Palette& palette = uc::current_palette();
    QPainter p(this);
    p.fillRect(rect(), uc::to_qcolor(palette.sidebar_background));
    p.fillRect(QRect(0, 0, 1, height()), uc::to_qcolor(palette.border));
  }
};

}  // namespace

// The root element: the window's background and text colours, its key
// context, and the place files from the file manager are dropped.
class RootElement : public QWidget {
 public:
  explicit RootElement(MainWindow& window) : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("photo"));
    setProperty("lf_key_context", QStringLiteral("PhotoWindow"));
    // A click on bare background puts the focus on the root itself. With a library open,
    // apply_focus_rule treats that like no focus and passes it on to the content.
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    setAutoFillBackground(false);
    connect(&uc::theme(), &uc::Theme::changed, this, qOverload<>(&QWidget::update));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), uc::to_qcolor(uc::current_palette().window_background));
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!dropped_paths(event->mimeData()).empty()) event->acceptProposedAction();
  }
  // Repeats the test made on entry, so the answer stays the same while the pointer moves across
  // the window.
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (!dropped_paths(event->mimeData()).empty()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    std::vector<fs::path> paths = dropped_paths(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    window_.open_paths_dropped(std::move(paths));
  }

 private:
  MainWindow& window_;
};

MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("main-window"));
  // The setup is taken apart piece by piece: services, host and editor are moved out here, while
  // setup.views stays whole because the factories below still use it.
  services_ = std::move(setup.services);
  host_ = std::make_shared<WindowHost>(std::move(setup.host));
  // The Editor's setup needs the host, so the host is made first and is given the Editor by
  // attach() afterwards. The window shares ownership of the host through host_.
  setup.editor.host = host_;
  editor_ = std::make_unique<Editor>(std::move(setup.editor));
  host_->attach(*editor_);
  host_->set_window(this);
  tour_ = std::make_unique<uc::tour::Tour>();

  auto* root = new RootElement(*this);
  root_ = root;
  setCentralWidget(root_);
  auto* column = new QVBoxLayout(root_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  title_area_ = new TitleArea(*this, root_);
  column->addWidget(title_area_->bar());

  // The body: the start screen or the workspace, one at a time.
  body_ = new QWidget(root_);
  body_->setObjectName(QStringLiteral("body"));
  body_->setMinimumHeight(0);
  auto* pages = new QStackedLayout(body_);
  pages->setContentsMargins(0, 0, 0, 0);
  // The stretch factor gives the body whatever height the title bar leaves.
  column->addWidget(body_, 1);

  // The column starts as a child of the body, outside its layout. The sync at the end of the
  // constructor finds that its parent is not the start page's row and moves it there when no
  // library is open.
  learn_column_ = new LearnColumn(body_);
  static_cast<LearnColumn*>(learn_column_)
      ->set_panel(setup.views.learn_panel ? setup.views.learn_panel(*editor_, *this, learn_column_)
                                          : placeholder_view("learn-panel", learn_column_));
  learn_column_->hide();

  start_page_ = new QWidget(body_);
  auto* start_row = new QHBoxLayout(start_page_);
  start_row->setContentsMargins(0, 0, 0, 0);
  start_row->setSpacing(0);
  // Factories run while the window is still half built. The title area and the learn column can be
  // used by now, but workspace_body() is still null and the window does not yet listen to the
  // Editor.
  start_screen_ = setup.views.start_screen ? setup.views.start_screen(*editor_, *this, start_page_)
                                           : placeholder_view("start-screen", start_page_);
  start_screen_->setMinimumWidth(0);
  start_row->addWidget(start_screen_, 1);
  pages->addWidget(start_page_);

  if (setup.views.workspace) {
    workspace_body_ = setup.views.workspace(*editor_, *this, body_);
  } else {
    workspace_body_ = new WorkspacePlaceholder(*this, setup.views, body_);
    // place_learn_column casts workspace_body_ to WorkspacePlaceholder on the strength of this
    // flag, so it may be set only on this branch.
    own_workspace_body_ = true;
  }
  // A body without a focus policy would not take the focus when clicked, so it gets ClickFocus. A
  // policy the view chose itself is kept.
  workspace_body_->setFocusPolicy(workspace_body_->focusPolicy() == Qt::NoFocus ? Qt::ClickFocus
                                                                                : workspace_body_->focusPolicy());
  pages->addWidget(workspace_body_);
  host_->set_focus_targets(workspace_body_, start_screen_);

  // Over the content: the tour's card, then the status toast.
  new uc::tour::TourView(tour_.get(), this);
  uc::status_toast(this);

  set_main_editor(editor_.get());
  main_window_handle() = this;

  // Slots run in the order they were connected. The placeholder body connected itself in its
  // constructor, so it has already switched its workspace page when this sync runs.
  connect(editor_.get(), &Editor::changed, this, &MainWindow::sync);
  observe_theme(*editor_);
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
  QPointer<Editor> weak = editor_.get();
  // A command of the Editor's own (the sort order, the import mode) may be
  // what changed the preferences: the refresh then waits for it to end.
  preferences_ = shell::settings::observe_preferences(
      [weak] { update_editor_or_defer(weak, refresh_after_global_change); });
  // Subscribing takes both callbacks and a session that exists while the window is being built.
  if (services_.observe_ai_connect && services_.ai_connect_status && services_.ai_connect_status())
    services_.observe_ai_connect(this, [weak] { update_editor(weak, refresh_after_session_change); });
  // A focused element that goes away leaves the focus nowhere.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The call is queued because the signal arrives in the middle of a focus change. By the time
    // the rule runs, the focus may have settled on another widget, and the rule then leaves it
    // there.
    if (!now)
      QMetaObject::invokeMethod(
          this, [this] { apply_focus_rule(); }, Qt::QueuedConnection);
  });
  // The focus rule does nothing without a library, so the start screen has to be given its first
  // focus here.
  start_screen_->setFocus(Qt::OtherFocusReason);
  sync();
}

// Left to the base class, the child widgets would be deleted after this class's members, and so
// after the Editor and the tour that they refer to. Deleting them by hand turns that order round.
MainWindow::~MainWindow() {
  // The views hold the Editor by reference: they go first.
  preferences_.reset();
  // Deleting one may delete others (the tour's view takes its card along).
  std::vector<QPointer<QWidget>> children;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children.emplace_back(child);
  // A child that went along with an earlier one has a cleared QPointer by now, and deleting null
  // does nothing.
  for (QPointer<QWidget>& child : children) delete child.data();
  editor_.reset();
}

// Works from the whole current state and not from a description of what changed, so it may be
// called at any time and more than once. The page and the title are touched only when they differ
// from what is shown.
void MainWindow::sync() {
  const Editor& editor = *editor_;
  const bool library_open = editor.library.has_value();
  const std::optional<AiConnectStatus> ai =
      services_.ai_connect_status ? services_.ai_connect_status() : std::optional<AiConnectStatus>{};
  const TitleAreaModel model = title_area_model(editor, host_->preferences().advanced, ai);
  title_area_->sync(model);

  auto* pages = static_cast<QStackedLayout*>(body_->layout());
  QWidget* page = library_open ? workspace_body_ : start_page_;
  if (pages->currentWidget() != page) show_in_one_repaint(page, [&] { pages->setCurrentWidget(page); });
  place_learn_column(library_open);

  // shown_title_ starts empty, so the first title that is not empty is set, and later passes with
  // the same title skip the call.
  if (model.window_title != shown_title_) {
    shown_title_ = model.window_title;
    setWindowTitle(QString::fromStdString(shown_title_));
  }
  apply_focus_rule();
}

void MainWindow::place_learn_column(bool library_open) {
  // A workspace view of its own places the column itself.
  if (!library_open || own_workspace_body_) {
    // Adding the column to another row's layout also takes it out of the old one and changes its
    // parent. Opening a library thus moves it from the start page to the placeholder's row, and
    // closing the library moves it back.
    QWidget* row = library_open ? static_cast<WorkspacePlaceholder*>(workspace_body_)->row() : start_page_;
    if (learn_column_->parentWidget() != row) row->layout()->addWidget(learn_column_);
  }
  // This comes after the move because a widget is hidden when it is given a new parent.
  learn_column_->setVisible(editor_->learn_open);
}

// With a library open, the focus must be on a visible widget other than the root, or it goes to
// the content. If the learn column is hidden while a field in it has the focus, for example, that
// field is no longer visible and the content takes over. The test for the Editor covers calls made
// while the window is being taken down.
void MainWindow::apply_focus_rule() {
  if (!editor_ || !editor_->library) return;
  QWidget* focused = focusWidget();
  if (!focused || focused == root_ || !focused->isVisible()) host_->focus_content();
}

void MainWindow::show_tour_step(std::vector<uc::tour::TourStep> steps) { tour_->start_tour(std::move(steps), this); }

void MainWindow::dispatch(commands::PhotoAction action) {
  const commands::ActionValue value = commands::ActionValue::plain(action);
  // The registry must serve this window's Editor, or the trigger would act on another one. The
  // return after the trigger keeps the action from running a second time through the direct call
  // below.
  if (services_.actions && services_.actions->editor() == editor_.get()) {
    if (QAction* registered = services_.actions->action(value)) {
      registered->trigger();
      return;
    }
  }
  update_editor(editor_.get(), [value](Editor& e) { commands::run_photo_action(e, value); });
}

// Dropped files reach open_paths as they are: a library package opens, a
// sample copy or other files are imported. The start screen, which takes its
// own drops, opens only what its host names.
void MainWindow::open_paths_dropped(std::vector<fs::path> paths) {
  update_editor(editor_.get(), [paths = std::move(paths)](Editor& e) { open_paths(e, paths); });
}

void MainWindow::set_appearance(shell::settings::Appearance appearance) { shell::settings::set_appearance(appearance); }

void MainWindow::show_about() {
  if (services_.show_about) services_.show_about(this);
}

void MainWindow::contact_support() {
  if (services_.support_address.empty()) return;
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // setPath takes the address as plain text and leaves any encoding to QUrl.
  url.setPath(QString::fromStdString(services_.support_address));
  open_external_url(url);
}

void MainWindow::minimize_window() {
  if (ui::chrome::can_minimize(this)) showMinimized();
}

// Going back to normal size is not put to the window system's test; only maximizing asks whether
// it is possible.
void MainWindow::zoom_window() {
  if (isMaximized())
    showNormal();
  else if (ui::chrome::can_maximize(this))
    showMaximized();
}

MainWindow* main_window() { return main_window_handle().data(); }

MainWindow* show_main_window(MainWindowSetup setup, std::optional<commands::WindowStart> start) {
  auto* window = new MainWindow(std::move(setup));
  // The window deletes itself when it is closed, so a caller that keeps the returned pointer
  // should hold it in a QPointer.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  // The start value is captured by reference, so the body has to run before this function returns.
  // A deferred update would need a copy.
  if (start) update_editor(window->editor_handle(), [&start](Editor& e) { commands::window_start(e, *start); });
  return window;
}

bool update_main_window(const QPointer<MainWindow>& window, const std::function<void(Editor&, MainWindow&)>& body) {
  if (!window) return false;
  MainWindow* live = window.data();
  return update_editor(live->editor_handle(), [live, &body](Editor& e) { body(e, *live); });
}

void show_in_one_repaint(QWidget* widget, const std::function<void()>& show) {
  // The repaints that showing asks for arrive as posted events; they find
  // the widget's updates off, and the queued call after them turns them on,
  // which repaints the widget as a whole.
  const bool was_enabled = widget->updatesEnabled();
  widget->setUpdatesEnabled(false);
  show();
  // Updates were already off, so whoever turned them off turns them on again. With two calls for
  // one widget in the same turn, the second returns here and the first one's queued call does the
  // enabling.
  if (!was_enabled) return;
  QMetaObject::invokeMethod(
      widget, [target = QPointer<QWidget>(widget)] {
        if (target) target->setUpdatesEnabled(true);
      },
      Qt::QueuedConnection);
}

}  // namespace photo_app::editor::window
