/*
 * Turns the window's texts into Qt strings and builds its text blocks, which get their style and
 * colour once, when they are made.
 */
#include "shell/settings/window/look.h"

#include <QAccessible>
#include <QPalette>

#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace shell::settings {

// The length is passed along because a string_view need not end in a null character.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const ui::components::Palette& colors() { return ui::components::current_palette(); }

ui::components::WrappedTextWidget* text_block(std::string_view text, const TextSpec& style, Hsla color,
                                              QWidget* parent) {
  auto* block = new ui::components::WrappedTextWidget(parent);
  block->set_text_style(style);
  block->set_text(qt_text(text));
  // Works on a copy of the block's palette, so that the other colours stay as they were.
  QPalette palette = block->palette();
  palette.setColor(QPalette::WindowText, ui::components::to_qcolor(color));
  block->setPalette(palette);
  block->setAccessibleName(block->text());
  ui::components::set_accessible_role(block, QAccessible::StaticText);
  // Clicks and hovering go through the text to the widget beneath it.
  block->setAttribute(Qt::WA_TransparentForMouseEvents);
  return block;
}

}  // namespace shell::settings
