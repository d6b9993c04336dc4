/*
 * Builds the window's light and dark themes from the kit's defaults plus two colour lists, works
 * out whether the desktop looks dark, and carries the chosen colours over to Qt's own widgets.
 * install_app_themes supplies the themes, and apply_appearance selects the mode and hands the kit
 * desktop_prefers_dark to ask. The last dark test and the widget palette both rest on one saved
 * copy of the desktop's palette, which has to be taken before the application sets its own.
 */
#include "shell/app/themes.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "ui/chrome/desktop.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace shell::app {
namespace {

using ui::components::ThemeColor;

// The count in the type must follow the rows: a row too many does not compile, a row too few
// leaves a blank entry at the end. Ring and selection repeat the primary colour d70a0f with two
// more digits, so a new primary has to be changed there as well.
constexpr std::array<ThemeColor, 12> kLight{{
    {"overlay", "#0000005c"},
    {"title_bar.background", "#f4f4f5"},
    {"title_bar.border", "#d9d9dc"},
    {"sidebar.background", "#f4f4f5"},
    {"sidebar.border", "#d9d9dc"},
    {"sidebar.accent.background", "#e4e4e7"},
    {"primary.active.background", "#ad080c"},
    {"primary.background", "#d70a0f"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#c2090d"},
    {"ring", "#d70a0f80"},
    {"selection.background", "#d70a0f29"},
}};

constexpr std::array<ThemeColor, 27> kDark{{
    {"overlay", "#0000007a"},
    {"background", "#1e1e20"},
    {"border", "#3a3a3d"},
    {"input.border", "#3a3a3d"},
    {"popover.background", "#28282b"},
    {"muted.background", "#323235"},
    {"accent.background", "#323235"},
    {"secondary.background", "#323235"},
    {"title_bar.background", "#2a2a2d"},
    {"title_bar.border", "#0e0e0f"},
    {"sidebar.background", "#2a2a2d"},
    {"sidebar.border", "#0e0e0f"},
    {"sidebar.accent.background", "#3a3a3e"},
    {"danger.background", "#e5484d"},
    {"danger.foreground", "#ffffff"},
    {"danger.hover.background", "#ec5d61"},
    {"danger.active.background", "#d13b40"},
    {"button.danger.background", "#e5484d"},
    {"button.danger.foreground", "#ffffff"},
    {"button.danger.hover.background", "#ec5d61"},
    {"button.danger.active.background", "#d13b40"},
    {"primary.active.background", "#c42d31"},
    {"primary.background", "#cf3236"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#d93a3e"},
    {"ring", "#e0474b99"},
    {"selection.background", "#cf32364d"},
}};

// The portal's colour-scheme: 1 prefers dark, 2 prefers light, 0 says
// nothing. Asked with a short limit so a missing portal never holds up the
// start.
std::optional<bool> portal_prefers_dark() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return std::nullopt;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage read = QDBusMessage::createMethodCall(
      "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "Read");
  read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
  // Blocks the calling thread for at most 250 ms; a timeout comes back as an error message, not a
  // reply, and so counts as no answer.
  const QDBusMessage reply = bus.call(read, QDBus::Block, 250);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  QVariant value = reply.arguments().front();
  // The answer is a variant holding a variant holding the number.
  while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  // No answer sends desktop_prefers_dark on to its next source, while a 2 ends the search there
  // with false.
  if (!ok || scheme == 0) return std::nullopt;
  return scheme == 1;
}

// The desktop's palette before the application set its own.
const QPalette& desktop_palette() {
  // Filled on the first call and frozen from then on, so a first call after setPalette would keep
  // the application's colours as the desktop's.
  static const QPalette palette = QGuiApplication::palette();
  return palette;
}

QPalette native_palette(const ui::components::Palette& p) {
  using ui::components::to_qcolor;
  // Starting from the desktop's copy keeps its colours for roles not set below, and nothing is
  // left over from the theme applied before.
  QPalette palette = desktop_palette();
  palette.setColor(QPalette::Window, to_qcolor(p.surface));
  palette.setColor(QPalette::WindowText, to_qcolor(p.text));
  palette.setColor(QPalette::Base, to_qcolor(p.field_background));
  palette.setColor(QPalette::AlternateBase, to_qcolor(p.sidebar_background));
  palette.setColor(QPalette::Text, to_qcolor(p.text));
  palette.setColor(QPalette::PlaceholderText, to_qcolor(p.text_tertiary));
  palette.setColor(QPalette::Button, to_qcolor(p.surface_raised));
  palette.setColor(QPalette::ButtonText, to_qcolor(p.text));
  palette.setColor(QPalette::ToolTipBase, to_qcolor(p.surface_raised));
  palette.setColor(QPalette::ToolTipText, to_qcolor(p.text));
  palette.setColor(QPalette::Highlight, to_qcolor(p.accent));
  palette.setColor(QPalette::HighlightedText, to_qcolor(p.on_accent));
  palette.setColor(QPalette::Link, to_qcolor(p.accent_text));
  // The two-argument setColor above writes every colour group, disabled included, so these three
  // have to come after it.
  palette.setColor(QPalette::Disabled, QPalette::Text, to_qcolor(p.text_disabled));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, to_qcolor(p.text_disabled));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, to_qcolor(p.text_disabled));
  return palette;
}

}  // namespace

std::span<const ThemeColor> light_theme_overrides() { return kLight; }
std::span<const ThemeColor> dark_theme_overrides() { return kDark; }

void install_app_themes(std::string_view name) {
  using namespace ui::components;
  set_current_themes(with_overrides(default_theme(false), std::string(name), kLight),
                     with_overrides(default_theme(true), std::string(name), kDark));
  theme().palettes_changed();
}

bool desktop_prefers_dark() {
  if (auto portal = portal_prefers_dark()) return *portal;
  if (auto scheme = ui::chrome::desktop_string("org.gnome.desktop.interface", "color-scheme"))
    if (*scheme == "prefer-dark") return true;
  if (auto gtk = ui::chrome::desktop_string("org.gnome.desktop.interface", "gtk-theme")) {
    // Lower case lets "Arc-Dark" match at the end and "Arc-Dark-solid" in the middle, while a name
    // like "Darkness" does not match.
    const QString name = QString::fromStdString(*gtk).toLower();
    if (name.endsWith("-dark") || name.contains("-dark-")) return true;
  }
  // Lightness runs from 0 to 255: a window colour of #303030 gives 48 and counts as dark.
  return desktop_palette().color(QPalette::Window).lightness() < 128;
}

void apply_appearance(settings::Appearance appearance) {
  ui::components::Theme& theme = ui::components::theme();
  (void)desktop_palette();  // taken before the first change of the application's palette
  theme.set_system_dark_source(&desktop_prefers_dark);
  // The enum's number is passed on unchanged, so the values of Appearance have to agree with the
  // modes the kit expects.
  theme.set_appearance_mode(static_cast<std::uint8_t>(appearance));
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    QApplication::setPalette(native_palette(ui::components::current_palette()));
}

}  // namespace shell::app
