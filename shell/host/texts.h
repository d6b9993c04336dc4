#pragma once
// The host services' own texts, in the seven languages of shell/language.h.

#include <string_view>

namespace shell::host {

enum class HostText {
  CannotOpen,
};

std::string_view host_text(HostText id);
std::string_view host_text(HostText id, int language);

}  // namespace shell::host
