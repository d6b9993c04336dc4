#pragma once
// The learn view tests' ground: one QApplication for the executable, a
// temporary home for learned.json, and a panel in a window of a given width.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "shell/learn/view/learn_panel.h"
#include "shell/tests/support.h"

namespace shell::learn::view::testing {

// A window holding one panel; the window goes with the fixture.
struct PanelWindow {
  explicit PanelWindow(bool embedded, int width, LearnPanel::TopicSource source = {},
                       std::shared_ptr<LearnedSlot> learned = nullptr)
      : window(new QWidget) {
    window->resize(width, 900);
    panel = new LearnPanel(window.get(), std::move(source), std::move(learned));
    panel->set_embedded(embedded);
    if (embedded) panel->set_panel_width(static_cast<float>(width));
    panel->setGeometry(0, 0, width, 900);
    window->show();
    settle();
  }
  // Lets the rebuild's layout settle. The start screen's page scrolls the
  // embedded panel, so that one gets all the height its width asks for.
  void settle() const {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (panel->embedded()) {
      const int height = std::max(900, panel->heightForWidth(panel->width()));
      if (height != panel->height()) {
        window->resize(window->width(), height);
        panel->resize(panel->width(), height);
        QApplication::processEvents();
      }
    }
  }
  template <class W = QWidget>
  W* find(const char* id) const {
    return panel->findChild<W*>(QString::fromUtf8(id));
  }
  std::unique_ptr<QWidget> window;
  LearnPanel* panel = nullptr;
};

// The ids of the panel's visible elements that start with the prefix, in
// the order of their position (top to bottom, then left to right).
std::vector<std::string> visible_ids(const QWidget* root, const QString& prefix);
// The element's top-left corner in the root's coordinates.
QPoint position_in(const QWidget* element, const QWidget* root);

// Marks the last input as from the keyboard, as a user's Tab would.
void press_tab_first(QWidget* window);

}  // namespace shell::learn::view::testing
