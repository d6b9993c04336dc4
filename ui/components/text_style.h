#pragma once
// The five fixed text styles of the own controls.

#include <QFont>

class QWidget;

namespace ui::components {

struct TextSpec {
  float size;
  float line_height;
  float weight;
  bool monospaced = false;
};

inline constexpr TextSpec SMALL{12, 16, 400};
inline constexpr TextSpec BODY{13, 18, 400};
inline constexpr TextSpec LABEL{13, 18, 500};
inline constexpr TextSpec TITLE{13, 18, 600};
inline constexpr TextSpec HEADING{15, 20, 600};

// The font of a style over an inherited font (family kept unless monospaced).
QFont font_for(const TextSpec& spec, const QFont& inherited);
// The stand-in family list for "Menlo".
void set_monospaced_family(QFont& font);
// Sets the widget's font (children inherit it) and its line height, read
// through line_height_of.
void apply_text_style(QWidget* widget, const TextSpec& spec);
float line_height_of(const QWidget* widget);
// A single line cut with "…" to fit a width (half a pixel of tolerance).
QString truncate_text(const QString& text, const QFont& font, float width);

}  // namespace ui::components
