#include "app/app_record.h"

#include <string>
#include <string_view>

#include "json/utf8.h"
#include "shell/scramble.h"

// LF_WEB_ADDRESS, LF_SUPPORT_ADDRESS, LF_UPDATE_ADDRESS, LF_UPDATE_KEYS and
// LF_UPDATE_CONTEXT are settings of the build; the last three are empty unless
// a build sets them, and then the program has no update source.

namespace app {
namespace {

// The update address, the key list and the signing context are kept
// scrambled in the program, so that they are not lying in the binary as plain
// text for anyone to patch or harvest.
using shell::scramble;

constexpr auto kUpdateAddress = scramble(0x6d2b79f5a1c3e817ULL, LF_UPDATE_ADDRESS);
constexpr auto kUpdateKeys = scramble(0x1f83d9abfb41bd6bULL, LF_UPDATE_KEYS);
constexpr auto kUpdateContext = scramble(0x5be0cd19137e2179ULL, LF_UPDATE_CONTEXT);

std::string update_address() {
  std::string text = kUpdateAddress.reveal();
  if (!json::utf8_valid(text)) return {};
  return text;
}

std::string update_keys() { return kUpdateKeys.reveal(); }
std::string update_signing_context() { return kUpdateContext.reveal(); }

// 1024 x 1024 units: the orange rounded square with the photo card. The card's
// drop shadow is spelled out in filter primitives, which every SVG renderer
// here draws (Debian's librsvg has no feDropShadow and leaves the card out).
constexpr std::string_view kLogoSvg =
    R"svg(<svg version="1.1" xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024"><title>Orvek Lumenfold logo</title><defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffbe3d"/><stop offset="0.55" stop-color="#f29b0c"/><stop offset="1" stop-color="#e07f00"/></linearGradient><filter id="s" x="-20%" y="-20%" width="140%" height="150%"><feGaussianBlur in="SourceAlpha" stdDeviation="22"/><feOffset dy="18" result="o"/><feFlood flood-color="#5e3500" flood-opacity="0.38"/><feComposite in2="o" operator="in"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter></defs><rect width="1024" height="1024" rx="230" fill="url(#g)"/><g filter="url(#s)"><rect x="310" y="246" width="448" height="360" rx="40" fill="#ffffff" opacity=".5" transform="rotate(9 534 426)"/><rect x="236" y="362" width="500" height="400" rx="44" fill="#ffffff"/><path d="M300 700L432 552Q444 539 456 552L536 640L586 592Q598 580 610 592L672 700Z" fill="url(#g)" stroke="url(#g)" stroke-width="20" stroke-linejoin="round" stroke-linecap="round"/><circle cx="612" cy="476" r="46" fill="url(#g)"/></g></svg>)svg";

}  // namespace

const shell::AppInfo& photo_app_record() {
  static const shell::AppInfo record{
      .short_name = "photo",
      .display_name = "Orvek Lumenfold",
      .bundle_id = "app.orvek.photo",
      .web_address = LF_WEB_ADDRESS,
      .server_name = "orvek-photo",
      .update_stem = "orvek-photo",
      .logo_svg = kLogoSvg,
      .update_address = &update_address,
      .update_keys = &update_keys,
      .update_signing_context = &update_signing_context,
      .support_address = LF_SUPPORT_ADDRESS,
  };
  return record;
}

}  // namespace app
