#pragma once
// Completing localised texts: the controls use the shell's placeholder filler
// and plural forms, which UI-free code shares.

#include "shell/placeholders.h"

namespace ui::components {

using shell::fill_placeholders;
using shell::Placeholder;
using shell::plural_text;
using shell::PluralForms;

}  // namespace ui::components
