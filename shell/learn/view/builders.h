#pragma once
// The list and the article, built from the panel's state (private to the
// panel's library).

#include <span>

#include <QWidget>

#include "shell/learn/panel_model.h"
#include "shell/learn/topic.h"
#include "shell/learn/view/look.h"

namespace shell::learn::view {

class LearnPanel;

QWidget* render_learn_list(LearnPanel& panel, std::span<const LearnTopic> grouped, const LearnColors& colors);
QWidget* render_learn_article(LearnPanel& panel, std::span<const LearnTopic> grouped, const ArticleModel& model,
                              const LearnColors& colors);

}  // namespace shell::learn::view
