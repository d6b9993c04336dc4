/*
 * Sets up one QApplication with a fixed font and the test app before the tests run, and gives them
 * helpers that read widget positions and send key events.
 */
#include "support.h"

#include <algorithm>

#include <QFont>
#include <gtest/gtest.h>

namespace shell::learn::view::testing {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "shell_learn_view_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    shell::set_app(shell::testing::test_app());
  }

 private:
  QApplication* app_ = nullptr;
};

// Registers during static initialisation, ahead of RUN_ALL_TESTS; GoogleTest owns the environment
// from here on.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QPoint position_in(const QWidget* element, const QWidget* root) { return element->mapTo(root, QPoint(0, 0)); }

std::vector<std::string> visible_ids(const QWidget* root, const QString& prefix) {
  std::vector<const QWidget*> found;
  for (const QWidget* w : root->findChildren<QWidget*>())
    if (w->objectName().startsWith(prefix) && w->isVisibleTo(root)) found.push_back(w);
  // Stable, so widgets at the same point keep the order of findChildren; (40, 10) comes before (0,
  // 30), as y decides first.
  std::stable_sort(found.begin(), found.end(), [&](const QWidget* a, const QWidget* b) {
    const QPoint pa = position_in(a, root), pb = position_in(b, root);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  std::vector<std::string> ids;
  for (const QWidget* w : found) ids.push_back(w->objectName().toStdString());
  return ids;
}

void press_tab_first(QWidget* window) {
  QTest::keyClick(window, Qt::Key_Shift);  // any key press counts as keyboard input
}

}  // namespace shell::learn::view::testing
