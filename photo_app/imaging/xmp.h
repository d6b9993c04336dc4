#pragma once
// XMP packets: the photo's editable record (rating, flags, label, texts,
// keywords and edit) as other programs read it, written byte for byte the
// same way every time, and read back from this program's packets and other
// programs' documents alike.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "photo_app/imaging/image.h"
#include "photo_app/library/photo_types.h"
#include "photo_app/settings/settings.h"

namespace photo_app::imaging {

inline constexpr std::string_view kPhotoNamespace = "urn:x-suite:photo:1.0/";
inline constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view kXmpNamespace = "http://ns.adobe.com/xap/1.0/";
inline constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view kCrsNamespace = "http://ns.adobe.com/camera-raw-settings/1.0/";

// Sidecars and packets larger than this are not read.
inline constexpr size_t kMaxXmpBytes = 4 * 1024 * 1024;
inline constexpr size_t kMaxXmpNodes = 200000;

struct SidecarInfo {
  std::string title;        // dc:title; empty: none
  std::string description;  // dc:description, the caption; empty: none
  std::vector<std::string> keywords;
  std::optional<settings::Settings> settings;  // absent: the packet says nothing of the edit
  std::optional<uint8_t> rating;               // 0..5
  bool rejected = false;                       // the packet's rating was negative
  std::optional<library::Flag> flag;
  uint8_t label = 0;  // 0..5; a read packet that names no known label gives 255
};

// The whole packet text (13 lines). Settings are brought into range first;
// texts lose what XML cannot carry.
std::string build_xmp(const SidecarInfo& info);

// The text escaped for the packet: line feed, quotes, ampersand and angle
// brackets as references; other control characters (below U+0020 and
// U+007F..U+009F) and the two that are no XML characters (U+FFFE, U+FFFF)
// dropped; invalid UTF-8 replaced by U+FFFD.
std::string xml_escape(std::string_view text);

struct XmpError {
  enum class Kind : uint8_t { TooLarge, Malformed };
  Kind kind = Kind::Malformed;
  std::string message;  // the XML reader's text, for Malformed
};

// Any XMP document: this program's packets or another program's. At most
// 4 MiB and 200,000 nodes; document type declarations are refused, so no
// entity is ever expanded.
base::Result<SidecarInfo, XmpError> read_xmp(const uint8_t* data, size_t size);
inline base::Result<SidecarInfo, XmpError> read_xmp(std::string_view text) {
  return read_xmp(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The contents of a regular file (links followed) of at most 4 MiB, or none.
std::optional<Bytes> read_small_file(const std::filesystem::path& path);

// The sidecar of a photo: "IMG_1.JPG.xmp" first, then "IMG_1.xmp"; the first
// that reads wins. None when neither does.
std::optional<SidecarInfo> read_sidecar_for(const std::filesystem::path& photo);

// A copy of the JPEG data with the packet in a new APP1 segment after the
// leading APPn segments, or none when the data is no JPEG or the packet does
// not fit one segment (65,504 bytes).
std::optional<Bytes> embed_xmp_in_jpeg(const Bytes& jpeg, std::string_view packet);

}  // namespace photo_app::imaging
