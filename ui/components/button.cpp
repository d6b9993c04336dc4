/*
 * Turns a Button record into the ClickBoxSpec that the base class paints and handles input for.
 * apply() stores the record and restyle() rebuilds the whole spec from it and the current palette,
 * so a theme change needs nothing but another restyle(). A look changed directly on the ClickBox
 * lasts only until the next restyle().
 */
#include "ui/components/button.h"

#include <QAccessible>
#include <QPainter>
#include <QPointer>

#include "ui/components/keystroke.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace ui::components::button {

VariantColors variant_colors(ButtonVariant variant, const Palette& p) {
  switch (variant) {
    case ButtonVariant::Primary: return {p.accent, p.on_accent, p.accent_hover, p.accent_active};
    case ButtonVariant::Secondary:
      return {p.surface_raised, p.text, blend(p.surface_raised, p.hover), blend(p.surface_raised, p.pressed)};
    // Zero alpha makes ClickBox skip the fill, so the parent shows through until the pointer is
    // over the button.
    case ButtonVariant::Ghost: return {Hsla{0, 0, 0, 0}, p.text, p.hover, p.pressed};
    case ButtonVariant::Danger:
      return {p.danger, hex_color(0xffffff), scale_alpha(p.danger, 0.9f), scale_alpha(p.danger, 0.8f)};
  }
  // Reached only by a value outside the enum.
  return {};
}

std::vector<BoxShadow> secondary_shadows(bool dark) {
  if (dark) return {{with_alpha(hex_color(0xffffff), 0.06f), 0, 0, 0, 1}};
  return {{with_alpha(hex_color(0), 0.06f), 0, 1, 2, 0}, {with_alpha(hex_color(0), 0.05f), 0, 0, 0, 1}};
}

ButtonWidget::ButtonWidget(QWidget* parent) : ClickBox(parent) {
  set_accessible_role(this, QAccessible::Button);
  connect(&theme(), &Theme::changed, this, [this] { restyle(); });
}

void ButtonWidget::apply(Button record) {
  record_ = std::move(record);
  restyle();
}

void ButtonWidget::restyle() {
  const Palette& pal = current_palette();
  const VariantColors colors = variant_colors(record_.variant_, pal);
  setObjectName(QString::fromStdString(record_.id));
  setAccessibleName(QString::fromStdString(record_.label));
  setProperty("lf_disabled", record_.disabled_);

  ClickBoxSpec spec;
  spec.background = colors.background;
  spec.hover_background = colors.hover;
  spec.pressed_background = colors.pressed;
  spec.text_color = colors.text;
  spec.radius = 6;
  spec.opacity = record_.disabled_ ? 0.4f : 1.0f;
  if (record_.icon_) spec.icon = *record_.icon_;
  spec.label = QString::fromStdString(record_.label);
  spec.label_grows = record_.full_width_;
  const TextSpec& style = record_.size_ == ButtonSize::Small ? SMALL : LABEL;
  spec.font = font_for({style.size, style.line_height, 500}, QWidget::font());
  if (record_.key_binding_) {
    spec.kbd = QString::fromStdString(format_keystroke(*record_.key_binding_));
    // On the accent and danger fills the key caps take the label's colour; the other variants
    // leave kbd_color unset.
    if (record_.variant_ == ButtonVariant::Primary || record_.variant_ == ButtonVariant::Danger)
      spec.kbd_color = colors.text;
  }
  const float pad = record_.size_ == ButtonSize::Small ? 10 : record_.size_ == ButtonSize::Medium ? 12 : 16;
  spec.padding_left = spec.padding_right = pad;
  spec.height = record_.size_ == ButtonSize::Small ? 28 : record_.size_ == ButtonSize::Medium ? 32 : 40;
  // Its shadows stand in for a border.
  if (record_.variant_ == ButtonVariant::Secondary) spec.shadows = secondary_shadows(pal.dark);
  spec.align = Qt::AlignCenter;
  spec.interactive = !record_.disabled_;
  // A disabled button stays a tab stop; it is interactive = false and the missing on_click that
  // keep it from acting.
  spec.focusable = true;
  spec.tip = record_.tip_;
  if (!record_.disabled_ && record_.on_click_) {
    // The closure holds its own copy of the handler and a guarded pointer to the button, so it
    // depends neither on record_, which a later apply() replaces, nor on the button still
    // existing. The handler receives the top-level window, looked up at the time of the click.
    QPointer<ButtonWidget> self(this);
    Handler handler = record_.on_click_;
    spec.on_click = [self, handler] {
      if (self) handler(*self->window());
    };
  }
  // Full width also sets label_grows above, which lets the button shrink below its natural width;
  // otherwise the width stays at the size hint.
  setSizePolicy(record_.full_width_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  ClickBox::apply(std::move(spec));
}

ButtonWidget* into_widget(Button record, QWidget* parent) {
  auto* w = new ButtonWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::button
