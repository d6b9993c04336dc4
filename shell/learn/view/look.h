#pragma once
// The learn panel's look: its named colours taken from the application's
// palette, the shadow sets of raised rows and cards, and small painted
// pieces (icons, round badges, rounded boxes) the views are built from.

#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/text_style.h"

class QBoxLayout;

namespace shell::learn::view {

using ui::components::BoxShadow;
using ui::components::Hsla;
using ui::components::TextSpec;

struct LearnColors {
  Hsla text, text_muted, border, fill_hover, fill_pressed, surface_raised, thumbnail_background, tip_fill, tip_icon,
      icon_muted, mark_done, panel_background, focus_ring;
  bool is_dark = false;
};
LearnColors learn_colors(const ui::components::Palette& palette);
// The colours of the theme's current mode.
LearnColors current_learn_colors();

// Rows and cards at rest and under the pointer.
std::vector<BoxShadow> raised_shadow(bool dark);
std::vector<BoxShadow> raised_hover_shadow(bool dark);

QString qt(std::string_view text);

// One line of plain text in a style and colour, never wrapped.
class LineText : public QWidget {
  Q_OBJECT
 public:
  LineText(QString text, const TextSpec& spec, Hsla color, QWidget* parent = nullptr);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  float line_height_;
  Hsla color_;
};
LineText* line_label(const QString& text, const TextSpec& spec, Hsla color, QWidget* parent = nullptr);
// Plain text that wraps, every line as high as the style's line height.
QWidget* wrapped_text(const QString& text, const TextSpec& spec, Hsla color, QWidget* parent = nullptr,
                      Qt::Alignment align = Qt::AlignLeft);

// An icon of the icon set at a fixed size in a colour.
class IconView : public QWidget {
  Q_OBJECT
 public:
  IconView(std::string path, int size, Hsla color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string path_;
  Hsla color_;
};

// A round badge holding a number or an icon.
class Badge : public QWidget {
  Q_OBJECT
 public:
  Badge(int size, QString text, Hsla fill, Hsla text_color, const TextSpec& spec, QWidget* parent = nullptr);
  Badge(int size, std::string icon, int icon_size, Hsla color, QWidget* parent = nullptr);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  std::string icon_;
  int icon_size_ = 0;
  std::optional<Hsla> fill_;
  Hsla color_;
};

// A box with a rounded background, an optional border on some sides and
// room for a layout; the tip box and the footer are made of it.
class PanelBox : public QWidget {
  Q_OBJECT
 public:
  explicit PanelBox(QWidget* parent = nullptr) : QWidget(parent) {}
  std::optional<Hsla> background;
  float radius = 0;
  std::optional<Hsla> top_border;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A container that paints the shadows of its raised children (links and
// pictures marked with set_raised) beneath them, outside their own boxes.
class ShadowHost : public QWidget {
  Q_OBJECT
 public:
  explicit ShadowHost(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override;
};
// The shadow set a child of a ShadowHost casts, and its corner radius.
enum class Raised { None, Rest, Hover };
void set_raised(QWidget* child, Raised raised, float radius);

// Layout helpers: margins and spacing in one call.
void set_box(QBoxLayout* layout, int spacing, int left = 0, int top = 0, int right = 0, int bottom = 0);

}  // namespace shell::learn::view
