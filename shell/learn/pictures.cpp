/*
 * Builds the topic JPEGs into the program and finds them by topic id. A macro has the assembler
 * place each file's bytes between a begin and an end symbol and declares both to C++; a table then
 * ties topic ids to these symbol pairs, and the lookup returns a view of the bytes. Nothing is
 * loaded or copied at run time, so the views stay valid as long as the program runs.
 * LF_LEARN_PICTURE_DIR must be defined as a string literal, since the macro joins it with the file
 * name.
 */
#include "shell/learn/pictures.h"

// Each picture's bytes sit in the read-only data between two symbols.
#define LF_LEARN_PICTURE(name)                                         \
  __asm__(".section .rodata\n"                                         \
          ".balign 16\n"                                               \
          ".globl lf_learn_picture_" #name "\n"                        \
          ".hidden lf_learn_picture_" #name "\n"                       \
          "lf_learn_picture_" #name ":\n"                              \
          ".incbin \"" LF_LEARN_PICTURE_DIR "/" #name ".jpg\"\n"       \
          ".globl lf_learn_picture_" #name "_end\n"                    \
          ".hidden lf_learn_picture_" #name "_end\n"                   \
          "lf_learn_picture_" #name "_end:\n"                          \
          ".previous\n");                                              \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t lf_learn_picture_##name[] __asm__("lf_learn_picture_" #name); \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t lf_learn_picture_##name##_end[] __asm__("lf_learn_picture_" #name "_end");

// Each name is used both for the symbols and for the file, so import needs import.jpg in the
// picture directory, and a missing file stops the build. The end label follows the bytes without
// padding, which makes the distance between the two symbols the exact file size. A new picture
// needs a line here and an entry in the table below.
LF_LEARN_PICTURE(import)
LF_LEARN_PICTURE(tour)
LF_LEARN_PICTURE(edit)
LF_LEARN_PICTURE(rate)
LF_LEARN_PICTURE(compare)
LF_LEARN_PICTURE(albums)
LF_LEARN_PICTURE(dark)
LF_LEARN_PICTURE(looks)
LF_LEARN_PICTURE(black_white)
LF_LEARN_PICTURE(crop)
LF_LEARN_PICTURE(masks)
LF_LEARN_PICTURE(spots)

namespace shell::learn {
namespace {

// One table row. The bytes run from begin up to, but not including, end.
struct Picture {
  std::string_view topic;
  const std::uint8_t* begin;
  const std::uint8_t* end;
};

// The id and the symbol name are separate arguments because an id such as "black-white" has a
// hyphen and cannot be part of a symbol name, and because two topics can then use the same
// picture.
#define LF_ENTRY(topic, name) Picture{topic, lf_learn_picture_##name, lf_learn_picture_##name##_end}
// The ids are distinct, so the order of the rows has no effect on the lookup.
const Picture kPictures[] = {
    LF_ENTRY("import", import),   LF_ENTRY("tour", tour),   LF_ENTRY("edit", edit),
    LF_ENTRY("export", crop),     LF_ENTRY("rate", rate),   LF_ENTRY("compare", compare),
    LF_ENTRY("albums", albums),   LF_ENTRY("dark", dark),   LF_ENTRY("looks", looks),
    LF_ENTRY("black-white", black_white), LF_ENTRY("crop", crop), LF_ENTRY("masks", masks),
    LF_ENTRY("spots", spots),
};
#undef LF_ENTRY

}  // namespace

// The id has to match exactly, including case. The caller gets a view into read-only data and has
// nothing to free.
std::span<const std::uint8_t> topic_picture(std::string_view topic_id) {
  for (const Picture& picture : kPictures)
    if (picture.topic == topic_id) return {picture.begin, picture.end};
  // A default span has no data and size 0, so callers can test it with empty().
  return {};
}

}  // namespace shell::learn
