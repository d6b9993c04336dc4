/*
 * Keeps the one registered host for the process and supplies default answers for hosts. Callers
 * get a usable host at any time, because an empty registration falls back to a plain ShellHost.
 */
#include "shell/home/host.h"

#include <algorithm>

namespace shell::home {
namespace {

std::shared_ptr<ShellHost>& registered_host() {
  static std::shared_ptr<ShellHost> host;
  return host;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::string HomeProvider::icon_path(std::uint16_t icon) const {
  switch (icon) {
    case kApertureIcon:
      return "icons/aperture.svg";
    case kFileTextIcon:
      return "icons/file-text.svg";
    default:
      return "icons/square.svg";
  }
}

void set_shell_host(std::shared_ptr<ShellHost> host) { registered_host() = std::move(host); }

// The reference does not share ownership: fetch it anew instead of storing it, since registering
// another host may destroy this one.
ShellHost& shell_host() {
  static ShellHost nothing;
  ShellHost* host = registered_host().get();
  return host ? *host : nothing;
}

bool has_one_of_extensions(const std::filesystem::path& path, const std::vector<std::string>& extensions) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, so ".jpg" has no extension; "a.tar.gz" has "gz". The listed
  // extensions are therefore written without a dot.
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return equal_ignoring_ascii_case(extension, e); });
}

}  // namespace shell::home
