#pragma once
// The program's asset source: the own icon set first, then the kit's icons,
// both compiled into the program's resources.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace ui::icons {

// A served file: its bytes live in the program and are not copied.
struct Asset {
  std::string_view bytes;
};
struct NoSuchAsset {};

using LoadOutcome = std::variant<Asset, NoSuchAsset>;

class IconAssets {
 public:
  // Own path first, exactly and case-sensitively; otherwise the kit's answer:
  // its file, NoSuchAsset for the empty path, or an error for any other path.
  static base::Result<LoadOutcome> load(std::string_view path);
  // Every path of both sets that starts with the prefix, sorted, no repeats.
  static std::vector<std::string> list(std::string_view prefix);
};

// Links both icon sets into the program and registers them with Qt's
// resources. The entry calls it when it creates the UI application, so every
// window finds the program's own icons whichever control first draws one.
void install_asset_source();

// "icons/" + name + ".svg" for a bare icon name; a path is left unchanged.
std::string icon_path(std::string_view name_or_path);

// The asset path an icon number stands for (932 "icons/library.svg", 1442
// "icons/sliders-horizontal.svg"); none for a number the set does not know.
std::optional<std::string_view> numbered_icon_path(std::uint16_t number);

}  // namespace ui::icons
