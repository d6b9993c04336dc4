#pragma once
// The text push button: a label with an optional leading icon and trailing
// key caps, in four colour variants and three sizes.

#include <optional>
#include <string>
#include <vector>

#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/tooltip.h"

namespace ui::components::button {

enum class ButtonSize : unsigned char { Small = 0, Medium = 1, Large = 2 };
enum class ButtonVariant : unsigned char { Primary = 0, Secondary = 1, Ghost = 2, Danger = 3 };

struct Button {
  std::string id;
  std::string label;
  std::optional<std::string> key_binding_;
  std::optional<Tip> tip_;
  Handler on_click_;
  std::optional<std::string> icon_;
  bool disabled_ = false;
  bool full_width_ = false;
  ButtonSize size_ = ButtonSize::Medium;
  ButtonVariant variant_ = ButtonVariant::Secondary;

  static Button make(std::string id, std::string label) { return Button{std::move(id), std::move(label)}; }
  Button&& icon(std::string name) && { icon_ = std::move(name); return std::move(*this); }
  Button&& variant(ButtonVariant v) && { variant_ = v; return std::move(*this); }
  Button&& size(ButtonSize s) && { size_ = s; return std::move(*this); }
  Button&& disabled(bool d) && { disabled_ = d; return std::move(*this); }
  Button&& full_width(bool f) && { full_width_ = f; return std::move(*this); }
  Button&& tip(Tip t) && { tip_ = std::move(t); return std::move(*this); }
  Button&& key_binding(std::string k) && { key_binding_ = std::move(k); return std::move(*this); }
  Button&& on_click(Handler h) && { on_click_ = std::move(h); return std::move(*this); }
};

// The button's colours for a variant in a palette.
struct VariantColors {
  Hsla background, text, hover, pressed;
};
VariantColors variant_colors(ButtonVariant variant, const Palette& palette);
// The shadows of a Secondary button that stand in for its border: a hairline
// ring, and in the light palette a soft drop beneath it.
std::vector<BoxShadow> secondary_shadows(bool dark);

class ButtonWidget : public ClickBox {
 public:
  explicit ButtonWidget(QWidget* parent = nullptr);
  // Shows the record; the widget keeps the last one applied.
  void apply(Button record);
  const Button& record() const { return record_; }

 private:
  void restyle();
  Button record_;
};

// Makes a widget showing the record.
ButtonWidget* into_widget(Button record, QWidget* parent = nullptr);

}  // namespace ui::components::button
