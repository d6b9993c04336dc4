#pragma once
// The controls fill localised texts with the shell's placeholder rules.

#include "shell/placeholders.h"

namespace ui::components {

using shell::fill_placeholders;
using shell::Placeholder;
using shell::plural_text;
using shell::PluralForms;

}  // namespace ui::components
