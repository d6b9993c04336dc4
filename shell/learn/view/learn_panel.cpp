/*
 * Holds the panel's state (open topic, search text, width, embedded or not) and turns it into one
 * content widget. The methods that change this state end in rebuild(), which retires the old
 * content, asks the source for the topics and has the list or the article built in its place.
 * set_embedded() first sets up the frame around the search field and the content. A scroll
 * position is restored only after a rebuild, because rebuild() clears one that is still waiting.
 */
#include "shell/learn/view/learn_panel.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/learn/progress.h"
#include "shell/learn/show_me.h"
#include "shell/learn/texts.h"
#include "shell/learn/topics.h"
#include "shell/learn/view/builders.h"
#include "shell/learn/view/link.h"
#include "shell/learn/view/picture.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace shell::learn::view {

namespace uc = ui::components;

namespace {

// The element that has the keyboard focus, named by its focus key or id.
QString focus_key_of(const QWidget* widget) {
  // The result may be empty when a widget has neither key nor name; find_by_focus_key() then finds
  // nothing.
  const QVariant key = widget->property(kFocusKey);
  return key.isValid() ? key.toString() : widget->objectName();
}

// Gives the first descendant that takes focus and has the key, so links sharing a topic's key
// resolve to the first of them. isVisibleTo(root) is asked instead of isVisible() because content
// just added to a layout isn't on the screen yet.
QWidget* find_by_focus_key(QWidget* root, const QString& key) {
  if (!root || key.isEmpty()) return nullptr;
  for (QWidget* widget : root->findChildren<QWidget*>())
    if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(root) && focus_key_of(widget) == key)
      return widget;
  return nullptr;
}

}  // namespace

LearnPanel::LearnPanel(QWidget* parent, TopicSource source, std::shared_ptr<LearnedSlot> learned)
    : QWidget(parent),
      source_(source ? std::move(source) : TopicSource([] { return learn_topics(); })),
      learned_(learned ? std::move(learned) : std::make_shared<LearnedSlot>()) {
  show_me_ = [](const ShowMe& show_me) { shell::learn::run_show_me(show_me); };
  uc::install_control_support();

  outer_ = new QVBoxLayout(this);
  set_box(outer_, 0);

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("learn-search"));
  search_->setFixedHeight(32);
  search_->setClearButtonEnabled(true);
  search_icon_ = search_->addAction(uc::icon_pixmap("icons/search.svg", uc::to_qcolor(current_learn_colors().icon_muted),
                                                   16, devicePixelRatioF()),
                                    QLineEdit::LeadingPosition);
  // rebuild() replaces the content but not the field, so the field survives each keystroke that
  // triggers it.
  connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
  // The widgets copy their colors when they are built, so a new theme needs new widgets.
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { rebuild(); });

  // embedded_ is already false, but scroll_ is still null, so the early return doesn't apply: this
  // call makes the first frame and the first content.
  set_embedded(false);
}

void LearnPanel::set_embedded(bool embedded) {
  if (scroll_ && embedded == embedded_) return;
  embedded_ = embedded;
  // Embedded, the host's search box draws the icon (and the placeholder).
  if (embedded_)
    search_->removeAction(search_icon_);
  else if (!search_->actions().contains(search_icon_))
    search_->addAction(search_icon_, QLineEdit::LeadingPosition);
  // Take the search field and the content out of the old frame first.
  search_->setParent(nullptr);
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  if (scroll_) {
    scroll_->deleteLater();
    scroll_ = nullptr;
  }
  // The holder may also be a child of the scroll area scheduled above. That is no double delete:
  // when its parent destroys it, its own pending deletion is dropped.
  if (holder_ && holder_ != this) holder_->deleteLater();

  if (embedded_) {
    holder_ = new QWidget(this);
    outer_->addWidget(holder_);
  } else {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("learn-list"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // setValue() clamps to the range, so the position is tried again each time the range changes.
    // With 800 waiting and a maximum of 500 the bar goes to 500 and 800 stays pending; once the
    // maximum is 900 the bar goes to 800 and the wait ends.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
      if (!pending_scroll_ || !scroll_) return;
      scroll_->verticalScrollBar()->setValue(*pending_scroll_);
      if (maximum >= *pending_scroll_) pending_scroll_.reset();
    });
    holder_ = new QWidget;
    scroll_->setWidget(holder_);
    holder_->setAutoFillBackground(false);  // setWidget turns it on; the panel paints
    outer_->addWidget(scroll_);
  }
  holder_layout_ = new QVBoxLayout(holder_);
  set_box(holder_layout_, 0);
  // The wrapper carries the 16 px gap below the field, so hiding it removes the gap too.
  search_box_ = new QWidget;
  auto* search_layout = new QVBoxLayout(search_box_);
  set_box(search_layout, 0, 0, 0, 0, 16);
  search_layout->addWidget(search_);
  holder_layout_->addWidget(search_box_);
  search_box_->setVisible(!embedded_);
  rebuild();
}

void LearnPanel::set_panel_width(float width) {
  // Setting the same width again costs nothing, so a host may call this before each layout.
  if (width == width_) return;
  width_ = width;
  rebuild();
}

const LearnedSet& LearnPanel::learned() { return load_learned(*learned_); }

// The topic is recorded before the rebuild, so the new content is built with it already learned.
// The id is copied into open_topic_ before the clicked link is retired, and the signal comes last,
// when the new content is in place.
void LearnPanel::mark_topic_read(std::string_view id) {
  record_topic_read(*learned_, id);
  open_topic_ = std::string(id);
  rebuild();
  restore_scroll(0);
  emit open_topic_changed();
}

void LearnPanel::close_article() {
  open_topic_.reset();
  // Read before the rebuild, which changes the range and with it the bar's value.
  const int value = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  rebuild();
  restore_scroll(value);
  emit open_topic_changed();
}

void LearnPanel::restore_scroll(int value) {
  if (!scroll_) return;
  // Lay the new content out now, so the range is the new content's.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QScrollBar* bar = scroll_->verticalScrollBar();
  bar->setValue(value);
  // A range that is still short (a picture or text measured later) gets the
  // value when it has grown enough.
  if (bar->maximum() < value) pending_scroll_ = value;
}

// The cache goes by topic id alone: another picture under a known id would still give the first
// one.
std::optional<QImage> LearnPanel::topic_thumbnail(const LearnTopic& topic) {
  if (!topic.thumbnail) return std::nullopt;
  auto found = thumbnails_.find(topic.id);
  if (found == thumbnails_.end()) found = thumbnails_.emplace(topic.id, decode_topic_picture(*topic.thumbnail)).first;
  return found->second;
}

void LearnPanel::run_show_me(const ShowMe& show_me) {
  // An empty handler turns "Show me" into a no-op.
  if (show_me_) show_me_(show_me);
}

void LearnPanel::rebuild() {
  pending_scroll_.reset();
  QWidget* focused = QApplication::focusWidget();
  QString focus_key;
  if (focused && content_ && content_->isAncestorOf(focused)) {
    focus_key = focus_key_of(focused);
    // Hiding the focused element would hand the focus to its neighbour.
    setFocus(Qt::OtherFocusReason);
  }
  if (content_) {
    // Out of the panel at once (a link may be running its own click), gone
    // once control returns to the event loop.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }

  const LearnColors colors = current_learn_colors();
  search_->setPlaceholderText(embedded_ ? QString() : qt(learn_text(LearnText::SearchTheGuides)));
  // The topics and the article model live only until this function returns. A widget that needs
  // them later must keep its own copy, as make_topic_link() does with the id.
  const std::vector<LearnTopic> grouped = group_topics_by_section(source_());
  std::optional<ArticleModel> article;
  if (open_topic_) article = article_model(grouped, *open_topic_);

  QWidget* content =
      article ? render_learn_article(*this, grouped, *article, colors) : render_learn_list(*this, grouped, colors);
  content_ = content;
  if (scroll_) scroll_->setObjectName(article ? QStringLiteral("learn-article") : QStringLiteral("learn-list"));
  if (!scroll_ && article) content->setObjectName(QStringLiteral("learn-article"));
  search_box_->setVisible(!embedded_ && !article);
  holder_layout_->addWidget(content);
  // On the second rebuild the layout holds the search box, the old stretch, the content and the
  // new stretch. The loop starts at index 2 and deletes the stretch at index 1; going downwards, a
  // removal doesn't shift the items still to be looked at.
  holder_layout_->addStretch(0);
  // Only the last stretch stays: drop earlier ones.
  for (int i = holder_layout_->count() - 2; i >= 0; --i)
    if (holder_layout_->itemAt(i)->spacerItem()) delete holder_layout_->takeAt(i);

  // If the new content has no such element, the focus stays on the panel. If the focus was outside
  // the old content, the key is empty and the focus isn't touched.
  if (QWidget* target = find_by_focus_key(content, focus_key)) target->setFocus(Qt::OtherFocusReason);
}

void LearnPanel::paintEvent(QPaintEvent*) {
  if (embedded_) return;
  QPainter painter(this);
  painter.fillRect(rect(), uc::to_qcolor(current_learn_colors().panel_background));
}

void LearnPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) rebuild();
}

}  // namespace shell::learn::view
