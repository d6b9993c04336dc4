/*
 * Builds the one Settings window and rebuilds its contents whenever something it shows changes.
 * Each observer ends in refresh(), which folds any number of requests into a single render() in
 * the next turn of the event loop; a resize across the narrow limit renders at once. render()
 * throws away the sidebar entries and the page and makes new ones from page_, tabs_ and narrow_,
 * carrying the keyboard focus and the scroll position over. The functions that open the window
 * share one guarded pointer, which decides between raising the window and creating it.
 */
#include "shell/settings/window/settings_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "shell/redraw.h"
#include "shell/settings/change.h"
#include "shell/settings/texts.h"
#include "shell/settings/window/ai_connect_page.h"
#include "shell/settings/window/app_hooks.h"
#include "shell/settings/window/look.h"
#include "shell/settings/window/models_page.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/sidebar.h"
#include "shell/update/checker.h"
#include "ui/chrome/title_bar.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace shell::settings {
namespace {

namespace uc = ui::components;

// QPointer turns null by itself when the window is destroyed, so a window that deletes itself on
// closing leaves no dangling pointer here.
QPointer<SettingsWindow>& the_window() {
  static QPointer<SettingsWindow> window;
  return window;
}

// The sidebar's background with the border along its right edge.
class Sidebar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const uc::Palette& pal = colors();
    QPainter p(this);
    p.fillRect(rect(), uc::to_qcolor(pal.sidebar_background));
    p.fillRect(QRect(width() - 1, 0, 1, height()), uc::to_qcolor(pal.border));
  }
};

// Takes a widget out of its layout at once and deletes it once control is
// back in the event loop: the widget may be running its own click.
void retire(QWidget* widget) {
  // Null is normal here: the first render has no previous page, and a layout item need not hold a
  // widget.
  if (widget == nullptr) return;
  widget->hide();
  // Without a parent the widget is no longer found under the window, so focus_by_id() cannot pick
  // an old element that has the same id as its replacement.
  widget->setParent(nullptr);
  widget->deleteLater();
}

void clear(QBoxLayout* layout) {
  // takeAt() hands over the item and returns null once the layout is empty, which ends the loop.
  // Deleting the item does not delete its widget, so the widget is retired separately.
  while (QLayoutItem* item = layout->takeAt(0)) {
    retire(item->widget());
    delete item;
  }
}

// The element that has the keyboard focus inside `root`, by its id.
QString focused_id(const QWidget* root) {
  // A widget is not its own ancestor, so focus on `root` itself gives an empty id and nothing is
  // restored later.
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr || !root->isAncestorOf(focused)) return {};
  return focused->objectName();
}

void focus_by_id(QWidget* root, const QString& id) {
  if (id.isEmpty()) return;
  // Several elements may share an id; the first one that is enabled and accepts focus gets it. If
  // none does, the focus stays where it is.
  for (QWidget* widget : root->findChildren<QWidget*>(id))
    if (widget->focusPolicy() != Qt::NoFocus && widget->isEnabled()) {
      widget->setFocus(Qt::OtherFocusReason);
      return;
    }
}

QRect initial_geometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, kSettingsWidth, kSettingsHeight};
  const QRect area = screen->availableGeometry();
  // The window shrinks to fit a small screen. On an available area of 1920 by 1040 at the origin
  // it stays 760 by 540 and its corner lands at (579, 249).
  const QSize size(std::min(kSettingsWidth, area.width()), std::min(kSettingsHeight, area.height()));
  return {area.center() - QPoint(size.width() / 2, size.height() / 2), size};
}

}  // namespace

SettingsWindow::SettingsWindow() : QWidget(nullptr, Qt::Window) {
  uc::install_control_support();
  setObjectName(QStringLiteral("settings"));
  setAttribute(Qt::WA_DeleteOnClose);
  // It never keeps the application running alone: closing the last other
  // window still quits, and this one goes with it.
  setAttribute(Qt::WA_QuitOnClose, false);
  setMinimumSize(kSettingsMinWidth, kSettingsMinHeight);
  setGeometry(initial_geometry());
  // The window must accept focus itself, because render() parks the focus on it while the elements
  // are replaced.
  setFocusPolicy(Qt::StrongFocus);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  title_ = text_block("", kWindowTitleStyle, colors().text);
  title_->setObjectName(QStringLiteral("settings-title"));
  title_bar_ = ui::chrome::into_widget(ui::chrome::TitleBar{.leading = {title_}});
  root->addWidget(title_bar_);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sidebar_ = new Sidebar(this);
  sidebar_->setObjectName(QStringLiteral("settings-sidebar"));
  auto* sidebar_column = new QVBoxLayout(sidebar_);
  sidebar_column->setSpacing(0);
  // The entries have a layout of their own, so clear() can empty it without removing the stretch
  // that keeps them at the top.
  sidebar_items_ = new QVBoxLayout;
  sidebar_items_->setSpacing(2);
  sidebar_column->addLayout(sidebar_items_);
  sidebar_column->addStretch(1);
  row->addWidget(sidebar_);

  body_ = new QScrollArea(this);
  body_->setObjectName(QStringLiteral("settings-body"));
  body_->setFrameShape(QFrame::NoFrame);
  // The holder follows the viewport's width, so pages are laid out to the visible width and only
  // ever scroll vertically.
  body_->setWidgetResizable(true);
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* holder = new QWidget;
  holder->setAutoFillBackground(false);
  body_column_ = new QVBoxLayout(holder);
  body_column_->setContentsMargins(0, 0, 0, 0);
  body_column_->setSpacing(0);
  body_->setWidget(holder);
  // QScrollArea::setWidget() switches the background fill on, so it has to be switched off again
  // after that call.
  holder->setAutoFillBackground(false);
  body_->viewport()->setAutoFillBackground(false);
  row->addWidget(body_, 1);
  root->addLayout(row, 1);

  // shell::CloseDocument: its key closes this window while it has the focus.
  auto* close_action = new QAction(this);
  close_action->setObjectName(QStringLiteral("settings-close"));
  close_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  close_action->setShortcutContext(Qt::WindowShortcut);
  connect(close_action, &QAction::triggered, this, &QWidget::close);
  addAction(close_action);

  // What the window shows follows the preferences, the update checker, the
  // AI Connect session, every window's redraw and the theme.
  subscriptions_.push_back(observe_preferences([this] { refresh(); }));
  if (auto updates = update::updates_handle()) subscriptions_.push_back(updates->observe([this] { refresh(); }));
  if (ai_connect_page().observe) subscriptions_.push_back(ai_connect_page().observe([this] { refresh(); }));
  subscriptions_.push_back(observe_window_redraws([this] { refresh(); }));
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { refresh(); });

  // The app's tabs are read once and kept for the life of this window. narrow_ must be set before
  // the first render, which already depends on it.
  tabs_ = current_app_hooks().settings_tabs();
  narrow_ = width() < kNarrowBelow;
  render();
}

SettingsWindow::~SettingsWindow() = default;

std::vector<SettingsPage> SettingsWindow::listed_pages() const {
  std::vector<SettingsPage> pages = {SettingsPage::general(), SettingsPage::appearance()};
  for (const SettingsTab& tab : tabs_) pages.push_back(SettingsPage::app(tab.id));
  if (ai_connect_listed()) pages.push_back(SettingsPage::ai_connect());
  // The manager may be null. The Models page is listed while at least one model is on the device,
  // so it can come and go between renders.
  if (const ml::ModelManager* manager = settings_model_manager(); manager && !manager->state().on_device_ids.empty())
    pages.push_back(SettingsPage::models());
  pages.push_back(SettingsPage::about());
  return pages;
}

void SettingsWindow::select_page(const SettingsPage& page) {
  if (page == page_) return;
  page_ = page;
  // The render happens later, so the wish to start at the top is kept in a flag that render_body()
  // uses up. Selecting the page already shown returns earlier and leaves the scroll position
  // alone.
  scroll_to_top_ = true;
  refresh();
}

void SettingsWindow::refresh() {
  if (render_pending_) return;
  render_pending_ = true;
  // Three changes in one turn set the flag once and start one timer. With `this` as its context
  // the timer does not fire after the window is gone, and if render() was called directly in the
  // meantime the cleared flag makes it do nothing.
  QTimer::singleShot(0, this, [this] {
    if (render_pending_) render();
  });
}

void SettingsWindow::render() {
  // Cleared first, so that a change arriving during this render can ask for another one.
  render_pending_ = false;
  const QString title = qt_text(shell_text(ShellText::Settings));
  setWindowTitle(title);
  title_->set_text(title);
  title_->setAccessibleName(title);
  // The title widget outlives every render, so its colour has to be set again to follow the theme.
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, uc::to_qcolor(colors().text));
  title_->setPalette(palette);

  // The id is read before the rebuild, since the focused element itself may not survive it; the
  // new element with the same id gets the focus afterwards.
  const QString focus = focused_id(this);
  // Hiding the focused element would hand the focus to its neighbour.
  if (!focus.isEmpty()) setFocus(Qt::OtherFocusReason);
  render_sidebar();
  render_body();
  focus_by_id(this, focus);
  update();
  emit rendered();
}

void SettingsWindow::render_sidebar() {
  sidebar_->setFixedWidth(narrow_ ? kNarrowSidebarWidth : kSidebarWidth);
  // The side margins leave an entry 200 - 20 = 180 px in the wide sidebar and 52 - 16 = 36 px in
  // the narrow one.
  const int side = narrow_ ? 8 : 10;
  sidebar_->layout()->setContentsMargins(side, 10, side, 10);
  clear(sidebar_items_);
  // A click only schedules a render through select_page(), so the entry is not replaced while its
  // own click handler is running.
  SidebarContext context{page_, tabs_, narrow_, [this](const SettingsPage& page) { select_page(page); }};
  for (const SettingsPage& page : listed_pages()) {
    QWidget* item = render_sidebar_item(page, context);
    sidebar_items_->addWidget(item);
    // A child added to a window already on screen starts hidden; showing it here makes it visible
    // before the focus is restored.
    item->show();
  }
}

void SettingsWindow::render_body() {
  const int scroll = body_->verticalScrollBar()->value();
  QWidget* previous = page_widget_;
  page_widget_ = render_settings_page({page_, tabs_, narrow_});
  // The new page goes in before the old one leaves, so the scroll position
  // stays where it was.
  body_column_->insertWidget(0, page_widget_);
  page_widget_->show();
  retire(previous);
  if (scroll_to_top_) {
    scroll_to_top_ = false;
    body_->verticalScrollBar()->setValue(0);
  } else {
    // The scroll bar limits the value to its range, so a page that became shorter ends up at its
    // new end.
    body_->verticalScrollBar()->setValue(scroll);
  }
}

void SettingsWindow::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), uc::to_qcolor(colors().surface));
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A width of 639 is narrow and 640 is not. Resizing within one side of the limit rebuilds
  // nothing.
  const bool narrow = event->size().width() < kNarrowBelow;
  if (narrow == narrow_) return;
  narrow_ = narrow;
  render();
}

SettingsWindow* open_settings_window() {
  QPointer<SettingsWindow>& window = the_window();
  if (window) {
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
  }
  window = new SettingsWindow;
  window->show();
  window->raise();
  window->activateWindow();
  window->setFocus(Qt::OtherFocusReason);
  return window;
}

SettingsWindow* open_settings_page(const SettingsPage& page) {
  SettingsWindow* window = open_settings_window();
  // A new window has already drawn the General page by now. The requested page appears with the
  // next turn of the event loop unless the caller calls render().
  window->select_page(page);
  return window;
}

SettingsWindow* settings_window() { return the_window(); }

void open_ai_connect_settings() { open_settings_page(SettingsPage::ai_connect()); }

std::string ai_connect_chip_tooltip(std::string_view title, std::string_view text, bool with_title) {
  if (!with_title) return std::string(text);
  return std::string(title) + ". " + std::string(text);
}

}  // namespace shell::settings
