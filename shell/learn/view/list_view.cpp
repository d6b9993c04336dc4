// The learn list: the search hits, or the Start here group (cards in a
// wide embedded panel, rows otherwise) and one group per section.

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>

#include "shell/learn/stats.h"
#include "shell/learn/texts.h"
#include "shell/learn/view/blocks.h"
#include "shell/learn/view/builders.h"
#include "shell/learn/view/learn_panel.h"
#include "shell/learn/view/link.h"
#include "shell/learn/view/picture.h"
#include "shell/placeholders.h"
#include "ui/components/empty.h"

namespace shell::learn::view {

namespace {

constexpr TextSpec kCounter{12, 16, 400};
constexpr TextSpec kHeader{15, 20, 600};
constexpr TextSpec kTitle{13, 18, 600};
constexpr TextSpec kSummary{12, 16, 400};
constexpr TextSpec kBadge{12, 16, 600};

// The hover and pressed fills stay unset, so under the pointer only the shadow changes. That
// shadow appears only when the box is a direct child of a ShadowHost, as in grid_of().
LinkLook raised_look(const LearnColors& colors) {
  LinkLook look;
  look.background = colors.surface_raised;
  look.radius = 12;
  look.raised = true;
  return look;
}

QWidget* topic_row(LearnPanel& panel, const LearnTopic& topic, bool narrow, const LearnColors& colors) {
  auto* row = new LinkBox(raised_look(colors));
  row->setObjectName(qt("learn-" + topic.id));
  auto* layout = new QHBoxLayout(row);
  set_box(layout, 14, 10, 10, 10, 10);
  auto* picture = new TopicPicture(panel.topic_thumbnail(topic), 8);
  // Both sizes have the 1.6 ratio that start_card() sets too: 72 / 45 and 112 / 70.
  picture->setFixedSize(narrow ? QSize(72, 45) : QSize(112, 70));
  layout->addWidget(picture, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  set_box(column, 4, 0, 2, 0, 2);
  column->addWidget(wrapped_text(qt(topic.title), kTitle, colors.text));
  column->addWidget(wrapped_text(qt(topic.summary), kSummary, colors.text_muted));
  column->addWidget(render_topic_meta(topic_stats(topic), is_learned(panel.learned(), topic.id), colors));
  // The texts joined the column before it belonged to the row; addLayout() makes the row their
  // parent. The stretch of 1 gives them the width the picture leaves, which they need because
  // wrapped_text() claims no width of its own.
  layout->addLayout(column, 1);
  make_topic_link(row, topic.id, qt(topic.title), &panel);
  return row;
}

// The card stacks the picture over the texts. The number is the topic's place counted from 1, and
// shows in the badge until the topic is learned; then a check mark takes its place.
QWidget* start_card(LearnPanel& panel, const LearnTopic& topic, std::size_t number, const LearnColors& colors) {
  auto* card = new LinkBox(raised_look(colors));
  card->setObjectName(qt("learn-" + topic.id));
  auto* layout = new QVBoxLayout(card);
  set_box(layout, 0);
  auto* picture = new TopicPicture(panel.topic_thumbnail(topic), 0);
  picture->set_aspect_ratio(1.6f);
  // The same 12 as the radius in raised_look(); change the two together.
  picture->set_top_radius(12);
  layout->addWidget(picture);
  auto* body = new QVBoxLayout;
  set_box(body, 6, 14, 14, 14, 14);
  auto* title_row = new QHBoxLayout;
  set_box(title_row, 8);
  QWidget* badge = is_learned(panel.learned(), topic.id)
                       ? static_cast<QWidget*>(new Badge(20, "icons/circle-check.svg", 18, colors.mark_done))
                       : new Badge(20, QString::number(number), colors.fill_pressed, colors.text_muted, kBadge);
  badge->setObjectName(QStringLiteral("learn-badge"));
  // The stretch under the badge keeps it at the top when the title wraps onto more lines.
  auto* badge_holder = new QVBoxLayout;
  set_box(badge_holder, 0, 0, -1, 0, 0);
  badge_holder->addWidget(badge);
  badge_holder->addStretch();
  title_row->addLayout(badge_holder);
  title_row->addWidget(wrapped_text(qt(topic.title), kTitle, colors.text), 1, Qt::AlignTop);
  body->addLayout(title_row);
  body->addWidget(wrapped_text(qt(topic.summary), kSummary, colors.text_muted));
  // Takes up the spare height, so the meta lines of cards stretched to one height line up at the
  // bottom.
  body->addStretch(1);
  // The read mark is off here because the badge already shows it.
  body->addWidget(render_topic_meta(topic_stats(topic), false, colors));
  layout->addLayout(body, 1);
  make_topic_link(card, topic.id, qt(topic.title), &panel);
  return card;
}

// The title takes the spare width, which puts the extra widget, if there is one, at the right
// edge. The 28 px above part a group from the one before it, so the first group goes without them.
QWidget* section_header(const QString& title, QWidget* extra, bool first, const LearnColors& colors) {
  auto* header = new QWidget;
  auto* layout = new QHBoxLayout(header);
  set_box(layout, 12, 0, first ? 0 : 28, 0, 12);
  auto* label = wrapped_text(title, kHeader, colors.text);
  label->setObjectName(QStringLiteral("learn-section"));
  layout->addWidget(label, 1, Qt::AlignVCenter);
  if (extra) layout->addWidget(extra, 0, Qt::AlignVCenter);
  return header;
}

// A grid of equal columns whose cells cast the raised shadows.
ShadowHost* grid_of(const std::vector<QWidget*>& cells, int columns, int gap) {
  // The host must be the direct parent of the cells, since it paints shadows for its own children
  // only.
  auto* host = new ShadowHost;
  auto* grid = new QGridLayout(host);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(gap);
  grid->setVerticalSpacing(gap);
  // Columns without a cell get the stretch too, so a single row in a grid of two columns doesn't
  // spread over the full width.
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  for (std::size_t i = 0; i < cells.size(); ++i)
    grid->addWidget(cells[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  return host;
}

}  // namespace

// Builds one of three views: the empty state, the search hits in a single grid, or the Start here
// group followed by the sections. The model names topics by their index in grouped, so it must be
// read against the same span it was made from. The returned widget has no parent yet; the caller
// puts it into a layout.
QWidget* render_learn_list(LearnPanel& panel, std::span<const LearnTopic> grouped, const LearnColors& colors) {
  const std::string query = panel.search()->text().toStdString();
  const LearnListModel model = learn_list_model(grouped, query, panel.learned());
  const ListLayout layout = list_layout(panel.embedded(), panel.panel_width());

  auto* column = new QWidget;
  auto* vbox = new QVBoxLayout(column);
  set_box(vbox, 0);

  if (model.empty) {
    auto* empty = ui::components::empty::into_widget(ui::components::empty::EmptyState::make(
        "learn-empty", "icons/book-open.svg", std::string(learn_text(LearnText::NoGuideMatches)),
        std::string(learn_text(LearnText::TryAnotherWord))));
    vbox->addWidget(empty);
    return column;
  }

  if (model.searching) {
    std::vector<QWidget*> rows;
    for (std::size_t index : model.hits.topics) rows.push_back(topic_row(panel, grouped[index], layout.narrow_rows, colors));
    vbox->addWidget(grid_of(rows, layout.list_columns, 12));
    return column;
  }

  if (model.start_here) {
    const auto& topics = model.start_here->topics;
    const QString counter_text = qt(fill_placeholders(learn_text(LearnText::DoneOfAllRead),
                                                      {{"done", std::to_string(model.start_here_done)},
                                                       {"all", std::to_string(topics.size())}}));
    auto* counter = line_label(counter_text, kCounter, colors.text_muted);
    counter->setObjectName(QStringLiteral("learn-counter"));
    vbox->addWidget(section_header(qt(*model.start_here->title), counter, true, colors));
    // Cards are used only from two columns up. Below that the group falls back to rows, with the
    // small picture whatever layout.narrow_rows says.
    const int cards = card_columns(panel.embedded(), panel.panel_width(), topics.size());
    std::vector<QWidget*> cells;
    for (std::size_t k = 0; k < topics.size(); ++k) {
      const LearnTopic& topic = grouped[topics[k]];
      // k counts from 0, so the first card shows 1.
      cells.push_back(cards < 2 ? topic_row(panel, topic, true, colors) : start_card(panel, topic, k + 1, colors));
    }
    auto* grid = grid_of(cells, cards, 16);
    grid->setObjectName(QStringLiteral("learn-start-here"));
    vbox->addWidget(grid);
  }

  // Each section has a grid of its own, so its topics start on a new line even when the section
  // before left a column free.
  for (const ListGroup& section : model.sections) {
    vbox->addWidget(section_header(qt(*section.title), nullptr, section.first, colors));
    std::vector<QWidget*> rows;
    for (std::size_t index : section.topics) rows.push_back(topic_row(panel, grouped[index], layout.narrow_rows, colors));
    vbox->addWidget(grid_of(rows, layout.list_columns, 12));
  }
  return column;
}

}  // namespace shell::learn::view
