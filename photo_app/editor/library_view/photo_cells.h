#pragma once
// The compare and survey views: large photo cells side by side (compare) or
// in rows of ceil(√n) (survey), each showing the photo's large render or,
// until it is in, its thumbnail; a message where there is nothing to show.

#include <QWidget>

#include <string>

#include "photo_app/editor/editor.h"

class QLabel;

namespace photo_app::editor::library_view {

class PhotoCells : public QWidget {
 public:
  PhotoCells(Editor& editor, QWidget* parent);
  void sync();

 private:
  Editor& editor_;
  QLabel* message_ = nullptr;
  QWidget* cells_ = nullptr;
  std::string shown_;
};

}  // namespace photo_app::editor::library_view
