/*
 * Builds a centred column of icon badge, title, message and optional action button once, in the
 * constructor. apply() stores a record, and restyle() pushes its texts and the current palette
 * into those same widgets, again on each theme change. The height follows from how the two texts
 * wrap at the given width.
 */
#include "ui/components/empty.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace ui::components::empty {
namespace {

// A 44 px rounded tile whose colours are read from the palette at paint time. The icon is a plain
// field, so whoever sets it must also call update().
class Badge : public QWidget {
 public:
  explicit Badge(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }
  std::string icon;

 protected:
  void paintEvent(QPaintEvent*) override {
    const Palette& pal = current_palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(pal.fill));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    // Centres the icon: 12 + 20 + 12 = 44.
    paint_icon(p, QRectF(12, 12, 20, 20), icon, to_qcolor(pal.text_secondary));
  }
};

WrappedTextWidget* wrapped_label(QWidget* parent) {
  auto* label = new WrappedTextWidget(parent);
  label->set_alignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

void set_text_color(QWidget* w, Hsla c) {
  QPalette p = w->palette();
  // Changes one role in a copy of the widget's palette, leaving the other roles as they were.
  p.setColor(QPalette::WindowText, to_qcolor(c));
  w->setPalette(p);
}

}  // namespace

EmptyStateWidget::EmptyStateWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  // As high as its wrapped texts need at its width; room beyond that stays
  // empty below the content.
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Without this flag a parent layout would not ask for the height at a given width, and wrapped
  // lines could be cut off.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 28, 20, 28);
  column->setSpacing(8);
  badge_ = new Badge(this);
  title_ = wrapped_label(this);
  message_ = wrapped_label(this);
  message_->setMaximumWidth(320);
  // Holds the button together with its 6 px top margin, so hiding the box removes both.
  action_box_ = new QWidget(this);
  auto* action_layout = new QVBoxLayout(action_box_);
  action_layout->setContentsMargins(0, 6, 0, 0);
  button_ = new button::ButtonWidget(action_box_);
  action_layout->addWidget(button_, 0, Qt::AlignHCenter);
  column->addWidget(badge_, 0, Qt::AlignHCenter);
  column->addSpacing(4);  // the badge's bottom margin
  column->addWidget(title_);
  // Centred, at most 320 px, narrowing with a narrower parent.
  auto* message_row = new QHBoxLayout;
  message_row->setContentsMargins(0, 0, 0, 0);
  message_row->addStretch(1);
  // The large stretch gives the message nearly the whole row until it reaches its maximum; the
  // side stretches then share the rest. A 600 px wide parent leaves 560 inside the margins, so 120
  // px on each side of the 320.
  message_row->addWidget(message_, 100);
  message_row->addStretch(1);
  column->addLayout(message_row);
  column->addWidget(action_box_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  connect(&theme(), &Theme::changed, this, [this] { restyle(); });
}

void EmptyStateWidget::apply(EmptyState record) {
  record_ = std::move(record);
  restyle();
}

void EmptyStateWidget::restyle() {
  const Palette& pal = current_palette();
  setObjectName(QString::fromStdString(record_.id));
  // The cast holds because the constructor always stores a Badge in badge_.
  static_cast<Badge*>(badge_)->icon = record_.icon;
  badge_->update();
  title_->set_text(QString::fromStdString(record_.title));
  title_->set_text_style(HEADING);
  set_text_color(title_, pal.text);
  message_->set_text(QString::fromStdString(record_.message));
  message_->set_text_style(BODY);
  set_text_color(message_, pal.text_secondary);
  action_box_->setVisible(record_.action_.has_value());
  // With no action the button keeps its previous record but is hidden along with its box.
  if (record_.action_) {
    Handler handler = record_.action_->second;
    // The button's id derives from the record's: "inbox" gives "inbox-action".
    button_->apply(button::Button::make(record_.id + "-action", record_.action_->first)
                       .variant(button::ButtonVariant::Secondary)
                       .size(button::ButtonSize::Small)
                       .on_click([handler](QWidget& window) {
                         // The button always receives a callable wrapper, so an action without a
                         // handler has to be caught here.
                         if (handler) handler(window);
                       }));
  }
}

EmptyStateWidget* into_widget(EmptyState record, QWidget* parent) {
  auto* w = new EmptyStateWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::empty
