/*
 * Wraps a caller's line edit in a framed row with a search icon. The placeholder and the input lie
 * on top of each other in one area that stretches both to its own size. The field does not watch
 * the text: the caller must call show_placeholder when the text becomes empty or stops being so.
 */
#include "shell/home/view/search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "shell/home/view/elements.h"
#include "ui/components/theme.h"

namespace shell::home::view {
namespace {

using ui::components::to_qcolor;

// Drawn by a widget of its own, so that it can be cut with "…" and shown independently of the
// input's text. Clicks pass through it.
class Placeholder : public QWidget {
 public:
  explicit Placeholder(QWidget* parent) : QWidget(parent) {
    setObjectName("search-placeholder");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(ui::components::font_for(kBody, font()));
  }
  void set_text(QString text) {
    text_ = std::move(text);
    update();
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(to_qcolor(palette_color()));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     ui::components::truncate_text(text_, font(), static_cast<float>(width())));
  }

 private:
  // Looked up at paint time, so a changed palette shows at the next repaint.
  static Hsla palette_color() { return view::colors().text_tertiary; }
  QString text_;
};

// The input area: the placeholder and the input both cover it.
class InputArea : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void resizeEvent(QResizeEvent*) override {
    // No layout is used because the children must overlap. Children that are not widgets are
    // skipped.
    for (QObject* child : children())
      if (auto* widget = qobject_cast<QWidget*>(child)) widget->setGeometry(rect());
  }
};

}  // namespace

// Reparenting hands the input to this widget tree: deleting the field deletes the input too,
// unless the caller takes it out first, as the start screen does with the learn page's search box.
SearchField::SearchField(QLineEdit* input, QWidget* trailing, QWidget* parent) : QWidget(parent), input_(input) {
  setFixedHeight(32);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(6);
  row->addWidget(icon_widget("icons/search.svg", colors().text_tertiary, 16, this), 0, Qt::AlignVCenter);

  area_ = new InputArea(this);
  area_->setMinimumWidth(0);
  area_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  placeholder_ = new Placeholder(area_);
  input_->setParent(area_);
  input_->setFrame(false);
  input_->setFont(ui::components::font_for(kBody, input_->font()));
  input_->setAttribute(Qt::WA_MacShowFocusRect, false);
  // The background must be transparent, since the input lies above the placeholder and would hide
  // it. The frame is drawn by paintEvent instead.
  input_->setStyleSheet("QLineEdit { background: transparent; border: none; padding: 0; }");
  QPalette p = input_->palette();
  p.setColor(QPalette::Text, to_qcolor(colors().text));
  input_->setPalette(p);
  row->addWidget(area_, 1);
  if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
  placeholder_->raise();
  input_->raise();  // the caret and the text are drawn over the placeholder
}

void SearchField::set_placeholder(const std::string& text) {
  // The cast holds because the constructor makes placeholder_ a Placeholder; the header knows it
  // just as a QWidget.
  static_cast<Placeholder*>(placeholder_)->set_text(QString::fromStdString(text));
}

void SearchField::show_placeholder(bool shown) { placeholder_->setVisible(shown); }
// isHidden() tells the placeholder's own setting, so the answer is right even while the window is
// not on screen; isVisible() would be false then.
bool SearchField::placeholder_shown() const { return !placeholder_->isHidden(); }

void SearchField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& c = view::colors();
  painter.setPen(QPen(to_qcolor(c.border), 1));
  painter.setBrush(to_qcolor(c.field_background));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace shell::home::view
