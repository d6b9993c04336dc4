#pragma once
// The display names of the built-in looks in the seven interface languages
// (English, German, French, Spanish, Hungarian, Slovak, Romanian: the order
// of the shell's language index).

#include <optional>
#include <string_view>

namespace photo_app::settings {

// The name of the built-in look with this id in that language (English for
// an index outside 0..6); none for any other id.
std::optional<std::string_view> look_display_name(std::string_view look_id, int language);

}  // namespace photo_app::settings
