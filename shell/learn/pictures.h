#pragma once
// The topics' pictures: 640 x 400 JPEGs compiled into the program (made by
// tools/learn_pictures.py). The export and crop topics share one.

#include <cstdint>
#include <span>
#include <string_view>

namespace shell::learn {

// The picture of a topic id; empty for an id without one.
std::span<const std::uint8_t> topic_picture(std::string_view topic_id);

}  // namespace shell::learn
