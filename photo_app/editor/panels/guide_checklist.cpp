/*
 * Shows the active learning guide as a card over the photo area. sync() runs once at construction
 * and again when the guide progress observer fires; it hides the widget or refills, places and
 * shows it.
 */
#include "photo_app/editor/panels/guide_checklist.h"

#include <QVBoxLayout>

#include "shell/learn/progress.h"
#include "ui/chrome/checklist.h"
#include "ui/tour/anchors.h"

namespace photo_app::editor::panels {

namespace ck = ui::components::checklist;

GuideChecklist::GuideChecklist(QWidget* photo_area) : QWidget(photo_area) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  card_ = new ck::ChecklistWidget(this);
  column->addWidget(card_);
  // Tour steps can point at the checklist.
  ui::components::tour::make_tour_anchor(this, "guide");
  progress_ = shell::learn::observe_guide_progress([this] { sync(); });
  sync();
}

void GuideChecklist::sync() {
  const shell::learn::Guide* guide = shell::learn::active_guide();
  if (!guide) {
    hide();
    return;
  }
  std::vector<ck::ChecklistItem> items;
  // An item is ticked when the guide's done set contains its skill.
  for (const auto& [skill, label] : guide->skills) items.push_back({label, guide->done.contains(skill)});
  card_->apply(ck::Checklist::make("guide", guide->title, std::move(items)).on_close([](QWidget&) {
    shell::learn::clear_guide();
  }));
  // The width is fixed, so the height has to be asked for after apply(), when the card holds the
  // new text.
  const int height = card_->heightForWidth(ck::kChecklistWidth);
  setGeometry(16, 16, ck::kChecklistWidth, height);
  show();
  // Lifts the card above its sibling widgets in the photo area.
  raise();
}

}  // namespace photo_app::editor::panels
