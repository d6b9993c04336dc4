#pragma once
// Who the application is on AI Connect: the listener's welcome names it and
// the "--mcp" bridge describes itself with it.

#include <string>

namespace shell::ai {

struct ServerIdentity {
  std::string name;          // the maker word, a hyphen and the short name: "orvek-photo"
  std::string display_name;  // "Orvek Lumenfold"
  std::string bundle_id;     // names the data folder
  std::string version;       // "1.2.1"
};

// Built from the application record, which must be stored already.
ServerIdentity ai_server_info();

}  // namespace shell::ai
