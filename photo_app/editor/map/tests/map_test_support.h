#pragma once
// A library of geotagged photos under an Editor, with the widget application
// the map's views need.

#include <QApplication>

#include <optional>

#include "photo_app/editor/tests/fixture.h"

namespace photo_app::editor::map::testing {

inline void ensure_widget_application() {
  static int argc = 1;
  static char name[] = "photo_app_editor_map_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
}

struct Place {
  double lat, lon;
};

class MapTest : public editor::testing::EditorTest {
 protected:
  void SetUp() override {
    ensure_widget_application();
    EditorTest::SetUp();
  }
  // Photos a.jpg, b.jpg, … at the given places (none: no position).
  std::vector<std::int64_t> add_places(const std::vector<std::optional<Place>>& places) {
    return add_photos(package(), static_cast<int>(places.size()), [&](int i, library::NewPhoto& p) {
      if (places[i]) p.position = library::Position{places[i]->lat, places[i]->lon};
    });
  }
};

}  // namespace photo_app::editor::map::testing
