#pragma once
// Application-wide UI state the controls read while they draw: the theme's
// dark flag, the appearance mode, the advanced mode and reduce motion; and
// the focus-visible tracking that shows focus rings only after keyboard input.

#include <cstdint>
#include <functional>

#include <QObject>

#include "ui/components/palette.h"

class QWidget;

namespace ui::components {

class Theme : public QObject {
  Q_OBJECT
 public:
  static Theme& instance();

  bool dark() const { return dark_; }
  void set_dark(bool dark);
  // 0 follows the system, 1 light, 2 dark.
  std::uint8_t appearance_mode() const { return appearance_mode_; }
  void set_appearance_mode(std::uint8_t mode);
  bool advanced_mode() const { return advanced_; }
  void set_advanced_mode(bool on);
  bool reduce_motion() const { return reduce_motion_; }
  void set_reduce_motion(bool on);
  // The desktop's own choice, asked when the appearance follows the system;
  // by default the application palette's window colour tells.
  void set_system_dark_source(std::function<bool()> source) { system_dark_ = std::move(source); }
  // The palettes were rebuilt (set_current_themes): every control redraws.
  void palettes_changed() { emit changed(); }

 signals:
  // Every own control redraws on it.
  void changed();

 private:
  Theme() = default;
  bool dark_ = false;
  std::uint8_t appearance_mode_ = 0;
  bool advanced_ = false;
  bool reduce_motion_ = false;
  std::function<bool()> system_dark_;
};

inline Theme& theme() { return Theme::instance(); }
// The palette of the theme's current mode.
const Palette& current_palette();
inline std::uint8_t appearance_mode() { return theme().appearance_mode(); }
inline void set_advanced_mode(bool on) { theme().set_advanced_mode(on); }

// The kit's own theme colours that the icon button draws with.
Hsla kit_foreground();
Hsla kit_muted_foreground();

// Installs the application-wide input tracker, the focus-ring overlays and
// the accessibility interfaces of the own controls; idempotent. Every control
// calls it when it is made.
void install_control_support();
// The widget has keyboard focus and the last input was from the keyboard.
bool focus_visible(const QWidget* widget);
// Marks a widget as drawing the standard two-ring focus ring around `radius`
// corners (the ring follows the widget's rect, or its "lf_ring_rect").
void enable_focus_ring(QWidget* widget, float radius);
// Accessibility role of a painted control (a QAccessible::Role value).
void set_accessible_role(QWidget* widget, int role);
// Puts the window's focus-ring overlay back on top, for overlays that raise
// themselves over the window's content (the toast).
void raise_focus_ring(QWidget* window);

}  // namespace ui::components
