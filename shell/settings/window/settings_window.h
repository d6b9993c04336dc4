#pragma once
// The Settings window: one window of its own, never two, with the sidebar of
// pages at the left and the selected page at the right, under the window's
// title bar. It draws itself anew whenever the preferences, the update
// checker, the AI Connect session or anything every window shows changes;
// its pages keep no state.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "shell/observers.h"
#include "shell/settings/settings_page.h"

class QBoxLayout;
class QScrollArea;

namespace ui::chrome {
class TitleBarWidget;
}
namespace ui::components {
class WrappedTextWidget;
}

namespace shell::settings {

inline constexpr int kSettingsWidth = 760;
inline constexpr int kSettingsHeight = 540;
inline constexpr int kSettingsMinWidth = 480;
inline constexpr int kSettingsMinHeight = 400;
// Below this width the sidebar shows icons alone.
inline constexpr int kNarrowBelow = 640;
inline constexpr int kSidebarWidth = 200;
inline constexpr int kNarrowSidebarWidth = 52;

class SettingsWindow : public QWidget {
  Q_OBJECT
 public:
  SettingsWindow();
  ~SettingsWindow() override;

  const SettingsPage& page() const { return page_; }
  std::span<const SettingsTab> tabs() const { return tabs_; }
  bool narrow() const { return narrow_; }
  // The sidebar's pages, in order, as they are listed now.
  std::vector<SettingsPage> listed_pages() const;

  // Shows the page (from the sidebar or open_settings_page).
  void select_page(const SettingsPage& page);
  // Draws the window now; it also runs by itself once per turn of the event
  // loop after any change.
  void render();
  // Asks for a render in the next turn of the event loop.
  void refresh();

 signals:
  void rendered();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void render_sidebar();
  void render_body();

  SettingsPage page_ = SettingsPage::general();
  std::vector<SettingsTab> tabs_;
  std::vector<Subscription> subscriptions_;
  bool narrow_ = false;
  bool render_pending_ = false;
  bool scroll_to_top_ = false;

  ui::chrome::TitleBarWidget* title_bar_;
  ui::components::WrappedTextWidget* title_;
  QWidget* sidebar_;
  QBoxLayout* sidebar_items_;
  QScrollArea* body_;
  QBoxLayout* body_column_;
  QWidget* page_widget_ = nullptr;
};

// Opens the Settings window on the General page, or brings the open one
// forward as it is. The one way to it: the Settings menu item, the start
// screen's link and shell::OpenSettings all come here.
SettingsWindow* open_settings_window();
// Opens the window (or brings it forward) and shows the page.
SettingsWindow* open_settings_page(const SettingsPage& page);
// The open window, if any.
SettingsWindow* settings_window();

// The main window's AI Connect chip: its click opens the AI Connect page;
// its tooltip is the chip's title and the text joined by ". " when
// `with_title`, else the text alone.
void open_ai_connect_settings();
std::string ai_connect_chip_tooltip(std::string_view title, std::string_view text, bool with_title);

}  // namespace shell::settings
