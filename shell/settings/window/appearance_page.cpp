// The Appearance page: the colour scheme as three cards, and reduced motion
// when the application offers guidance.

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <string>

#include "shell/settings/change.h"
#include "shell/settings/setters.h"
#include "shell/settings/texts.h"
#include "shell/settings/window/app_hooks.h"
#include "shell/settings/window/controls.h"
#include "shell/settings/window/look.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/rows.h"
#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/paint.h"
#include "ui/components/switch.h"

namespace shell::settings {
namespace {

namespace uc = ui::components;

constexpr int kCardWidth = 96;
constexpr int kCardHeight = 72;
constexpr float kCardRadius = 10;

std::string text(ShellText id) { return std::string(shell_text(id)); }

// A card with its icon above its label, reached by Tab and chosen by a
// click, Enter or Space.
class AppearanceCard : public QWidget {
 public:
  // `selected` is fixed for the card's lifetime: choosing a card only sets the preference, and
  // another choice shows once the cards are built anew.
  AppearanceCard(Appearance value, bool selected, std::string_view label, std::string_view icon)
      : value_(value), selected_(selected), label_(qt_text(label)), icon_(icon) {
    static constexpr std::array<std::string_view, 3> kNames = {"System", "Light", "Dark"};
    // The enum value is the index, so kNames must keep the order of Appearance. These names are
    // not translated, which keeps the object name the same in every language.
    setObjectName(QStringLiteral("appearance-") + qt_text(kNames[static_cast<std::size_t>(value)]));
    setAccessibleName(label_);
    uc::make_tab_stop(this, kCardRadius, QAccessible::RadioButton);
    setProperty("lf_checked", selected_);
    // Makes Qt repaint the card when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setFixedSize(kCardWidth, kCardHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const uc::Palette& pal = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 4-pixel margin leaves an 88 by 64 box in the 96 by 72 card, with room around it for the
    // shadow, since painting is cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (selected_) {
      const uc::BoxShadow soft{pal.shadow, 0, 2, 6, 0};
      uc::paint_box_shadows(p, box, kCardRadius, {&soft, 1});
    }
    // Selection is tested before hover, so a selected card looks the same under the pointer.
    const uc::Hsla fill = selected_ ? uc::blend(pal.surface_raised, pal.accent_tint)
                          : underMouse() ? uc::blend(pal.surface_raised, pal.hover)
                                         : pal.surface_raised;
    p.setPen(QPen(uc::to_qcolor(selected_ ? pal.accent : pal.border), selected_ ? 2 : 1));
    p.setBrush(uc::to_qcolor(fill));
    // A pen is centred on its path; the half pixel lets the 1-pixel border fill whole pixels and
    // stay sharp.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    const QColor ink = uc::to_qcolor(selected_ ? pal.accent_text : pal.text);
    // With the box's top at 4, the icon spans 16 to 36 and the label below it 42 to 60, inside a
    // box that ends at 68.
    uc::paint_icon(p, QRectF(box.center().x() - 10, box.top() + 12, 20, 20), icon_, ink);
    QFont font = uc::font_for({12, 16, 500}, this->font());
    p.setFont(font);
    p.setPen(uc::to_qcolor(pal.text));
    // The label is shortened to the same 80 pixels it is drawn in, so a long translation does not
    // run over the border.
    p.drawText(QRectF(box.left() + 4, box.top() + 38, box.width() - 8, 18), Qt::AlignCenter,
               uc::truncate_text(label_, font, static_cast<float>(box.width() - 8)));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release decides, so a press can be taken back by moving off the card before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) choose();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // An ignored key event goes on to the parent widget, so other keys keep their effect there.
    if (!uc::is_activation_key(event)) return event->ignore();
    event->accept();
    choose();
  }

 private:
  void choose() const { set_appearance(value_); }
  Appearance value_;
  bool selected_;
  QString label_;
  std::string icon_;
};

}  // namespace

// The card is made without a parent; the layout it is added to gives it one.
QWidget* appearance_choice(Appearance value, Appearance current, std::string_view label, std::string_view icon) {
  return new AppearanceCard(value, value == current, label, icon);
}

std::vector<QWidget*> appearance_sections(AppHooks& hooks, std::vector<QWidget*> app_rows) {
  const ShellPreferences prefs = current_shell_preferences();
  auto* scheme = new QWidget;
  auto* cards = new QHBoxLayout(scheme);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(4);
  cards->addWidget(appearance_choice(Appearance::System, prefs.appearance, text(ShellText::System), "icons/monitor.svg"));
  cards->addWidget(appearance_choice(Appearance::Light, prefs.appearance, text(ShellText::Light), "icons/sun.svg"));
  cards->addWidget(appearance_choice(Appearance::Dark, prefs.appearance, text(ShellText::Dark), "icons/moon.svg"));
  std::vector<QWidget*> rows = {setting_row(text(ShellText::ColourScheme), std::nullopt, scheme)};
  // The row is left out, not disabled, when the application offers no guidance.
  if (hooks.offers_guidance())
    rows.push_back(setting_row(text(ShellText::ReduceMotion), text(ShellText::ReduceMotionDescription),
                               shell_preference_switch("reduce-motion", prefs.reduce_motion, &set_reduce_motion)));
  // The application's rows join the same card, after the built-in ones and in the order given.
  rows.insert(rows.end(), app_rows.begin(), app_rows.end());
  return {settings_card(rows)};
}

}  // namespace shell::settings
