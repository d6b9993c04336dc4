#pragma once
// Albums and smart albums (table `collections`) and the rules of a smart album
// with their JSON form in `collections.rules`.

#include "photo_app/library/catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace photo_app::library {

enum class FlagRule { none, picked, rejected };
enum class LabelRule { none, red, yellow, green, blue, purple };

struct Rules {
  std::uint8_t min_rating = 0;
  std::optional<FlagRule> flag;
  std::optional<LabelRule> label;
  std::string keyword;
  std::string camera;
  std::optional<bool> edited;
  std::optional<std::uint32_t> days;

  bool operator==(const Rules&) const = default;
};

struct Album {
  std::int64_t id = 0;
  std::string name;
  bool smart = false;
  Rules rules;
  std::uint32_t count = 0;
};

// Compact JSON with all seven keys in order.
std::string rules_to_json(const Rules& rules);
// Any text that is not a valid rules object reads as the default rules.
Rules rules_from_json(std::string_view text);

sqlite::Result<std::optional<Album>> load_album(Catalog& catalog, std::int64_t id);
// Every album by name (without regard to ASCII case), then id; counts are 0.
sqlite::Result<std::vector<Album>> list_albums(Catalog& catalog);
sqlite::Result<std::int64_t> create_album(Catalog& catalog, std::string_view name, bool smart,
                                          const std::vector<std::int64_t>& photos);
sqlite::Result<std::uint32_t> add_to_album(Catalog& catalog, std::int64_t album,
                                           const std::vector<std::int64_t>& photos);
sqlite::Status save_smart_rules(Catalog& catalog, std::int64_t album, const Rules& rules);

}  // namespace photo_app::library
