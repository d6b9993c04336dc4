/*
 * Turns a TextSpec into a QFont and keeps its line height, which a QFont cannot carry, in a
 * dynamic property that line_height_of looks up through the parents.
 */
#include "ui/components/text_style.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace ui::components {

void set_monospaced_family(QFont& font) {
  font.setFamilies({QStringLiteral("Menlo"), QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")});
  font.setStyleHint(QFont::Monospace);
}

QFont font_for(const TextSpec& spec, const QFont& inherited) {
  QFont font = inherited;
  font.setPixelSize(static_cast<int>(spec.size));
  font.setWeight(static_cast<QFont::Weight>(static_cast<int>(spec.weight)));
  if (spec.monospaced) set_monospaced_family(font);
  return font;
}

void apply_text_style(QWidget* widget, const TextSpec& spec) {
  widget->setFont(font_for(spec, widget->font()));
  widget->setProperty("lf_line_height", spec.line_height);
}

QString truncate_text(const QString& text, const QFont& font, float width) {
  const QFontMetricsF metrics(font);
  // The half pixel absorbs rounding in the measured width: a text of 80.4 px is still returned
  // whole for a width of 80.
  if (metrics.horizontalAdvance(text) <= width + 0.5f) return text;
  return metrics.elidedText(text, Qt::ElideRight, width);
}

float line_height_of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property("lf_line_height");
    if (v.isValid()) return v.toFloat();
  }
  // Nothing up the parent chain was styled; 18 is the line height of BODY.
  return 18;
}

}  // namespace ui::components
