#pragma once
// The window's picture caches of the open library: decoded thumbnails for
// every view that draws photos small (bounded by bytes), and the few large
// renders the Library views show one photo at a time. Both are keyed by photo id and remember
// the thumbnail key a picture was made for, so an edited photo (a new key)
// is fetched again. Both are emptied whenever a library is opened.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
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

// The thumbnail loads waiting for a worker, shared with the workers that
// take them (under its lock). A view drops the loads of photos it scrolled
// away from before a worker reaches them.
struct ThumbnailRequest {
  std::int64_t id = 0;
  std::string key;
  std::string file;
  std::uint32_t edge = 0;  // the longer side wanted, in pixels; 0: as stored
  std::uint64_t library_serial = 0;
};

class ThumbnailQueue {
 public:
  // Queues a load; true when a worker should be started for it.
  bool push(ThumbnailRequest request);
  // The next load for a worker; none (and the worker counted out) when empty.
  std::optional<ThumbnailRequest> pop();
  // Takes out every waiting load whose photo `keep` refuses; their ids.
  std::vector<std::int64_t> drop_unless(const std::function<bool(std::int64_t)>& keep);
  void clear();
  std::size_t waiting() const;

  static constexpr std::size_t kWorkers = 2;

 private:
  mutable std::mutex mutex_;
  std::deque<ThumbnailRequest> waiting_;
  std::size_t workers_ = 0;
};

// A decoded thumbnail, the key it was made for and the longer side it was
// decoded to (0: the stored size), with its place in the use order.
struct CachedThumbnail {
  std::string key;
  canvas::SharedImage image;
  std::uint32_t edge = 0;
  std::size_t bytes = 0;
  std::list<std::int64_t>::iterator use;
};

// At most this many bytes of decoded thumbnails are kept; the least recently
// drawn go first.
inline constexpr std::size_t kThumbnailCacheBytes = std::size_t{192} << 20;

struct ThumbnailCache {
  std::unordered_map<std::int64_t, CachedThumbnail> thumbnails;
  std::list<std::int64_t> use_order;  // least recently used first
  std::size_t bytes = 0;
  std::size_t byte_limit = kThumbnailCacheBytes;
  // Photos whose load is waiting or running.
  std::unordered_set<std::int64_t> loading;
  // Loads that gave no picture, under the key they were made for: a file
  // that is missing or damaged is not read again, and nothing is redrawn
  // for it, until the photo's key changes or another library opens.
  std::unordered_map<std::int64_t, std::string> failed;
  std::shared_ptr<ThumbnailQueue> queue = std::make_shared<ThumbnailQueue>();

  void clear() {
    thumbnails.clear();
    use_order.clear();
    bytes = 0;
    loading.clear();
    failed.clear();
    queue->clear();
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
