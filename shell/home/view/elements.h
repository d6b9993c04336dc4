#pragma once
// The start screen's building blocks: texts in the screen's styles, icon
// tiles, and the card that every clickable item of the screen is: a painted
// box with hover, pressed and focus looks, reached by Tab but not focused by
// a click, activated by a click or by Enter or Space without a modifier.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/text_style.h"

class QBoxLayout;

#include "ui/components/wrapped_text.h"

namespace shell::home::view {

using ui::components::Hsla;
using ui::components::TextSpec;

// Text styles of the start screen (size / line height / weight).
inline constexpr TextSpec kBrandName{15, 20, 600};
inline constexpr TextSpec kGreeting{30, 36, 700};
inline constexpr TextSpec kGreetingCaption{14, 20, 400};
inline constexpr TextSpec kPageTitle{22, 28, 650};
inline constexpr TextSpec kPageSubtitle{14, 20, 400};
inline constexpr TextSpec kSectionTitle{15, 20, 600};
inline constexpr TextSpec kTaskTitle{14, 19, 600};
inline constexpr TextSpec kCardTitle{13, 18, 600};
inline constexpr TextSpec kRecentTitle{13, 18, 500};
inline constexpr TextSpec kGroupHeading{12, 16, 600};
inline constexpr TextSpec kSmall{12, 16, 400};
inline constexpr TextSpec kBody{13, 18, 400};

const ui::components::Palette& colors();

// A block of plain text that wraps, or stays on one line cut with "…".
ui::components::WrappedTextWidget* text_block(const std::string& text, const TextSpec& style, Hsla color,
                                              QWidget* parent = nullptr);
QWidget* one_line(const std::string& text, const TextSpec& style, Hsla color, QWidget* parent = nullptr);

// A square of `size` with rounded corners holding an icon.
QWidget* icon_tile(Hsla fill, const std::string& icon, Hsla icon_color, int size, int icon_size,
                   QWidget* parent = nullptr);
QWidget* icon_widget(const std::string& icon, Hsla color, int size, QWidget* parent = nullptr);

struct CardLook {
  float radius = 12;
  std::optional<Hsla> fill;
  std::optional<Hsla> border;
  std::optional<Hsla> hover_fill;
  std::optional<Hsla> pressed_fill;
  std::vector<ui::components::BoxShadow> shadows;
  std::vector<ui::components::BoxShadow> hover_shadows;  // empty: the same as `shadows`
};

// The margin a card keeps around its box for its shadows.
inline constexpr int kShadowMargin = 4;

class Card : public QWidget {
 public:
  Card(std::string id, CardLook look, std::function<void()> activate, QWidget* parent = nullptr,
       bool vertical = true);
  QBoxLayout* content() const { return content_; }
  void set_look(CardLook look);
  void set_accessible(const std::string& name, const std::string& description, int role);
  void activate() const;
  // The box inside the shadow margin.
  QRect box() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool event(QEvent*) override;

 private:
  CardLook look_;
  std::function<void()> activate_;
  QBoxLayout* content_;
  bool pressed_ = false;
};

// The two shadow sets of raised and lifted cards in the current palette.
std::vector<ui::components::BoxShadow> raised_shadow();
std::vector<ui::components::BoxShadow> lifted_shadow();

// Removes every child widget and item of a layout.
void clear_layout(QBoxLayout* layout);

}  // namespace shell::home::view
