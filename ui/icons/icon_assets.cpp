/*
 * Turns icon names and paths into the bytes of SVG files held in Qt's resources. load strips a
 * path to its bare name, looks that name up in the two name tables and then reads the resource
 * from the folder of the set that matched. list builds its paths from the same tables.
 */
#include "ui/icons/icon_assets.h"

#include <algorithm>
#include <array>

#include <QResource>
#include <QString>

// The resources live in a static library: their initialiser is linked only
// when it is named.
static void init_icon_resources() {
  // The local static runs the registration at the first call and skips it afterwards.
  // Q_INIT_RESOURCE may not be used inside a namespace, which is why this function stands outside
  // ui::icons.
  static const bool done = [] {
    Q_INIT_RESOURCE(lf_icons);
    return true;
  }();
  (void)done;
}

namespace ui::icons {
namespace {

#include "ui/icons/icon_names.inc"

constexpr std::string_view kPrefix = "icons/";
constexpr std::string_view kSuffix = ".svg";

// The name of "icons/<name>.svg", or nothing for any other form.
std::string_view name_of(std::string_view path) {
  // The size test also refuses an empty name ("icons/.svg" is exactly 6 + 4 characters) and keeps
  // the suffix position from wrapping below zero.
  if (path.size() <= kPrefix.size() + kSuffix.size() || path.substr(0, kPrefix.size()) != kPrefix ||
      path.substr(path.size() - kSuffix.size()) != kSuffix)
    return {};
  return path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
}

template <std::size_t N>
bool holds(const std::string_view (&names)[N], std::string_view name) {
  // An empty name is how name_of reports a path of another form, so it matches no table.
  return !name.empty() && std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string_view resource_bytes(std::string_view set, std::string_view path) {
  init_icon_resources();
  // The resources are compiled uncompressed, so data() is the file itself.
  const QResource resource(QStringLiteral(":/") + QString::fromLatin1(set.data(), set.size()) + QLatin1Char('/') +
                           QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  // data() is handed out as it is stored, so a compressed entry would yield unreadable bytes and
  // counts as absent.
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) return {};
  return {reinterpret_cast<const char*>(resource.data()), static_cast<std::size_t>(resource.size())};
}

}  // namespace

base::Result<LoadOutcome> IconAssets::load(std::string_view path) {
  const std::string_view name = name_of(path);
  if (holds(k_own_names, name)) return LoadOutcome{Asset{resource_bytes("own", path)}};
  if (path.empty()) return LoadOutcome{NoSuchAsset{}};
  if (holds(k_kit_names, name)) return LoadOutcome{Asset{resource_bytes("kit", path)}};
  return base::fail("could not find asset at path \"" + std::string(path) + "\"");
}

std::vector<std::string> IconAssets::list(std::string_view prefix) {
  std::vector<std::string> paths;
  auto collect = [&](const auto& names) {
    for (std::string_view name : names) {
      std::string path = std::string(kPrefix).append(name).append(kSuffix);
      if (std::string_view(path).substr(0, prefix.size()) == prefix) paths.push_back(std::move(path));
    }
  };
  collect(k_kit_names);
  collect(k_own_names);
  std::sort(paths.begin(), paths.end());
  // unique drops adjacent repeats, hence the sort before it; a name in both sets is listed once.
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

void install_asset_source() { init_icon_resources(); }

std::string icon_path(std::string_view name_or_path) {
  // The prefix alone marks a path; the ending is not checked.
  if (name_or_path.substr(0, kPrefix.size()) == kPrefix) return std::string(name_or_path);
  return std::string(kPrefix).append(name_or_path).append(kSuffix);
}

std::optional<std::string_view> numbered_icon_path(std::uint16_t number) {
  switch (number) {
    case 932: return "icons/library.svg";
    case 1442: return "icons/sliders-horizontal.svg";
    default: return std::nullopt;
  }
}

}  // namespace ui::icons
