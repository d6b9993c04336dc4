/*
 * Shows a checklist record as a card whose child widgets are thrown away and built anew whenever
 * the record or the theme changes. apply() stores the record and calls rebuild(), which lays out
 * the header, the step rows and, at the end of the guide, a footer button, then fits the height
 * and lines up the shadow. The shadow is a sibling under the card's parent, because a widget
 * cannot paint outside its own rectangle. event() passes changes of place, size, visibility,
 * parent and stacking on to it. The steps are only read here, so progress has to arrive through
 * another apply().
 */
#include "ui/chrome/checklist.h"

#include <cmath>

#include <QAccessible>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/messages.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace ui::components::checklist {

namespace {

constexpr int kPadding = 14;
// Shared by the card's background and its shadow, so that their outlines match.
constexpr float kRadius = 12;

// The size is passed along because a string_view need not end in a null byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The card's shadows, drawn from beneath it as a sibling that follows it.
class CardShadow : public QWidget {
 public:
  CardShadow(QWidget* card, QWidget* parent) : QWidget(parent), card_(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void follow() {
    // Without a parent there is no widget in which a sibling could lie beneath the card.
    if (!card_ || !card_->parentWidget()) return hide();
    // stackUnder() works only between siblings, so the parent has to match first. setParent() also
    // hides the widget, which setVisible() below undoes.
    if (parentWidget() != card_->parentWidget()) setParent(card_->parentWidget());
    // Rounded up with a pixel to spare: an extent of 30.5 gives 31 + 1 = 32 px on each side.
    const int reach = static_cast<int>(std::ceil(shadow_extent(popover_shadows(true)))) + 1;
    setGeometry(card_->geometry().adjusted(-reach, -reach, reach, reach));
    stackUnder(card_);
    setVisible(card_->isVisible());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!card_) return;
    QPainter p(this);
    // Both positions are in the parent's coordinates, so the difference is the card's place inside
    // this widget: a card at (100, 50) with a reach of 32 has its shadow at (68, 18) and is drawn
    // at (32, 32).
    paint_box_shadows(p, QRectF(card_->geometry().translated(-pos())), kRadius, popover_shadows(theme().dark()));
  }

 private:
  // Guarded because the common parent may delete either sibling first.
  QPointer<QWidget> card_;
};

// A step's round marker: its number, or a check once done; the next step
// ringed, the others filled.
class Marker : public QWidget {
 public:
  // rebuild() never passes done and next both true, since the next step is by definition one that
  // is not done.
  Marker(std::size_t index, bool done, bool next, QWidget* parent)
      : QWidget(parent), index_(index), done_(done), next_(next) {
    setFixedSize(20, 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Palette& pal = current_palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fg = to_qcolor(next_ ? pal.text : pal.text_secondary);
    if (next_) {
      p.setPen(QPen(fg, 2));
      p.setBrush(Qt::NoBrush);
      // A 2 px pen is centred on the outline, so the inset of 1 makes the ring fill the 20 px
      // square without being cut off.
      p.drawEllipse(QRectF(1, 1, 18, 18));
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(to_qcolor(pal.fill));
      p.drawEllipse(QRectF(0, 0, 20, 20));
    }
    if (done_) {
      paint_icon(p, QRectF(4, 4, 12, 12), "icons/check.svg", fg);
      return;
    }
    p.setPen(fg);
    p.setFont(font_for({12, 16, 600}, font()));
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QString::number(index_ + 1));
  }

 private:
  std::size_t index_;
  bool done_, next_;
};

// The parent owns the returned label. Its colour is fixed in its palette here, unlike the
// marker's, which is looked up at each paint; that is why a theme change needs a rebuild.
WrappedTextWidget* text(const std::string& value, const TextSpec& spec, Hsla color, QWidget* parent) {
  auto* w = new WrappedTextWidget(parent);
  w->set_text_style(spec);
  w->set_text(QString::fromStdString(value));
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, to_qcolor(color));
  w->setPalette(pal);
  return w;
}

}  // namespace

// Steps may be finished out of order: done, open, done gives 1, not 3.
std::optional<std::size_t> next_step(const std::vector<ChecklistItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i].done) return i;
  return std::nullopt;
}

ChecklistWidget::ChecklistWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  setAttribute(Qt::WA_Hover);
  setMaximumWidth(kChecklistWidth);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // rebuild() casts layout() to this type without a check, so the column has to exist before the
  // first call.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  connect(&theme(), &Theme::changed, this, [this] { rebuild(); });
}

// The shadow is a child of the card's parent, so it would outlive the card if not deleted here. If
// the parent has already deleted it, the pointer is null and the delete does nothing.
ChecklistWidget::~ChecklistWidget() { delete shadow_.data(); }

void ChecklistWidget::apply(Checklist record) {
  record_ = std::move(record);
  setObjectName(QString::fromStdString(record_.id));
  rebuild();
}

void ChecklistWidget::rebuild() {
  const Palette& pal = current_palette();
  // The old content goes later: a handler of one of its buttons may be running.
  auto* column = static_cast<QVBoxLayout*>(layout());
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      // Hidden at once, since the deletion waits for the event loop and the old content would
      // otherwise show along with the new.
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  // All the content hangs from one widget, so the next rebuild can drop it as a whole.
  auto* content = new QWidget(this);
  auto* body = new QVBoxLayout(content);
  body->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  body->setSpacing(6);

  const std::optional<std::size_t> next = next_step(record_.items);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(text(record_.title, TITLE, pal.text, content), 1, Qt::AlignVCenter);
  if (record_.on_close_) {
    const std::string close_text(control_text(ControlText::CloseGuide));
    ClickBoxSpec spec = icon_box_spec("icons/x.svg", 16, 28, pal.text_secondary);
    spec.hover_background = pal.hover;
    spec.hover_text_color = pal.text;
    spec.radius = 6;
    spec.focusable = true;
    spec.tip = Tip::titled(close_text).with_keys("escape");
    spec.activate_by_keys = true;  // Enter or Space without a modifier
    QPointer<ChecklistWidget> self(this);
    // The button keeps its own copy, so a handler that calls apply() and thereby replaces the
    // record does not destroy itself while running.
    const Handler on_close = record_.on_close_;
    auto* close = new ClickBox(content);
    close->setObjectName(QStringLiteral("close"));
    close->setAccessibleName(qs(close_text));
    set_accessible_role(close, QAccessible::Button);
    spec.on_click = [self, on_close] {
      // The handler takes the window by reference, which can only be found while the card still
      // exists.
      if (self) on_close(*self->window());
    };
    close->apply(std::move(spec));
    header->addWidget(close, 0, Qt::AlignVCenter);
  }
  body->addLayout(header);

  for (std::size_t i = 0; i < record_.items.size(); ++i) {
    const ChecklistItem& item = record_.items[i];
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(10);
    // Comparing an empty optional with an index is false, so no marker is ringed once everything
    // is done.
    row->addWidget(new Marker(i, item.done, next == i, content), 0, Qt::AlignTop);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(text(item.label, BODY, item.done ? pal.text_secondary : pal.text, content));
    // The hint explains the next step alone, so it moves down as steps are finished and disappears
    // after the last one.
    if (next == i && record_.hint_) labels->addWidget(text(*record_.hint_, SMALL, pal.text_secondary, content));
    row->addLayout(labels, 1);
    body->addLayout(row);
  }

  // An empty list has no next step either, so it also gets the button, provided there is a handler
  // to call.
  if (!next && record_.on_close_) {
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 6, 0, 0);
    footer->addStretch(1);
    QPointer<ChecklistWidget> self(this);
    const Handler on_close = record_.on_close_;
    footer->addWidget(button::into_widget(button::Button::make(record_.id + "-done", std::string(control_text(ControlText::Done)))
                                              .variant(button::ButtonVariant::Primary)
                                              .size(button::ButtonSize::Small)
                                              .on_click([self, on_close](QWidget& window) { on_close(window); }),
                                          content));
    body->addLayout(footer);
  }
  column->addWidget(content);
  // A child made under a visible parent starts hidden, and layouts leave hidden widgets out, so
  // this must come before the height is measured.
  content->show();
  updateGeometry();
  // The width stays and the height follows the wrapped text, for instance when the hint goes away.
  // The shadow is synced afterwards so that it takes the new size.
  if (parentWidget() && isVisible()) resize(width(), heightForWidth(width()));
  sync_shadow();
  update();
}

// An empty layout, as before the first rebuild, has no height for width, so its plain size hint is
// used.
int ChecklistWidget::heightForWidth(int width) const {
  return layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
}

QSize ChecklistWidget::sizeHint() const { return {kChecklistWidth, heightForWidth(kChecklistWidth)}; }

void ChecklistWidget::sync_shadow() {
  if (!parentWidget()) return;
  // Made on first need, because a card may get its parent only after construction. If a former
  // parent took the shadow down with it, the pointer is null and a new one is made.
  if (!shadow_) shadow_ = new CardShadow(this, parentWidget());
  static_cast<CardShadow*>(shadow_.data())->follow();
}

bool ChecklistWidget::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange: {
      // The base class goes first; the shadow then reads the card's updated state. A raised card,
      // for example, pulls its shadow up to just beneath it.
      const bool handled = QWidget::event(e);
      sync_shadow();
      return handled;
    }
    default:
      return QWidget::event(e);
  }
}

void ChecklistWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(current_palette().surface_raised));
  // The corners outside the radius stay unpainted, so what lies beneath shows through.
  p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

// The card takes every press and turn of the wheel over it.
void ChecklistWidget::mousePressEvent(QMouseEvent* e) { e->accept(); }
// An event left unaccepted would be passed on to the parent widget.
void ChecklistWidget::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void ChecklistWidget::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void ChecklistWidget::wheelEvent(QWheelEvent* e) { e->accept(); }

ChecklistWidget* into_widget(Checklist record, QWidget* parent) {
  auto* w = new ChecklistWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::components::checklist
