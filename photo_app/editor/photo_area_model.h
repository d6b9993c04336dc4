#pragma once
// The photo area of the loupe and the Edit workspace as the Editor fills it:
// the message, the overlays of the active tool, the cursor and the
// navigator's photo, rebuilt at every sync; building it also queues the
// deferred preview request and the first fit. Presses, moves and releases
// reach the Editor through its update path.

#include <QPointer>

#include <functional>

#include "canvas/photo_area.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

// The shown photo's thumbnail for the navigator (B, G, R, A); none while the
// window has no thumbnail of it.
using ThumbnailLookup = std::function<canvas::SharedImage(const Editor& editor, std::int64_t photo_id)>;

canvas::PhotoAreaModel photo_area_model(Editor& editor, const ThumbnailLookup& thumbnail);

class EditorPhotoArea final : public canvas::PhotoAreaDelegate {
 public:
  explicit EditorPhotoArea(Editor& editor, ThumbnailLookup thumbnail = {});

  canvas::PhotoAreaModel photo_area_model() override;
  void pointer_down(const canvas::PointerEvent& event) override;
  void pointer_move(const canvas::PointerEvent& event) override;
  void pointer_up(const canvas::PointerEvent& event) override;

 private:
  QPointer<Editor> editor_;
  ThumbnailLookup thumbnail_;
};

}  // namespace photo_app::editor
