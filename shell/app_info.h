#pragma once
// The application record: one constant record of the program, stored once at
// start-up and read by every part of the shell.

#include <string>
#include <string_view>

namespace shell {

struct AppInfo {
  std::string_view short_name;
  std::string_view display_name;
  std::string_view bundle_id;
  std::string_view web_address;
  std::string_view server_name;
  std::string_view update_stem;
  std::string_view logo_svg;
  // Address of the update information, built at run time; empty when unusable.
  std::string (*update_address)() = nullptr;
  // The keys that may sign the update information, one "id: base64" per line,
  // and the signing context put before the signed bytes; both built at run
  // time. No update source without them.
  std::string (*update_keys)() = nullptr;
  std::string (*update_signing_context)() = nullptr;
  // The maker's support e-mail address: the About page shows it and
  // "Contact Support…" writes to it.
  std::string_view support_address;
};

// Stores a reference to the record; a second call keeps the first record.
void set_app(const AppInfo& info);

// The stored record. Asking before set_app ran is a programming error.
const AppInfo& app_info();

}  // namespace shell
