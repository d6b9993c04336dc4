#pragma once
// What the About page shows of the models the application downloads: one
// acknowledgement per project, titled by the first model that names it,
// with every licence its models carry.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ml/manifest.h"

namespace shell::settings {

struct HostingPrefixes {
  std::string_view code;   // the code-hosting site's address prefix
  std::string_view model;  // the model-hosting site's
};
// The build's prefixes.
HostingPrefixes hosting_prefixes();

// The project's address without the code-hosting prefix and then the
// model-hosting one, each taken off as often as it repeats at the start.
std::string project_name(std::string_view address, const HostingPrefixes& prefixes);

struct Acknowledgement {
  std::string button_id;  // "ack-" and the first model's id
  std::string title;
  std::string description;  // "{project}, {licence} licence"
  std::string address;      // opened by the button
};

// In the order of the first model of each project; models whose project is
// not a web address are left out.
std::vector<Acknowledgement> acknowledgements(std::span<const ml::Model* const> models,
                                              const HostingPrefixes& prefixes);

}  // namespace shell::settings
