#pragma once
// Test ground of the main window: the one application of the program (its
// home folder a temporary one), real library packages with photo files,
// and a MainWindow over them with a clock that moves only when a test moves
// it.

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "photo_app/editor/window/main_window.h"
#include "photo_app/library/tests/fixture.h"

namespace photo_app::editor::window::testing {

using namespace std::chrono_literals;

void application();
// Runs events until `done` holds or `limit` passed; whether it held.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms);
void settle();
// A picture written where the tests can look at it.
std::string save_picture(const QImage& image, const std::string& name);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path package(const std::string& name = "Trip") const { return dir.path() / (name + ".lumfold"); }
  // Photos p0.png, p1.png, … with their files, taken a minute apart.
  std::vector<std::int64_t> add_photos(const std::filesystem::path& package, int count);
  void make_window(MainWindowServices services = {}, WindowViews views = {});
  void open(const std::filesystem::path& package);
  Editor& editor() { return window->editor(); }
  library::Library& lib() { return *editor().library; }
  // By element id; the controls have no meta-object of their own, so the
  // type is checked by dynamic_cast.
  template <class W = QWidget>
  W* find(const char* id) {
    for (QWidget* widget : window->findChildren<QWidget*>(QString::fromUtf8(id)))
      if (auto* typed = dynamic_cast<W*>(widget)) return typed;
    return nullptr;
  }
  void advance(std::chrono::nanoseconds span) { monotonic += span; }

  library::testing::TempDir dir;
  std::filesystem::path data_dir;
  MonotonicTime monotonic = MonotonicTime{} + 10000s;
  shell::settings::Preferences prefs;
  WindowServices host_services;
  std::unique_ptr<MainWindow> window;
  std::vector<std::int64_t> ids;
};

}  // namespace photo_app::editor::window::testing
