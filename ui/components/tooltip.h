#pragma once
// The tooltip card of the own controls: a bold title, optional key caps, an
// optional line of explanation and an optional other name.

#include <optional>
#include <string>

#include <QWidget>

namespace ui::components::tooltip {

struct TipView;

struct Tip {
  std::string title;
  std::optional<std::string> detail;
  std::optional<std::string> keys;   // binding text, shown as key caps
  std::optional<std::string> alias;  // shown as "Also called: {name}"

  static Tip titled(std::string title) { return Tip{std::move(title), {}, {}, {}}; }
  Tip&& with_detail(std::string d) && { detail = std::move(d); return std::move(*this); }
  Tip&& with_keys(std::string k) && { keys = std::move(k); return std::move(*this); }
  Tip&& with_alias(std::string a) && { alias = std::move(a); return std::move(*this); }

  // A new card view that owns the record; the caller owns the widget.
  static TipView* new_view(Tip tip, QWidget* parent = nullptr);
  friend bool operator==(const Tip&, const Tip&) = default;
};

// The card. It is a plain widget; show_tip puts one in a tooltip window.
struct TipView : QWidget {
  explicit TipView(Tip tip, QWidget* parent = nullptr);
  const Tip& tip() const { return tip_; }
  // The card's fixed width (title, key caps, detail and alias; at most 300).
  int card_width() const { return card_width_; }
  // The margin around the card that holds its shadows.
  static constexpr int kMargin = 28;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int layout_height() const;
  Tip tip_;
  std::string alias_line_;
  int card_width_ = 0;
};

}  // namespace ui::components::tooltip

namespace ui::components {

using tooltip::Tip;

// ceil(width of the one-line text) + 1 + 2 x padding, at that size and weight.
float measure_text_width(const QString& text, const QFont& base, float size, float weight, float padding);

// The tooltip callback of controls that carry a Tip: a view of a copy.
tooltip::TipView* tip_tooltip(const Tip& tip, QWidget* parent = nullptr);

// Shows a control's tip while the pointer rests on it; nullopt removes it.
void attach_tip(QWidget* widget, std::optional<Tip> tip);
// The tip currently attached to a widget, if any.
std::optional<Tip> attached_tip(const QWidget* widget);
// Where show_tip puts the tip window (margin included) for a pointer: the
// card below and right of the pointer, above it where the screen ends.
QPoint tip_window_position(const QSize& window_size, const QPoint& pointer);
// Opens and closes the one tooltip window of the application.
void show_tip(const Tip& tip, const QPoint& global_pos);
void hide_tip();
// The open tooltip's card, for tests.
tooltip::TipView* shown_tip();

}  // namespace ui::components
