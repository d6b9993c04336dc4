#pragma once
// update-check.json in the data folder: when the last successful check ran,
// in whole seconds since 1970.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell::update {

// An object holding `last_check` exactly once as a whole number that fits 64
// bits (other keys skipped), or an array holding only that number; anything
// else gives 0.
std::uint64_t last_check_from_json(std::string_view text);
std::string stamp_json(std::uint64_t last_check);

// 0 when the file is missing or unreadable.
std::uint64_t load_last_check(const std::filesystem::path& data_dir);
// Written through the atomic JSON save.
base::Status save_stamp(const std::filesystem::path& data_dir, std::uint64_t last_check);

}  // namespace shell::update
