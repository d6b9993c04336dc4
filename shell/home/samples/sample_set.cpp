/*
 * Builds the sample photos and thumbnails into the executable and hands them out as spans over
 * those bytes. Each id yields a pair of labels per picture, from which the two tables derive their
 * spans. Both tables must keep the same order, since callers pair them by index.
 */
#include "shell/home/samples/sample_set.h"

// The pictures are assembled into read-only data straight from their files.
#define LF_EMBED(symbol, file)                                                     \
  __asm__(".section .rodata\n.balign 16\n.global " #symbol "\n.hidden " #symbol "\n" \
          #symbol ":\n.incbin \"" LF_SAMPLES_DIR "/" file "\"\n.global " #symbol   \
          "_end\n.hidden " #symbol "_end\n" #symbol "_end:\n.previous\n");         \
  extern "C" const std::uint8_t symbol[];                                          \
  extern "C" const std::uint8_t symbol##_end[];

// LF_SAMPLE(field) embeds "photos/field.jpg" and "thumbnails/field.jpg", so an id must match both
// file names.
#define LF_SAMPLE(id)                                    \
  LF_EMBED(lf_sample_##id, "photos/" #id ".jpg")         \
  LF_EMBED(lf_sample_thumb_##id, "thumbnails/" #id ".jpg")

LF_SAMPLE(frontenac)
LF_SAMPLE(champlain)
LF_SAMPLE(sailboat)
LF_SAMPLE(lavender)
LF_SAMPLE(stable)
LF_SAMPLE(kayaks)
LF_SAMPLE(field)

namespace shell::home {
namespace {

// The end label directly follows the included bytes, so the difference is the exact file size
// without padding.
std::span<const std::uint8_t> embedded(const std::uint8_t* begin, const std::uint8_t* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

#define LF_PHOTO(id, name) SampleFile{name, embedded(lf_sample_##id, lf_sample_##id##_end)}
#define LF_INFO(id, height) SampleInfo{#id, height, embedded(lf_sample_thumb_##id, lf_sample_thumb_##id##_end)}

}  // namespace

// The file names are exact: "Chateau" without its accent, which the shown
// title has.
std::span<const SampleFile> sample_photos() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  static const std::array<SampleFile, kSampleCount> photos{{
    LF_PHOTO(frontenac, "Chateau at dusk.jpg"),
    LF_PHOTO(champlain, "Old street at night.jpg"),
    LF_PHOTO(sailboat, "Sailboat at sunset.jpg"),
    LF_PHOTO(lavender, "Lavender field.jpg"),
    LF_PHOTO(stable, "Horse by the stable.jpg"),
    LF_PHOTO(kayaks, "Kayaks in the valley.jpg"),
    LF_PHOTO(field, "Field at sunset.jpg"),
  }};
  return photos;
}

const SampleInfo& sample_info(std::size_t index) {
  static const std::array<SampleInfo, kSampleCount> info{{
    LF_INFO(frontenac, 1181),
    LF_INFO(champlain, 1871),
    LF_INFO(sailboat, 1299),
    LF_INFO(lavender, 1155),
    LF_INFO(stable, 1388),
    LF_INFO(kayaks, 1291),
    LF_INFO(field, 1337),
  }};
  // An index of 7 or more throws std::out_of_range.
  return info.at(index);
}

}  // namespace shell::home
