#pragma once
// The sample topics of the start screen's Samples page, one per sample photo,
// with their texts in the current language.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/home/samples/sample_set.h"

namespace shell::home {

struct SamplePhoto {
  std::string id;
  std::string title;
  std::string description;
  std::string detail;  // "Photo, 2048 × 1181 px"; may be empty for other hosts
  SampleFile sample;
  // Written together with the sample; this application's samples carry the
  // whole set, so a trip arrives together.
  std::span<const SampleFile> companions;
  std::optional<std::span<const std::uint8_t>> thumbnail;  // a JPEG or PNG preview
  // A sample file that carries its own preview inside (a document container).
  std::optional<std::span<const std::uint8_t>> document;
  bool inset = false;  // the preview is shown whole rather than filling its box
};

// The seven topics in table order, built afresh in the current language.
std::vector<SamplePhoto> sample_topics();

// "Summer in Quebec": the album the imported samples go into.
std::string_view sample_album_name();
std::string_view sample_album_name(int language);

// "The sample could not be copied: {error}" with the error filled in.
std::string sample_copy_failed_text(std::string_view error);

}  // namespace shell::home
