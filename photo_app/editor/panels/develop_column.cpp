#include "photo_app/editor/panels/develop_column.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "photo_app/editor/panels/develop_panel.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"
#include "ui/tour/anchors.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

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
    p.fillRect(QRect(0, 0, 1, height()), uc::to_qcolor(palette.border));
  }
};

}  // namespace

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
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(make_develop_panel(editor));
  column->addWidget(scroll);
  uc::tour::make_tour_anchor(frame, "develop");
  return frame;
}

}  // namespace photo_app::editor::panels
