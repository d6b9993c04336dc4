/*
 * Builds the controls that edit one preference: switches and a drop-down that opens a menu. Each
 * control is made from a value and a callback, and the callback is the path by which a user's
 * change leaves it. The drop-down's trigger keeps the labels, the chosen index and the callback,
 * and gives copies of them to the menu it opens. None of this code updates a drop-down after a
 * choice; the new value appears when a new control is made from the changed preference.
 */
#include "shell/settings/window/controls.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>

#include "shell/settings/window/look.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/menu.h"
#include "ui/components/switch.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace shell::settings {
namespace {

namespace uc = ui::components;
namespace menu = ui::components::menu;
using ui::components::toggle::Switch;
using ui::components::toggle::SwitchWidget;

// Given to the box's spec and to sizeHint as well, so that a trigger with a short or empty label
// keeps this width.
constexpr int kTriggerMinWidth = 120;

// The menu of a choice: the labels as items, the chosen one checked; each
// item closes the menu before it chooses.
QWidget* choice_menu_content(const std::string& id, const std::vector<std::string>& labels,
                             std::optional<std::size_t> chosen, const std::function<void(std::size_t)>& choose,
                             const std::function<void()>& close) {
  menu::Menu items;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The callbacks are captured by value, because an item can be clicked after this function has
    // returned. For the id "language-menu" the third item is "language-menu-2".
    auto item = menu::MenuItem::make(id + "-" + std::to_string(i), labels[i], [close, choose, i](QWidget&) {
      close();
      choose(i);
    });
    // An empty optional equals no index, so without a chosen option no item is checked.
    if (chosen == i) item.icon_ = "icons/check.svg";
    items.entries.emplace_back(std::move(item));
  }
  return new menu::MenuWidget(std::move(items));
}

// The trigger of a choice menu: a secondary button whose label is followed
// by the chevrons. A click, Enter or Space opens the menu; the Up and Down
// keys choose the option before or after the chosen one.
class ChoiceTrigger : public uc::ClickBox {
 public:
  ChoiceTrigger(const std::string& id, std::vector<std::string> labels, std::optional<std::size_t> chosen,
                std::function<void(std::size_t)> choose)
      : labels_(std::move(labels)), chosen_(chosen), choose_(std::move(choose)) {
    setObjectName(QString::fromStdString(id));
    // A chosen index must lie within the labels, as it is not checked here. With none, both the
    // label and the accessible name are empty.
    const QString label = chosen_ ? QString::fromStdString(labels_[*chosen_]) : QString();
    setAccessibleName(label);
    uc::set_accessible_role(this, QAccessible::ComboBox);
    const uc::Palette& pal = colors();
    const uc::button::VariantColors look = uc::button::variant_colors(uc::button::ButtonVariant::Secondary, pal);
    uc::ClickBoxSpec spec;
    spec.background = look.background;
    spec.hover_background = look.hover;
    spec.pressed_background = look.pressed;
    spec.text_color = look.text;
    spec.icon_color = pal.text_secondary;
    spec.shadows = uc::button::secondary_shadows(pal.dark);
    spec.radius = 6;
    spec.icon = "icons/chevrons-up-down.svg";
    spec.icon_after_label = true;
    spec.label = label;
    spec.label_grows = true;
    spec.font = uc::font_for({13, 18, 500}, font());
    spec.align = Qt::AlignLeft | Qt::AlignVCenter;
    spec.padding_left = spec.padding_right = 12;
    spec.gap = 8;
    spec.height = 32;
    spec.min_width = kTriggerMinWidth;
    spec.focusable = true;
    // The menu opens in a queued call, and the trigger may be deleted before that runs. The
    // QPointer then turns null and the call does nothing.
    QPointer<ChoiceTrigger> self(this);
    spec.on_click = [self] {
      // After the trigger's own release handling, like every drop-down.
      QMetaObject::invokeMethod(
          self.data(), [self] { if (self) self->open_menu(); }, Qt::QueuedConnection);
    };
    apply(std::move(spec));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return uc::ClickBox::sizeHint().expandedTo({kTriggerMinWidth, 32}); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool up = event->key() == Qt::Key_Up, down = event->key() == Qt::Key_Down;
    // Other keys and arrows with a modifier go to the base class. The test for no labels also
    // keeps size() - 1 below from wrapping round to a huge index.
    if ((!up && !down) || uc::has_modifiers(event) || labels_.empty()) return uc::ClickBox::keyPressEvent(event);
    event->accept();
    const std::size_t last = labels_.size() - 1;
    // With three labels, Down goes from 0 to 1 and stays at 2, and Up goes from 2 to 1 and stays
    // at 0. With nothing chosen, Down takes 0 and Up takes 2.
    const std::size_t next = !chosen_ ? (down ? 0 : last) : down ? std::min(*chosen_ + 1, last)
                                                                 : (*chosen_ > 0 ? *chosen_ - 1 : 0);
    // At the ends of the list the index stays the same and no change is reported. The key was
    // accepted before this, so it does not travel on to the parent.
    if (next == chosen_) return;
    // A copy: choosing draws the page anew, this trigger with it.
    const auto choose = choose_;
    choose(next);
  }

 private:
  void open_menu() {
    const std::string id = objectName().toStdString();
    // The content builder owns copies of what it needs and reads nothing from the trigger when it
    // is called.
    menu::open_popover(this, id + "-menu",
                       [id, labels = labels_, chosen = chosen_, choose = choose_](std::function<void()> close) {
                         return choice_menu_content(id, labels, chosen, choose, close);
                       });
  }

  std::vector<std::string> labels_;
  std::optional<std::size_t> chosen_;
  std::function<void(std::size_t)> choose_;
};

// Adapts a plain bool callback to the switch's signature, which also passes the widget.
SwitchWidget* bound_switch(const std::string& id, bool value, std::function<void(bool)> change) {
  return ui::components::toggle::into_widget(
      Switch::make(id, value).on_change([change = std::move(change)](bool on, QWidget&) { change(on); }));
}

}  // namespace

SwitchWidget* shell_preference_switch(const std::string& id, bool value, ShellSwitchSetter setter) {
  return bound_switch(id, value, [setter](bool on) { change_preference(setter, on); });
}

// The switch's state reaches the application's setter as the number 1 or 0.
SwitchWidget* preference_switch(const std::string& id, bool value, AppSetter setter) {
  return bound_switch(id, value, [setter](bool on) { update_app_preferences(setter, on ? 1 : 0); });
}

// The trigger is returned without a parent; whoever puts it in a row or layout takes it over.
QWidget* choice_menu_widget(const std::string& id, std::vector<std::string> labels, std::optional<std::size_t> chosen,
                            std::function<void(std::size_t)> choose) {
  return new ChoiceTrigger(id, std::move(labels), chosen, std::move(choose));
}

}  // namespace shell::settings
