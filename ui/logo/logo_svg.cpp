/*
 * Holds the logo text in an atomic pointer that goes from null to a string at most once.
 */
#include "ui/logo/logo_svg.h"

#include <atomic>
#include <string>

namespace ui::logo {
namespace {

std::atomic<const std::string*> g_cell{nullptr};

#include "ui/logo/builtin_logo.inc"

}  // namespace

bool set_brand_logo_svg(std::string_view svg) {
  auto* text = new std::string(svg);
  const std::string* empty = nullptr;
  // The first caller wins and a later one frees its own copy. The stored string is never freed, so
  // views of it stay valid.
  if (g_cell.compare_exchange_strong(empty, text, std::memory_order_acq_rel)) return true;
  delete text;
  return false;
}

std::optional<std::string_view> brand_logo_svg() {
  const std::string* text = g_cell.load(std::memory_order_acquire);
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

std::string_view builtin_logo_svg() { return kBuiltinLogoSvg; }

std::string_view logo_svg_text() { return brand_logo_svg().value_or(builtin_logo_svg()); }

}  // namespace ui::logo
