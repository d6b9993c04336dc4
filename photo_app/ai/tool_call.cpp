#include "photo_app/ai/tool_call.h"

#include <utility>

#include "photo_app/editor/update.h"

namespace photo_app::ai {

void WindowStep::run(ResultSlot slot) {
  Body body = std::move(body_);
  body_ = nullptr;
  if (!body) return;
  // A window closed meanwhile: the change and the slot go unanswered.
  editor::update_editor(window_, [&](editor::Editor& editor) { body(editor, slot); });
}

}  // namespace photo_app::ai
