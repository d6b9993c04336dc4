/*
 * Builds the fixed-width column that holds the develop panel in a vertical scroller. The frame
 * paints the background and the left border, the scroll area sits one pixel inside it, and the
 * panel lies in the scroll area. A theme change repaints the frame and styles the scroll bar
 * again. Qt's parent chain owns the widgets, so deleting the frame removes them together.
 */
#include "photo_app/editor/panels/develop_column.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "photo_app/editor/panels/develop_panel.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/tour/anchors.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

// The colours are read from the palette at each paint, so a repaint is all a theme change needs.
class RightPanelFrame : public QWidget {
 public:
  explicit RightPanelFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("edit-right-panel"));
    setFixedWidth(kRightPanelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& palette = uc::current_palette();
    p.fillRect(rect(), uc::to_qcolor(palette.surface));
    // This one-pixel strip is what the layout's left margin of 1 keeps clear.
    p.fillRect(QRect(0, 0, 1, height()), uc::to_qcolor(palette.border));
  }
};

// A slim bar in the palette's colours instead of the style's own, which
// stays light in the dark palette.
void style_scroll_bar(QScrollBar* bar) {
  // The colours become fixed text in the style sheet, so the function has to run again after each
  // theme change.
  const auto& palette = uc::current_palette();
  // HexArgb keeps the alpha part, which the plain name would drop.
  const QString handle = uc::to_qcolor(palette.border_strong).name(QColor::HexArgb);
  const QString hover = uc::to_qcolor(palette.text_tertiary).name(QColor::HexArgb);
  bar->setStyleSheet(QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }"
                                    "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
                                    "QScrollBar::handle:vertical:hover { background: %2; }"
                                    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                         .arg(handle, hover));
}

}  // namespace

// Without a parent the caller owns the returned frame.
QWidget* make_develop_column(Editor& editor, QWidget* parent) {
  auto* frame = new RightPanelFrame(parent);
  auto* column = new QVBoxLayout(frame);
  // The left border stays uncovered.
  column->setContentsMargins(1, 0, 0, 0);
  column->setSpacing(0);
  auto* scroll = new QScrollArea(frame);
  scroll->setObjectName(QStringLiteral("develop-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // An unfilled viewport lets the frame's background show wherever the panel does not reach.
  scroll->viewport()->setAutoFillBackground(false);
  // The scroll area takes ownership of the panel.
  scroll->setWidget(make_develop_panel(editor));
  style_scroll_bar(scroll->verticalScrollBar());
  // With scroll as the context the connection ends together with it, so the captured bar is not
  // used after its owner is gone.
  QObject::connect(&uc::theme(), &uc::Theme::changed, scroll,
                   [bar = scroll->verticalScrollBar()] { style_scroll_bar(bar); });
  column->addWidget(scroll);
  uc::tour::make_tour_anchor(frame, "develop");
  return frame;
}

}  // namespace photo_app::editor::panels
