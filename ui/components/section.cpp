/*
 * Builds a collapsible group from a Section record and redraws it whole from that record each time
 * something changes. A click or an activation key on the header reaches toggle, which either asks
 * the owner's handler or flips the widget's own flag. apply, the theme signal and an unhandled
 * toggle all end in rebuild, which restyles the header boxes and fills the body again. The
 * controls in the body belong to the caller's record and are held by guarded pointers, so one
 * destroyed elsewhere is skipped.
 */
#include "ui/components/section.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/click_box.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/fit/fit_label.h"

namespace ui::components::section {

class SectionHeader : public QWidget {
 public:
  explicit SectionHeader(SectionWidget* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("header"));
    setFixedHeight(36);
    setAttribute(Qt::WA_Hover);
    make_tab_stop(this, 0, QAccessible::Button);
  }

 protected:
  // Stores whether the latest press was the left one, so a release counts as a click just when it
  // follows a left press and still lies inside the header; dragging off before letting go cancels
  // it.
  void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      owner_->toggle();
    pressed_ = false;
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!is_activation_key(event)) return event->ignore();
    event->accept();
    owner_->toggle();
  }

 private:
  SectionWidget* owner_;
  bool pressed_ = false;
};

SectionWidget::SectionWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  // The children stop one pixel short of the bottom edge, so none of them covers the line
  // paintEvent draws there.
  column->setContentsMargins(0, 0, 0, 1);  // room for the bottom border
  column->setSpacing(0);
  header_ = new SectionHeader(this);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(6);
  chevron_ = new ClickBox(header_);
  fit_title_ = new fit::FitLabelWidget(header_);
  // Ignored drops the title's own width from the layout, so a long title cannot force the section
  // wider; the stretch of 1 then gives it the room left over.
  fit_title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  hint_title_ = new ClickBox(header_);
  hint_title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Lets presses on the title fall through to the header beneath, which does the toggling.
  hint_title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  reset_ = new ClickBox(header_);
  reset_->setObjectName(QStringLiteral("reset"));
  set_accessible_role(reset_, QAccessible::Button);
  row->addWidget(chevron_);
  row->addWidget(fit_title_, 1);
  row->addWidget(hint_title_, 1);
  row->addWidget(reset_);
  body_ = new QWidget(this);
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(16, 2, 16, 14);
  body->setSpacing(8);
  column->addWidget(header_);
  column->addWidget(body_);
  connect(&theme(), &Theme::changed, this, [this] { rebuild(); });
}

void SectionWidget::apply(Section record) {
  record_ = std::move(record);
  rebuild();
}

// With a handler set, nothing changes here: the owner is told the wanted state and has to apply a
// record with the new open value. Without one, own_open_ flips, which shows just when the record
// leaves open_ empty.
void SectionWidget::toggle() {
  const bool wanted = !shown_open();
  if (record_.on_toggle_) {
    // Runs a copy, because the handler may call apply, which replaces record_ and with it the
    // function being run.
    auto handler = record_.on_toggle_;
    handler(wanted, *window());
    return;
  }
  own_open_ = wanted;
  rebuild();
}

// Safe to repeat at any time, since it derives everything from record_, own_open_ and the theme.
void SectionWidget::rebuild() {
  const Palette& pal = current_palette();
  const bool open = shown_open();
  setObjectName(QString::fromStdString(record_.id));
  header_->setAccessibleName(QString::fromStdString(record_.title));
  header_->setProperty("lf_expanded", open);
  if (record_.hint_)
    attach_tip(header_, Tip::titled(record_.title).with_detail(*record_.hint_));
  else
    attach_tip(header_, std::nullopt);

  ClickBoxSpec chevron =
      icon_box_spec(open ? "icons/chevron-down.svg" : "icons/chevron-right.svg", 14, 14, pal.text_tertiary);
  chevron.interactive = false;
  chevron_->apply(std::move(chevron));
  chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);

  // Both titles sit in the same row, and exactly one is visible: the fitted label without a hint,
  // the click box with one.
  fit_title_->setVisible(!record_.hint_);
  hint_title_->setVisible(record_.hint_.has_value());
  if (record_.hint_) {
    ClickBoxSpec title;
    title.text_color = pal.text;
    title.label = QString::fromStdString(record_.title);
    title.label_grows = true;
    title.align = Qt::AlignLeft | Qt::AlignVCenter;
    title.font = font_for(TITLE, font());
    title.height = 18;
    title.interactive = false;
    hint_title_->apply(std::move(title));
  } else {
    fit_title_->apply({"title", record_.title, std::nullopt, TITLE, pal.text, std::nullopt});
  }

  reset_->setVisible(static_cast<bool>(record_.on_reset_));
  if (record_.on_reset_) {
    const std::string text(control_text(ControlText::Reset));
    ClickBoxSpec reset;
    reset.text_color = pal.text_tertiary;
    reset.hover_text_color = pal.text;
    reset.hover_background = pal.hover;
    reset.pressed_background = pal.hover;
    reset.radius = 4;
    reset.label = QString::fromStdString(text);
    reset.font = font_for({12, 16, 500}, font());
    reset.padding_left = reset.padding_right = 6;
    reset.height = 24;
    reset.reveal_group = header_;
    reset.activate_by_keys = false;
    reset.tip = Tip::titled(text);
    // The click callback keeps a guarded pointer and its own copy of the handler, so it reads
    // neither a dead section nor a record_ that has since been replaced.
    QPointer<SectionWidget> self(this);
    Handler handler = record_.on_reset_;
    reset.on_click = [self, handler] {
      if (self) handler(*self->window());
    };
    reset_->setAccessibleName(QString::fromStdString(text));
    reset_->apply(std::move(reset));
  }

  // The body: the owner's controls, then the advanced ones in advanced mode.
  auto* layout = static_cast<QVBoxLayout*>(body_->layout());
  // takeAt hands over the layout item, which must be deleted here; the widget in it survives.
  // Hiding each widget first keeps those that are not added again, such as all of them in a closed
  // section, from lingering in the body.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->hide();
    delete item;
  }
  QPalette body_palette = body_->palette();
  // Child widgets inherit the palette, so text drawn with WindowText in the body follows the
  // theme.
  body_palette.setColor(QPalette::WindowText, to_qcolor(pal.text));
  body_->setPalette(body_palette);
  apply_text_style(body_, BODY);
  if (open) {
    for (const auto& w : record_.children_)
      if (w) {
        // addWidget also makes the control a child of body_, which from then on destroys it along
        // with the section, even if a later record drops it.
        layout->addWidget(w);
        w->show();
      }
    if (theme().advanced_mode())
      for (const auto& w : record_.advanced_children_)
        if (w) {
          layout->addWidget(w);
          w->show();
        }
  }
  body_->setVisible(open);
  update();
}

void SectionWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, height() - 1, width(), 1), to_qcolor(current_palette().border));
}

SectionWidget* into_widget(Section record, QWidget* parent) {
  auto* w = new SectionWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::section
