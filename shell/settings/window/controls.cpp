#include "shell/settings/window/controls.h"

#include <QAccessible>
#include <QMetaObject>
#include <QPointer>

#include "shell/settings/window/look.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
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

constexpr int kTriggerMinWidth = 120;

// The trigger of a choice menu: a secondary button whose label is followed
// by the chevrons. A click, Enter or Space opens the menu.
class ChoiceTrigger : public uc::ClickBox {
 public:
  ChoiceTrigger(const std::string& id, const std::string& label, std::function<menu::Menu()> build) {
    setObjectName(QString::fromStdString(id));
    setAccessibleName(QString::fromStdString(label));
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
    spec.label = QString::fromStdString(label);
    spec.label_grows = true;
    spec.font = uc::font_for({13, 18, 500}, font());
    spec.align = Qt::AlignLeft | Qt::AlignVCenter;
    spec.padding_left = spec.padding_right = 12;
    spec.gap = 8;
    spec.height = 32;
    spec.min_width = kTriggerMinWidth;
    spec.focusable = true;
    const std::string menu_id = id + "-menu";
    QPointer<ChoiceTrigger> self(this);
    spec.on_click = [self, menu_id, build = std::move(build)] {
      // After the trigger's own release handling, like every drop-down.
      QMetaObject::invokeMethod(
          self.data(),
          [self, menu_id, build] {
            if (!self) return;
            menu::open_popover(self, menu_id, [build](std::function<void()> close) -> QWidget* {
              menu::Menu entries = build();
              for (menu::MenuEntry& entry : entries.entries)
                if (auto* item = std::get_if<menu::MenuItem>(&entry)) {
                  uc::Handler inner = std::move(item->on_click);
                  item->on_click = [close, inner](QWidget& window) {
                    close();
                    if (inner) inner(window);
                  };
                }
              return new menu::MenuWidget(std::move(entries));
            });
          },
          Qt::QueuedConnection);
    };
    apply(std::move(spec));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return uc::ClickBox::sizeHint().expandedTo({kTriggerMinWidth, 32}); }
};

SwitchWidget* bound_switch(const std::string& id, bool value, std::function<void(bool)> change) {
  return ui::components::toggle::into_widget(
      Switch::make(id, value).on_change([change = std::move(change)](bool on, QWidget&) { change(on); }));
}

}  // namespace

SwitchWidget* shell_preference_switch(const std::string& id, bool value, ShellSwitchSetter setter) {
  return bound_switch(id, value, [setter](bool on) { change_preference(setter, on); });
}

SwitchWidget* preference_switch(const std::string& id, bool value, AppSetter setter) {
  return bound_switch(id, value, [setter](bool on) { update_app_preferences(setter, on ? 1 : 0); });
}

QWidget* choice_menu_widget(const std::string& id, std::vector<std::string> labels, std::optional<std::size_t> chosen,
                            std::function<void(std::size_t)> choose) {
  const std::string label = chosen ? labels[*chosen] : std::string();
  auto build = [id, labels = std::move(labels), chosen, choose = std::move(choose)] {
    menu::Menu items;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      auto item = menu::MenuItem::make(id + "-" + std::to_string(i), labels[i], [choose, i](QWidget&) { choose(i); });
      if (chosen == i) item.icon_ = "icons/check.svg";
      items.entries.emplace_back(std::move(item));
    }
    return items;
  };
  return new ChoiceTrigger(id, label, std::move(build));
}

}  // namespace shell::settings
