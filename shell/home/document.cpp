/*
 * Pulls the preview out of a zip container held in memory. The container must first prove its kind
 * through its leading entry; only then is the preview looked up, checked against the limits and
 * unpacked. Each failure ends in the same empty result, so callers cannot tell the reasons apart.
 */
#include "shell/home/document.h"

#include <algorithm>
#include <string_view>

#include "json/writer.h"
#include "shell/zip.h"

namespace shell::home {
namespace {

constexpr std::string_view kMimePrefix = "application/x-suite-";
constexpr std::string_view kMimeSuffix = "+zip";

bool qualifies(const zip::ZipArchive& archive) {
  const auto& entries = archive.entries();
  if (entries.empty()) return false;
  const zip::ZipEntry& first = entries.front();
  if (first.name != "mimetype" || first.method != zip::kStored || first.uncompressed_size > kMaxMimetypeBytes)
    return false;
  const auto content = archive.read(first, kMaxMimetypeBytes);
  if (!content) return false;
  const std::string_view text(reinterpret_cast<const char*>(content->data()), content->size());
  // The prefix has 20 bytes and the suffix 4, so a text of exactly 24 with nothing between them
  // still passes.
  return json::is_valid_utf8(text) && text.size() >= kMimePrefix.size() + kMimeSuffix.size() &&
         text.starts_with(kMimePrefix) && text.ends_with(kMimeSuffix);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> document_thumbnail(std::span<const std::uint8_t> bytes) {
  auto archive = zip::ZipArchive::open(bytes, kMaxContainerEntries);
  if (!archive || !qualifies(*archive)) return std::nullopt;
  const zip::ZipEntry* thumbnail = archive->find("thumbnail.png");
  if (!thumbnail || thumbnail->uncompressed_size > kMaxThumbnailBytes) return std::nullopt;
  // 2 MiB packed into 2,000 bytes gives 1048 and is refused; 2,100 bytes give 998 and pass.
  // Raising the packed size to at least 1 avoids a division by zero.
  if (thumbnail->uncompressed_size > kRatioCheckedFrom &&
      thumbnail->uncompressed_size / std::max<std::uint64_t>(thumbnail->compressed_size, 1) > kMaxPackingRatio)
    return std::nullopt;
  auto content = archive->read(*thumbnail, kMaxThumbnailBytes);
  if (!content) return std::nullopt;
  return std::move(*content);
}

}  // namespace shell::home
