#include "photo_app/editor/panels/panel_parts.h"

#include <QVBoxLayout>

#include "ui/components/paint.h"
#include "ui/components/palette.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

uc::WrappedTextWidget* text_line(const std::string& text, const uc::TextSpec& style, uc::Hsla uc::Palette::*colour,
                                 QWidget* parent) {
  auto* line = new uc::WrappedTextWidget(parent);
  line->set_text_style(style);
  line->set_text(QString::fromStdString(text));
  const auto recolour = [line, colour] {
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, uc::to_qcolor(uc::current_palette().*colour));
    line->setPalette(palette);
  };
  recolour();
  QObject::connect(&uc::theme(), &uc::Theme::changed, line, recolour);
  return line;
}

}  // namespace

uc::WrappedTextWidget* muted_text(const std::string& text, QWidget* parent) {
  return text_line(text, uc::SMALL, &uc::Palette::text_secondary, parent);
}

uc::WrappedTextWidget* title_text(const std::string& text, QWidget* parent) {
  return text_line(text, uc::BODY, &uc::Palette::text, parent);
}

QWidget* padded(QWidget* child, int left, int top, int right, int bottom, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(left, top, right, bottom);
  layout->setSpacing(0);
  layout->addWidget(child);
  return box;
}

}  // namespace photo_app::editor::panels
