// The article of the open topic: header with the back link and the guide
// counter, head, picture, "Show me", content blocks and the footer cards; in
// the start screen also the side list of the section's guides, in one or
// two columns by width.

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>

#include "shell/learn/stats.h"
#include "shell/learn/texts.h"
#include "shell/learn/view/blocks.h"
#include "shell/learn/view/builders.h"
#include "shell/learn/view/learn_panel.h"
#include "shell/learn/view/link.h"
#include "shell/learn/view/picture.h"
#include "shell/placeholders.h"
#include "ui/components/button.h"

namespace shell::learn::view {

namespace {

namespace btn = ui::components::button;

constexpr TextSpec kBack{13, 18, 400};
constexpr TextSpec kCounter{12, 16, 400};
constexpr TextSpec kSectionLabel{12, 16, 600};
// The larger title belongs to the start screen's article and kTitleSide to the side panel's;
// head_column picks between them.
constexpr TextSpec kTitleEmbedded{22, 28, 650};
constexpr TextSpec kTitleSide{18, 24, 600};
constexpr TextSpec kSummary{14, 20, 400};
constexpr TextSpec kNavLabel{12, 16, 400};
constexpr TextSpec kNavTitle{13, 18, 600};
constexpr TextSpec kAside{13, 18, 400};
constexpr TextSpec kCaption{12, 16, 400};

// Builds the top row from the back link and the guide counter. Like the other builders here it
// returns a widget without a parent, which gets one when the caller adds it to a layout.
QWidget* header_row(LearnPanel& panel, const ArticleModel& model, const LearnColors& colors) {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  set_box(row, 8);
  LinkLook look;
  look.hover_background = colors.fill_hover;
  look.pressed_background = colors.fill_pressed;
  look.radius = 6;
  auto* back = new LinkBox(look);
  back->setObjectName(QStringLiteral("learn-back"));
  // The visible words sit in a child label and not in the button's own text, so assistive tools
  // need the name set here.
  back->setAccessibleName(qt(learn_text(LearnText::AllGuides)));
  back->setFixedHeight(28);
  auto* back_row = new QHBoxLayout(back);
  set_box(back_row, 4, 8, 0, 8, 0);
  back_row->addWidget(new IconView("icons/chevron-left.svg", 16, colors.text), 0, Qt::AlignVCenter);
  back_row->addWidget(line_label(qt(learn_text(LearnText::AllGuides)), kBack, colors.text), 0, Qt::AlignVCenter);
  // Fixed in both directions, so the link stays as wide as its content and its hover fill does not
  // run across the header; the stretch after it takes the rest.
  back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The QPointer becomes null when the panel is destroyed, so a late click does nothing instead of
  // reaching a dead object. Passing the link itself as context ends the connection together with
  // the link.
  QPointer<LearnPanel> weak(&panel);
  QObject::connect(back, &QAbstractButton::clicked, back, [weak] {
    if (weak) weak->close_article();
  });
  row->addWidget(back);
  row->addStretch(1);
  // Position 3 of a total of 13 reads "Guide 3 of 13" in English. Named placeholders let each
  // translation put the two numbers where its grammar wants them.
  const QString counter = qt(fill_placeholders(learn_text(LearnText::GuideOfAll),
                                               {{"n", std::to_string(model.position)}, {"all", std::to_string(model.total)}}));
  auto* counter_label = line_label(counter, kCounter, colors.text_muted);
  counter_label->setObjectName(QStringLiteral("learn-guide-counter"));
  row->addWidget(counter_label);
  return header;
}

// Stacks section label, title, summary and the row of topic figures. The embedded flag changes
// nothing but the title's text style.
QWidget* head_column(const LearnTopic& topic, const ArticleModel& model, bool embedded, const LearnColors& colors) {
  auto* head = new QWidget;
  auto* column = new QVBoxLayout(head);
  set_box(column, 8);
  auto* section = wrapped_text(qt(model.section_label), kSectionLabel, colors.text_muted);
  section->setObjectName(QStringLiteral("learn-section-label"));
  column->addWidget(section);
  auto* title = wrapped_text(qt(topic.title), embedded ? kTitleEmbedded : kTitleSide, colors.text);
  title->setObjectName(QStringLiteral("learn-title"));
  column->addWidget(title);
  column->addWidget(wrapped_text(qt(topic.summary), kSummary, colors.text_muted));
  auto* meta_holder = new QVBoxLayout;
  set_box(meta_holder, 0, 0, 4, 0, 0);
  // False leaves out the "Read" mark, so the article head shows the figures from topic_stats
  // alone.
  meta_holder->addWidget(render_topic_meta(topic_stats(topic), false, colors));
  column->addLayout(meta_holder);
  return head;
}

// The picture, or null when the topic has no decoded picture.
TopicPicture* media(LearnPanel& panel, const LearnTopic& topic, bool embedded) {
  // A missing image is a normal case: both callers test for null and then add no picture, which
  // leaves no gap in the layout.
  auto image = panel.topic_thumbnail(topic);
  if (!image) return nullptr;
  auto* picture = new TopicPicture(std::move(image), 12);
  picture->setObjectName(QStringLiteral("learn-media"));
  // 640 divided by 400, the proportions stated for the thumbnails in LearnTopic.
  picture->set_aspect_ratio(1.6f);
  // Raised only in the start screen, where media_column places the picture inside a ShadowHost;
  // the side panel adds it to a plain widget.
  if (embedded) set_raised(picture, Raised::Rest, 12);
  return picture;
}

QWidget* show_me_button(LearnPanel& panel, const LearnTopic& topic, bool full_width) {
  QPointer<LearnPanel> weak(&panel);
  // The handler holds its own shared pointer and not a reference to the topic, so the
  // demonstration outlives the topic list the article was built from.
  std::shared_ptr<const ShowMe> show_me = topic.show_me;
  return btn::into_widget(btn::Button::make("learn-show-me", std::string(learn_text(LearnText::ShowMe)))
                              .icon("icons/play.svg")
                              .size(btn::ButtonSize::Medium)
                              .variant(btn::ButtonVariant::Primary)
                              .full_width(full_width)
                              .on_click([weak, show_me](QWidget&) {
                                // Both must still be there at the time of the click: the panel
                                // that runs the demonstration and the demonstration itself.
                                if (weak && show_me) weak->run_show_me(*show_me);
                              }));
}

// Builds one footer card for a neighbouring guide, a small label row above the guide's title. The
// next flag mirrors the card: the chevron moves behind the label and the title is aligned to the
// right.
QWidget* nav_card(LearnPanel& panel, const char* id, LearnText label, const LearnTopic& neighbour, bool next,
                  const LearnColors& colors) {
  LinkLook look;
  look.hover_background = colors.fill_hover;
  look.border = colors.border;
  look.radius = 12;
  auto* card = new LinkBox(look);
  card->setObjectName(QString::fromLatin1(id));
  auto* column = new QVBoxLayout(card);
  set_box(column, 2, 14, 10, 14, 10);
  auto* label_row = new QHBoxLayout;
  set_box(label_row, 4);
  // The leading stretch pushes the label and its chevron to the right edge, above the
  // right-aligned title.
  if (next) label_row->addStretch(1);
  if (!next) label_row->addWidget(new IconView("icons/chevron-left.svg", 14, colors.text_muted));
  label_row->addWidget(line_label(qt(learn_text(label)), kNavLabel, colors.text_muted));
  if (next) label_row->addWidget(new IconView("icons/chevron-right.svg", 14, colors.text_muted));
  column->addLayout(label_row);
  column->addWidget(wrapped_text(qt(neighbour.title), kNavTitle, colors.text, nullptr,
                                 next ? Qt::AlignRight : Qt::AlignLeft));
  make_topic_link(card, neighbour.id, qt(neighbour.title), &panel);
  return card;
}

// Lays out the links to the previous and next guide. The entries model.previous and model.next are
// optional indices into grouped, so grouped must be the same list the model was made from.
QWidget* footer(LearnPanel& panel, std::span<const LearnTopic> grouped, const ArticleModel& model,
                const LearnColors& colors) {
  // The outer widget keeps the space above the border apart from the 20 pixels between the border
  // and the cards, which belong to the box.
  auto* outer = new QWidget;
  auto* outer_layout = new QVBoxLayout(outer);
  set_box(outer_layout, 0, 0, 32, 0, 0);
  auto* box = new PanelBox;
  box->setObjectName(QStringLiteral("learn-footer"));
  box->top_border = colors.border;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 20, 0, 0);
  grid->setSpacing(12);
  const int columns = footer_columns(panel.panel_width());
  // Equal stretch gives both cards the same share of the width when there are two columns.
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  // An empty widget stands in for a missing neighbour, as on the first or last guide, so the
  // placement below needs no special case.
  QWidget* previous = model.previous ? nav_card(panel, "learn-previous", LearnText::Previous, grouped[*model.previous],
                                                false, colors)
                                     : new QWidget;
  QWidget* next =
      model.next ? nav_card(panel, "learn-next", LearnText::Next, grouped[*model.next], true, colors) : new QWidget;
  grid->addWidget(previous, 0, 0);
  // With two columns the next card goes to row 0, column 1, beside the previous one. With one
  // column it goes to row 1, column 0, below it.
  grid->addWidget(next, columns == 2 ? 0 : 1, columns == 2 ? 1 : 0);
  outer_layout->addWidget(box);
  return outer;
}

// Lists the guides of the open topic's section with their read marks. The siblings are positions
// in grouped, not ids, and the row whose position equals model.index is drawn as the open one.
QWidget* side_list(LearnPanel& panel, std::span<const LearnTopic> grouped, const ArticleModel& model,
                   const LearnColors& colors) {
  auto* aside = new QWidget;
  aside->setObjectName(QStringLiteral("learn-aside"));
  auto* column = new QVBoxLayout(aside);
  set_box(column, 6);
  auto* label_holder = new QVBoxLayout;
  set_box(label_holder, 0, 8, 0, 8, 0);
  label_holder->addWidget(wrapped_text(qt(model.section_label), kSectionLabel, colors.text_muted));
  column->addLayout(label_holder);
  auto* rows = new ShadowHost;
  auto* rows_layout = new QVBoxLayout(rows);
  set_box(rows_layout, 2);
  for (std::size_t index : model.siblings) {
    const LearnTopic& topic = grouped[index];
    const bool open = index == model.index;
    LinkLook look;
    look.radius = 6;
    // The open row gets a raised surface and no hover fill. The comma joins the two assignments
    // into one statement, which the if without braces needs.
    if (open)
      look.background = colors.surface_raised, look.raised = true;
    else
      look.hover_background = colors.fill_hover;
    auto* row = new LinkBox(look);
    row->setObjectName(qt("aside-" + topic.id));
    auto* layout = new QHBoxLayout(row);
    set_box(layout, 8, 8, 6, 8, 6);
    // Read while the list is built; a guide learned later changes its mark when the article is
    // built again.
    const bool learned = is_learned(panel.learned(), topic.id);
    auto* mark = new IconView(learned ? "icons/circle-check.svg" : "icons/circle.svg", 14,
                              learned ? colors.mark_done : colors.icon_muted);
    mark->setObjectName(learned ? QStringLiteral("learn-mark-done") : QStringLiteral("learn-mark"));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the title the width left beside the mark, and long titles wrap there.
    layout->addWidget(wrapped_text(qt(topic.title), kAside, colors.text), 1, Qt::AlignVCenter);
    make_topic_link(row, topic.id, qt(topic.title), &panel);
    rows_layout->addWidget(row);
  }
  column->addWidget(rows);
  return aside;
}

// Holds the picture and the demonstration button for the two embedded layouts. Either part may be
// absent, and a topic with neither yields an empty host, so callers can add the result without a
// test.
QWidget* media_column(LearnPanel& panel, const LearnTopic& topic, const LearnColors& colors) {
  auto* host = new ShadowHost;
  host->setObjectName(QStringLiteral("learn-media-column"));
  auto* column = new QVBoxLayout(host);
  set_box(column, 16);
  if (TopicPicture* picture = media(panel, topic, true)) column->addWidget(picture);
  if (topic.show_me) {
    auto* group = new QVBoxLayout;
    set_box(group, 6);
    // Full width here, with a caption below it. The side panel uses the button at its own width
    // and leaves out the caption.
    group->addWidget(show_me_button(panel, topic, true));
    auto* caption = wrapped_text(qt(learn_text(LearnText::ShowMeCaption)), kCaption, colors.text_muted);
    caption->setObjectName(QStringLiteral("learn-show-me-caption"));
    group->addWidget(caption);
    column->addLayout(group);
  }
  return host;
}

}  // namespace

// Builds the whole article for the topic at model.index, which must lie within grouped; the
// model's other indices refer to the same span. The arrangement is chosen once from the panel's
// width at the time of the call. Nothing here reacts to later resizing, so passing a width limit
// takes a new call. The caller has to give the returned widget a parent.
QWidget* render_learn_article(LearnPanel& panel, std::span<const LearnTopic> grouped, const ArticleModel& model,
                              const LearnColors& colors) {
  const LearnTopic& topic = grouped[model.index];
  auto* root = new QWidget;
  auto* column = new QVBoxLayout(root);
  switch (article_assembly(panel.embedded(), panel.panel_width())) {
    // One column without the list of sibling guides; picture and button go directly into it, each
    // only if the topic has one.
    case ArticleAssembly::Side: {
      set_box(column, 16);
      column->addWidget(header_row(panel, model, colors));
      column->addWidget(head_column(topic, model, false, colors));
      if (TopicPicture* picture = media(panel, topic, false)) column->addWidget(picture);
      // Left alignment keeps the button at its own width; without it the column would stretch the
      // button across.
      if (topic.show_me) column->addWidget(show_me_button(panel, topic, false), 0, Qt::AlignLeft);
      column->addWidget(render_learn_blocks(topic.blocks, colors));
      column->addWidget(footer(panel, grouped, model, colors));
      break;
    }
    // The parts of the wide layout in a single column, with the sibling list after the text so
    // that the article comes first.
    case ArticleAssembly::EmbeddedNarrow: {
      set_box(column, 20);
      column->addWidget(header_row(panel, model, colors));
      column->addWidget(head_column(topic, model, true, colors));
      column->addWidget(media_column(panel, topic, colors));
      column->addWidget(render_learn_blocks(topic.blocks, colors));
      column->addWidget(side_list(panel, grouped, model, colors));
      column->addWidget(footer(panel, grouped, model, colors));
      break;
    }
    case ArticleAssembly::EmbeddedColumns: {
      set_box(column, 20);
      column->addWidget(header_row(panel, model, colors));
      auto* row = new QHBoxLayout;
      set_box(row, 40);
      auto* main = new QWidget;
      main->setObjectName(QStringLiteral("learn-main-column"));
      main->setMaximumWidth(640);
      // Ignored makes the layout disregard the width the content asks for, so a long line cannot
      // widen the row. The column takes what the fixed 264 pixels beside it and the gap leave, up
      // to 640.
      main->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      auto* main_layout = new QVBoxLayout(main);
      set_box(main_layout, 24);
      main_layout->addWidget(head_column(topic, model, true, colors));
      main_layout->addWidget(render_learn_blocks(topic.blocks, colors));
      main_layout->addWidget(footer(panel, grouped, model, colors));
      // Aligned to the top, so the shorter of the two columns is not stretched or centred against
      // the taller one.
      row->addWidget(main, 1, Qt::AlignTop);
      auto* side = new QWidget;
      side->setObjectName(QStringLiteral("learn-side-column"));
      side->setFixedWidth(264);
      auto* side_layout = new QVBoxLayout(side);
      set_box(side_layout, 20);
      side_layout->addWidget(media_column(panel, topic, colors));
      side_layout->addWidget(side_list(panel, grouped, model, colors));
      side_layout->addStretch(1);
      row->addWidget(side, 0, Qt::AlignTop);
      column->addLayout(row);
      break;
    }
  }
  return root;
}

}  // namespace shell::learn::view
