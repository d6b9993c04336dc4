/*
 * Runs the automatic tone on a preview already in memory, passing the photo's full size along with
 * its pixels.
 */
#include "photo_app/editor/preview_tone.h"

#include "photo_app/develop/auto_tone.h"

namespace photo_app::editor {

settings::Settings auto_tone_from_preview(const PreviewImage& preview, const settings::Settings& settings) {
  const develop::SourceImage source{preview.image, preview.full_width, preview.full_height};
  return develop::auto_tone(source, settings);
}

}  // namespace photo_app::editor
