/*
 * Builds the settings of an update check from three texts. update_source hands the application
 * record's values to update_source_from, which checks the address and the context and lets
 * parse_update_keys decode the key list. Bad input at any step gives none, so a source that comes
 * out has at least one key, and each of its keys has passed is_valid_public_key.
 */
#include "shell/update/source.h"

#include <algorithm>
#include <vector>

#include "base/base64.h"
#include "json/utf8.h"
#include "shell/app_info.h"

namespace shell::update {
namespace {

// White space as the key list knows it: space, tab and the line-break bytes.
std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  // A text of white space alone gives npos here; without this return, substr would throw.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<UpdateKey>> parse_update_keys(std::string_view key_list) {
  if (!json::utf8_valid(key_list)) return std::nullopt;
  std::vector<UpdateKey> keys;
  while (!key_list.empty()) {
    const std::size_t end = key_list.find('\n');
    std::string_view line = key_list.substr(0, end);
    // The last line may lack its line feed. `end` is then npos, and npos + 1 would wrap to 0 and
    // keep the loop on the same line forever.
    key_list.remove_prefix(end == std::string_view::npos ? key_list.size() : end + 1);
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    // The size test guards the copy below, as the key's array holds 32 bytes.
    if (!base::base64_decode(trim(line.substr(colon + 1)), bytes) || bytes.size() != 32) return std::nullopt;
    UpdateKey key{std::string(trim(line.substr(0, colon))), {}};
    std::copy(bytes.begin(), bytes.end(), key.public_key.begin());
    if (!is_valid_public_key(key.public_key)) return std::nullopt;
    keys.push_back(std::move(key));
  }
  if (keys.empty()) return std::nullopt;
  return keys;
}

std::optional<UpdateSource> update_source_from(std::string_view address, std::string_view key_list,
                                               std::string_view signing_context) {
  if (address.empty() || signing_context.size() != kSigningContextBytes) return std::nullopt;
  auto keys = parse_update_keys(key_list);
  if (!keys) return std::nullopt;
  return UpdateSource{std::string(address), std::move(*keys), std::string(signing_context), false};
}

std::optional<UpdateSource> update_source() {
  const AppInfo& app = app_info();
  if (app.update_address == nullptr || app.update_keys == nullptr || app.update_signing_context == nullptr)
    return std::nullopt;
  return update_source_from(app.update_address(), app.update_keys(), app.update_signing_context());
}

}  // namespace shell::update
