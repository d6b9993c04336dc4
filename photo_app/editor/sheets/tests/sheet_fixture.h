#pragma once
// Test ground of the sheets: one widget application for the program, an
// Editor over a real library (the Editor's own fixture) whose host records
// learn steps too, and lookups of the sheets' elements by their ids.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "photo_app/editor/tests/fixture.h"
#include "ui/components/button.h"
#include "ui/components/segmented.h"
#include "ui/components/slider.h"

namespace photo_app::editor::sheets::testing {

inline void widget_application() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "photo_app_editor_sheets_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

class LearningHost : public editor::testing::RecordingHost {
 public:
  void learn_step_done(std::string_view step) override { learn_steps.emplace_back(step); }
  std::vector<std::string> learn_steps;
};

class SheetTest : public editor::testing::EditorTest {
 protected:
  void SetUp() override {
    widget_application();
    learning = std::make_shared<LearningHost>();
    host = learning;
    EditorTest::SetUp();
  }
  std::shared_ptr<LearningHost> learning;
};

template <class W = QWidget>
W* find(QWidget& root, const std::string& id) {
  W* found = root.findChild<W*>(QString::fromStdString(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

inline void click(QWidget& root, const std::string& id) {
  if (QWidget* w = find(root, id)) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

inline void choose(QWidget& root, const std::string& id, std::size_t index) {
  auto* control = find<ui::components::segmented::SegmentedWidget>(root, id);
  if (control && control->record().on_change_) control->record().on_change_(index, *control);
}

inline std::size_t chosen(QWidget& root, const std::string& id) {
  auto* control = find<ui::components::segmented::SegmentedWidget>(root, id);
  return control ? control->record().selected_ : 999;
}

inline void slide(QWidget& root, const std::string& id, double value) {
  auto* slider = find<ui::components::slider::SliderWidget>(root, id);
  if (slider) slider->commit(value);
}

inline bool disabled(QWidget& root, const std::string& id) {
  auto* button = find<ui::components::button::ButtonWidget>(root, id);
  return button ? button->record().disabled_ : false;
}

// Visible as the sheet would draw it (its ancestors up to the root shown).
inline bool shown(QWidget& root, const std::string& id) {
  QWidget* w = find(root, id);
  return w && w->isVisibleTo(&root);
}

// Leaves a picture of the widget in build/test-output/sheets for people to look at.
inline void save_picture(QWidget& widget, const std::string& name, QSize size) {
  const char* root = std::getenv("LF_TEST_OUTPUT_DIR");
  const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") / "sheets";
  std::filesystem::create_directories(dir);
  widget.resize(size.expandedTo(widget.minimumSizeHint()));
  widget.grab().save(QString::fromStdString((dir / name).string()));
}

inline std::string label_text(QWidget& root, const std::string& id) {
  auto* label = find<QLabel>(root, id);
  return label ? label->text().toStdString() : "";
}

}  // namespace photo_app::editor::sheets::testing
