#pragma once
// The Edit toolbar's buttons in a row: the three compare modes, the tools
// (red eye in Advanced mode only) and the zoom toggle, each drawn on or off
// from the Editor after every change of it.

#include <vector>

#include <QPointer>
#include <QWidget>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/panels/toolbar_model.h"

class QHBoxLayout;

namespace photo_app::editor::panels {

class EditToolbar : public QWidget {
 public:
  explicit EditToolbar(Editor& editor, QWidget* parent = nullptr);
  void sync();

 private:
  void rebuild(bool advanced);
  QPointer<Editor> editor_;
  QHBoxLayout* row_ = nullptr;
  std::vector<ToolbarEntry> entries_;
  std::vector<QWidget*> items_;  // by entry
  std::vector<int> shown_on_;    // -1: not drawn yet
  std::optional<bool> advanced_;
};

}  // namespace photo_app::editor::panels
