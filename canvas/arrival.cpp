// Tile arrival: finished tiles enter the cache, which stays under its byte
// budget by dropping the least recently used tiles.

#include "canvas/tile_canvas.h"

namespace canvas {

void TileCanvas::accept_tile(FinishedTile message) {
  uint64_t generation = message.generation;
  // The request id must match as well as the key: a late answer to a replaced request must not
  // remove the newer request's entry.
  if (const auto it = pending_.find(message.key); it != pending_.end() && it->second.request_id == message.request_id) {
    generation = it->second.generation;
    pending_.erase(it);
  }
  // A result without an image has already cleared its pending entry but leaves any cached tile in
  // place.
  if (!message.image) return;
  const auto existing = cache_.find(message.key);
  // An older generation never replaces a newer one; an equal generation does.
  if (existing != cache_.end() && existing->second.generation > generation) return;

  use_clock_ += 1;
  std::vector<TileImage> held;
  if (existing != cache_.end()) {
    cache_bytes_ -= existing->second.bytes;
    held.push_back(std::move(existing->second.image));
    cache_.erase(existing);
  }
  // The tile's own old copy no longer counts here. With a budget of 100 and a new tile of 30,
  // tiles are dropped until at most 70 remain. A tile larger than the whole budget empties the
  // cache and is still stored.
  while (cache_bytes_ + message.bytes > cache_budget_ && !cache_.empty()) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
      if (it->second.last_used < oldest->second.last_used) oldest = it;
    cache_bytes_ -= oldest->second.bytes;
    held.push_back(std::move(oldest->second.image));
    cache_changes_.push_back(oldest->first);
    cache_.erase(oldest);
  }
  cache_bytes_ += message.bytes;
  cache_changes_.push_back(message.key);
  cache_.emplace(message.key, CachedTile{std::move(message.image), generation, message.bytes, use_clock_});
  // Removed images stay alive here until prepare_frame has built its next draw list.
  for (TileImage& image : held) released_images_.push_back(std::move(image));
}

}  // namespace canvas
