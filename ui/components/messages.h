#pragma once
// The controls' own message table, in the seven languages of shell/language.h.

#include <string_view>

namespace ui::components {

enum class ControlText {
  StepCounter,  // "Step {current} of {total}"
  Next,
  Back,
  Done,
  SkipTour,
  AlsoCalled,  // "Also called: {name}"
  Dismiss,
  Reset,
  CloseGuide,
  EntryHint,
  More,
};

// The text of the current language; placeholders are left for the caller.
std::string_view control_text(ControlText id);
std::string_view control_text(ControlText id, int language);

}  // namespace ui::components
