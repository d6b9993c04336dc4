#pragma once
// The photos of the print sheet as its preview draws them: each photo's
// thumbnail (none while it loads), its size and its caption.

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/types.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor {

struct PrintPreviewItem {
  canvas::SharedImage thumbnail;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::string caption;  // the title, else the file name; empty when the photo cannot be read
};

// One item per id, in the order of the list. A photo missing from the photo
// list is 1 by 1 without a thumbnail; its caption still comes from its row.
std::vector<PrintPreviewItem> print_preview_items(Editor& editor, const std::vector<std::int64_t>& ids);

}  // namespace photo_app::editor
