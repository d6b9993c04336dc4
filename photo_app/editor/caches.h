#pragma once
// The window's picture caches of the open library: decoded thumbnails for
// every view that draws photos small, and the few large renders the Library
// views show one photo at a time. Both are keyed by photo id and remember
// the thumbnail key a picture was made for, so an edited photo (a new key)
// is fetched again. Both are emptied whenever a library is opened.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "canvas/types.h"

namespace photo_app::editor {

// A decoded picture (B, G, R, A) and the thumbnail key it was made for.
struct KeyedPicture {
  std::string key;
  canvas::SharedImage image;
};

struct ThumbnailCache {
  std::unordered_map<std::int64_t, KeyedPicture> thumbnails;
  std::unordered_set<std::int64_t> loading;
  // Loads that gave no picture, under the key they were made for: a file
  // that is missing or damaged is not read again, and nothing is redrawn
  // for it, until the photo's key changes or another library opens.
  std::unordered_map<std::int64_t, std::string> failed;

  void clear() {
    thumbnails.clear();
    loading.clear();
    failed.clear();
  }
};

inline constexpr std::size_t kLibraryPreviewLimit = 12;

struct LibraryPreviewCache {
  std::unordered_map<std::int64_t, KeyedPicture> cache;  // at most kLibraryPreviewLimit
  std::deque<std::int64_t> lru;                          // the ids of `cache`, least recently used first
  std::unordered_set<std::int64_t> pending;
  // The key whose render gave no picture: not rendered again for that key.
  std::unordered_map<std::int64_t, std::string> failures;

  void clear() {
    cache.clear();
    lru.clear();
    pending.clear();
    failures.clear();
  }
};

}  // namespace photo_app::editor
