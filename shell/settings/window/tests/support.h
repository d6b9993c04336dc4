#pragma once
// The Settings window's test ground: a temporary home (so the data folder is
// a fresh one), the default preferences installed, the application's hooks
// answered from memory, and helpers that click, pick from a menu and wait
// for the window to draw itself again.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "shell/settings/window/app_hooks.h"
#include "shell/settings/window/settings_window.h"
#include "shell/tests/support.h"

namespace shell::settings::testing {

class TestHooks : public AppHooks {
 public:
  std::vector<SettingsTab> tabs;
  bool documents = true;
  bool recent = false;
  bool guidance = true;
  int cleared = 0;
  // Rows for a page; none when empty.
  std::function<std::vector<QWidget*>(const SettingsPage&)> rows;

  std::vector<SettingsTab> settings_tabs() const override { return tabs; }
  std::vector<QWidget*> render_app_settings_tab(const SettingsPage& page) override {
    return rows ? rows(page) : std::vector<QWidget*>{};
  }
  bool works_with_documents() const override { return documents; }
  bool has_recent_documents() const override { return recent; }
  void clear_recent_documents() override {
    ++cleared;
    recent = false;
  }
  bool offers_guidance() const override { return guidance; }
};

class WindowTest : public ::testing::Test {
 public:
  WindowTest();
  ~WindowTest() override;

  // Opens the window (or brings it forward) and lets it settle.
  SettingsWindow* open();
  SettingsWindow* open_page(const SettingsPage& page);
  // Runs what the event loop holds: renders, deferred shows and deletions.
  static void settle();

  QWidget* find(const char* id) const;
  template <class W>
  W* find_as(const char* id) const {
    return dynamic_cast<W*>(find(id));
  }
  // Clicks the element and lets the window settle.
  void click(const char* id);
  // Opens the choice menu `id` and picks its item `index`.
  void choose(const char* id, std::size_t index);
  // The text drawn by a text element.
  static std::string text_of(const QWidget* widget);
  // The texts of a page's row titles and descriptions, in order.
  std::vector<std::string> texts_in(const QWidget* root) const;

  shell::testing::TempHome home_;
  std::shared_ptr<TestHooks> hooks_ = std::make_shared<TestHooks>();
};

}  // namespace shell::settings::testing
