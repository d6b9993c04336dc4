#pragma once
// The Slideshow workspace: the current photo on the photo canvas with its
// title and caption over it, and the controls bar (previous, play or pause,
// next, the position, the caption switch, the time each photo stays); an
// empty state while the list is empty.

#include <QWidget>

#include "photo_app/editor/editor.h"

class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace photo_app::editor::library_view {

class SlideshowView : public QWidget {
 public:
  SlideshowView(Editor& editor, QWidget* parent);
  void sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place_overlay();
  Editor& editor_;
  QStackedWidget* pages_ = nullptr;
  QWidget* stage_ = nullptr;
  QWidget* overlay_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* caption_ = nullptr;
  QPushButton* play_ = nullptr;
  QLabel* position_ = nullptr;
  QPushButton* captions_ = nullptr;
  QSlider* seconds_ = nullptr;
  std::optional<std::int64_t> meta_of_;
  std::uint64_t meta_revision_ = 0;
  std::optional<std::int64_t> asked_for_;
};

}  // namespace photo_app::editor::library_view
