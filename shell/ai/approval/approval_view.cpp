/*
 * Builds the approval dialog from prepared content and delivers the user's choice through a shared
 * answer cell. The constructor stacks heading, bullet lines, preview, undo note and answer
 * buttons, and leaves out the optional parts that have no content. A button goes through send(),
 * which puts its answer in the cell and ends the dialog if the cell took it; the closing signals
 * then try deny on the same cell and are refused. The cell posts the first answer to its waiter
 * through the event loop, so the waiter has to be set before that answer arrives.
 */
#include "shell/ai/approval/approval_view.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPainter>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/ai/approval/texts.h"
#include "shell/placeholders.h"
#include "ui/components/button.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"
#include "ui/components/wrapped_text.h"

namespace shell::ai::approval {
namespace {

using ui::components::Hsla;
using ui::components::TextSpec;
namespace button = ui::components::button;

constexpr TextSpec kTitleStyle{15, 20, 600};
constexpr TextSpec kBodyStyle{13, 18, 400};
constexpr TextSpec kSmallStyle{12, 16, 400};
constexpr int kIndent = 48;

// The size is passed along because a string_view need not end in a zero byte. Bytes that are not
// valid UTF-8 become replacement characters, so odd outside text still gives a string that can be
// drawn.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Outside text (client names, summaries, rows) is drawn as given, never read
// as markup.
QWidget* text(std::string_view value, const TextSpec& style, Hsla color, QWidget* parent = nullptr) {
  // The callers here pass no parent: the layout that takes the block later gives it one, and with
  // it an owner. A block that never reaches a layout would have nobody to delete it.
  auto* block = new ui::components::WrappedTextWidget(parent);
  block->set_text_style(style);
  block->set_text(qt_text(value));
  QPalette palette = block->palette();
  palette.setColor(QPalette::WindowText, ui::components::to_qcolor(color));
  block->setPalette(palette);
  block->setAccessibleName(block->text());
  ui::components::set_accessible_role(block, QAccessible::StaticText);
  return block;
}

QWidget* indented(QWidget* child, int left) {
  // The box starts without a parent too, and its layout takes over the child. All four margins are
  // set because a fresh layout on a widget brings the style's own margins, which would push the
  // child out of line with the other sections.
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(left, 0, 0, 0);
  layout->addWidget(child);
  return box;
}

// A round dot for the front of a detail line. The widget is 4 by 11 pixels and the circle fills y
// 7 to 11, so its centre lies 9 pixels below the top of the row. Size and rectangle have to change
// together, or the dot is clipped.
class Bullet : public QWidget {
 public:
  explicit Bullet(Hsla color) : color_(color) { setFixedSize(4, 11); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::components::to_qcolor(color_));
    painter.drawEllipse(QRectF(0, 7, 4, 4));
  }

 private:
  Hsla color_;
};

}  // namespace

bool AnswerCell::try_send(Answer answer) {
  // Both states are final, since no method resets them: once a send is refused here, all later
  // ones are refused too.
  if (answer_ || closed_) return false;
  // Stored before the waiter is queued, so answer() already holds the value when the waiter runs,
  // and a second send in between is refused. Without an application object the answer is still
  // kept, but no waiter is called.
  answer_ = answer;
  // The waiter runs after the sender's own handler has finished.
  if (auto* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [waiter = std::move(waiter_), answer] { if (waiter) waiter(answer); },
                              Qt::QueuedConnection);
  // A moved-from std::function may still hold something, so it is emptied explicitly. This also
  // drops the waiter, and whatever it captured, when there was no application object to post it
  // to.
  waiter_ = nullptr;
  return true;
}

ApprovalView::ApprovalView(QWidget* parent, ApprovalContent content, std::shared_ptr<AnswerCell> answer)
    : QDialog(parent), answer_(std::move(answer)) {
  setObjectName("ai-approval");
  setWindowModality(Qt::WindowModal);
  // Just the width is fixed; the height follows from the layout. Of the 480 pixels the side
  // margins leave 440, and a section indented by kIndent gets 392.
  setFixedWidth(kApprovalWidth);
  // Closing deletes the dialog, so it has to be created with new, and its creator must not use the
  // pointer after the dialog has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  const ui::components::Palette& colors = ui::components::current_palette();
  const std::string title = fill_placeholders(ai_text(AiText::ApprovalTitle), {{"client", content.client}});
  setWindowTitle(qt_text(title));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(20, 20, 20, 16);
  root->setSpacing(14);

  auto* heading = new QVBoxLayout;
  heading->setSpacing(4);
  QWidget* title_text = text(title, kTitleStyle, colors.text);
  title_text->setObjectName("ai-approval-title");
  heading->addWidget(title_text);
  QWidget* summary = text(content.summary, kBodyStyle, colors.text);
  summary->setObjectName("ai-approval-summary");
  heading->addWidget(summary);
  if (content.document)
    heading->addWidget(
        text(fill_placeholders(ai_text(AiText::ApprovalDocument), {{"name", *content.document}}), kSmallStyle,
             colors.text_secondary));
  // The heading's widgets have no parent until this call: joining the root layout hands them to
  // the dialog.
  root->addLayout(heading);

  // An empty list adds no widget at all, since even an empty one would cost the root layout's 14
  // pixels of spacing.
  if (!content.lines.empty()) {
    auto* list = new QWidget;
    list->setObjectName("ai-approval-lines");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kIndent, 0, 0, 0);
    column->setSpacing(6);
    for (const std::string& line : content.lines) {
      auto* row = new QHBoxLayout;
      row->setSpacing(8);
      // Top alignment keeps the dot beside the first line when the text wraps. The text takes the
      // rest of the row: 392 less the 4 pixel dot and the 8 pixel gap leaves 380.
      row->addWidget(new Bullet(colors.text_secondary), 0, Qt::AlignTop);
      row->addWidget(text(line, kBodyStyle, colors.text), 1);
      column->addLayout(row);
    }
    root->addWidget(list);
  }

  if (!content.preview.empty()) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    // However long the preview is, at most 12 of its rows become widgets. With 15 rows, 12 are
    // shown and the line below them counts 3; with exactly 12 there is no such line.
    const std::size_t shown = std::min(kPreviewRowsShown, content.preview.size());
    for (std::size_t i = 0; i < shown; ++i) column->addWidget(text(content.preview[i], kSmallStyle, colors.text));
    if (content.preview.size() > kPreviewRowsShown) {
      // The subtraction is unsigned and would wrap around for a short preview, so it has to stay
      // inside this test.
      const std::string count = std::to_string(content.preview.size() - kPreviewRowsShown);
      column->addWidget(text(fill_placeholders(ai_text(AiText::ApprovalMore), {{"count", count}}), kSmallStyle,
                             colors.text_secondary));
    }
    auto* box = new QScrollArea;
    box->setObjectName("ai-approval-preview");
    box->setWidget(rows);
    // The rows take the width of the visible area, so long text wraps instead of running out of
    // sight, and no horizontal scroll bar is needed.
    box->setWidgetResizable(true);
    box->setMaximumHeight(180);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFrameShape(QFrame::NoFrame);
    Hsla tint = colors.text;
    // The tint is a copy, so the shared palette keeps its text colour. Scaling the alpha makes the
    // background a faint shade of that colour in whatever theme is current.
    tint.a *= 0.05f;
    // The selector repeats the object name set above, which keeps the border and background off
    // the widgets inside; the two names have to match. HexArgb carries the alpha into the style
    // sheet, where the default colour name would drop it and paint the tint solid.
    box->setStyleSheet(QString("#ai-approval-preview { border: 1px solid %1; border-radius: 8px; background: %2; }")
                           .arg(ui::components::to_qcolor(colors.border).name(QColor::HexArgb),
                                ui::components::to_qcolor(tint).name(QColor::HexArgb)));
    // This has to come after setWidget(), which turns the background fill on; left on, the rows
    // would cover the tint of the box.
    rows->setAutoFillBackground(false);
    root->addWidget(indented(box, kIndent));
  }

  if (content.undoable)
    root->addWidget(indented(text(ai_text(AiText::ApprovalUndo), kSmallStyle, colors.text_secondary), kIndent));

  auto* answers = new QHBoxLayout;
  answers->setContentsMargins(0, 4, 0, 0);
  answers->setSpacing(8);
  answers->addStretch(1);
  // The click handler copies the code because it runs long after this lambda and its parameters
  // are gone. The buttons appear from left to right in the order of the calls below, pushed to the
  // right edge by the stretch.
  auto add = [&](const char* id, AiText label, button::ButtonVariant variant, Answer code) {
    answers->addWidget(button::into_widget(button::Button::make(id, std::string(ai_text(label)))
                                               .variant(variant)
                                               .on_click([this, code](QWidget&) { send(code); })));
  };
  add("ai-deny", AiText::Deny, button::ButtonVariant::Ghost, Answer::deny);
  if (content.kind == 1) add("ai-allow-session", AiText::AllowSession, button::ButtonVariant::Secondary, Answer::allow_session);
  add("ai-allow-once", AiText::AllowOnce, button::ButtonVariant::Primary, Answer::allow_once);
  root->addLayout(answers);

  // Any other way of closing (Escape, the window's close) answers deny; a
  // later deny after a button's answer finds the cell taken.
  connect(this, &QDialog::finished, this, [cell = answer_] { cell->try_send(Answer::deny); });
  // This covers a dialog that is deleted without finishing, for instance together with its parent.
  // The signal comes from the QObject destructor, when the view's own members are already gone, so
  // the handler holds its own share of the cell.
  connect(this, &QObject::destroyed, [cell = answer_] { cell->try_send(Answer::deny); });
}

void ApprovalView::send(Answer answer) {
  // The cell is filled before done() emits finished, otherwise the deny sent from there would win
  // over the button. The result code just separates deny from the two ways of allowing; which of
  // the two was chosen is known from the cell alone.
  if (answer_->try_send(answer)) done(answer == Answer::deny ? QDialog::Rejected : QDialog::Accepted);
}

}  // namespace shell::ai::approval
