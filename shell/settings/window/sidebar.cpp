/*
 * Turns a settings page into a clickable sidebar entry. The icon, title and id come from the page
 * and the app's tabs; the colours and font depend on whether the page is the selected one, and the
 * layout on whether the sidebar is narrow. An entry keeps no link to the window beyond the
 * callback it copies, so a changed selection shows only when the entries are built again.
 */
#include "shell/settings/window/sidebar.h"

#include <QAccessible>

#include "shell/settings/window/look.h"
#include "ui/components/click_box.h"
#include "ui/components/theme.h"
#include "ui/icons/icon_assets.h"

namespace shell::settings {
namespace {

namespace uc = ui::components;

constexpr std::string_view kDefaultIcon = "icons/sliders-horizontal.svg";

}  // namespace

std::string sidebar_icon_path(const SettingsPage& page, std::span<const SettingsTab> tabs) {
  const auto icon = settings_page_icon(page, tabs);
  // The icon is either a ready path or a number. A number without a matching icon falls back to
  // the default one.
  if (const auto* path = std::get_if<std::string_view>(&icon)) return std::string(*path);
  return std::string(ui::icons::numbered_icon_path(std::get<std::uint16_t>(icon)).value_or(kDefaultIcon));
}

QWidget* render_sidebar_item(const SettingsPage& page, const SidebarContext& context) {
  const uc::Palette& pal = colors();
  const bool selected = page == context.selected;
  const std::string label = settings_page_title(page, context.tabs);

  auto* item = new uc::ClickBox;
  item->setObjectName(QStringLiteral("settings-") + qt_text(settings_page_id(page)));
  item->setAccessibleName(qt_text(label));
  uc::set_accessible_role(item, QAccessible::PageTab);
  item->setProperty("lf_selected", selected);

  uc::ClickBoxSpec spec;
  if (selected) spec.background = blend(pal.sidebar_background, pal.pressed);
  // The selected entry hovers in its own background colour, so pointing at it changes nothing.
  spec.hover_background = selected ? blend(pal.sidebar_background, pal.pressed) : with_alpha(pal.text, 0.05f);
  spec.pressed_background = blend(pal.sidebar_background, pal.pressed);
  spec.text_color = pal.text;
  spec.icon_color = pal.text_secondary;
  spec.radius = 6;
  spec.icon = sidebar_icon_path(page, context.tabs);
  spec.icon_size = 16;
  spec.font = uc::font_for(selected ? kSidebarSelectedStyle : kSidebarStyle, item->font());
  spec.height = 32;
  spec.focusable = true;
  if (context.narrow) {
    spec.align = Qt::AlignCenter;
    spec.gap = 0;
    // The label is not drawn here, so the tooltip shows it; the accessible name above is set in
    // both layouts.
    spec.tip = uc::Tip::titled(label);
  } else {
    spec.label = qt_text(label);
    spec.label_grows = true;
    spec.label_id = "settings-item-label";
    spec.align = Qt::AlignLeft | Qt::AlignVCenter;
    spec.padding_left = spec.padding_right = 10;
    spec.gap = 10;
  }
  // The callback and the page are copied into the handler, because the context belongs to the
  // caller and may be gone when the click comes.
  auto select = context.select;
  spec.on_click = [select, page] {
    if (select) select(page);
  };
  item->apply(std::move(spec));
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return item;
}

}  // namespace shell::settings
