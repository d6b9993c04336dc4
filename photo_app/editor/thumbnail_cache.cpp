/*
 * Answers requests for small pictures from memory and has missing ones decoded on background
 * workers. A request that the cache cannot serve is marked as loading and queued; a worker takes
 * it, decodes the file and posts the picture back to the main thread, which stores it, evicts old
 * pictures and raises thumbnail_arrived. Only the queue is shared between threads and guarded by a
 * mutex; the cache's maps, use order and byte count have no lock and belong to the main thread.
 * The loading mark must be removed on every way out of a load, or the photo is never requested
 * again.
 */
#include "photo_app/editor/thumbnail_cache.h"

#include <QPointer>
#include <utility>

#include "photo_app/editor/update.h"
#include "photo_app/library/catalog.h"

namespace photo_app::editor {

// --- The queue of loads ----------------------------------------------------------

bool ThumbnailQueue::push(ThumbnailRequest request) {
  // One lock covers both the new request and the worker count, so a worker about to retire either
  // sees this request or has already given up its place.
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(request));
  if (workers_ >= kWorkers) return false;
  // The worker is counted before it runs, so a second push cannot start one too many. A caller
  // that gets true must start a worker, which gives the place back in pop.
  ++workers_;
  return true;
}

std::optional<ThumbnailRequest> ThumbnailQueue::pop() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) {
    // The worker retires under the same lock that found the queue empty. If the count dropped
    // later, a push in between could see all places taken, start nobody and leave its request
    // waiting.
    if (workers_ > 0) --workers_;
    return std::nullopt;
  }
  // Moved out first, since pop_front destroys the element. Requests leave in the order they came.
  ThumbnailRequest request = std::move(waiting_.front());
  waiting_.pop_front();
  return request;
}

// Requests a worker has already taken are not affected. `keep` runs while the mutex is held, so it
// must not call back into the queue. The ids returned let the caller clear its own marks for them.
std::vector<std::int64_t> ThumbnailQueue::drop_unless(const std::function<bool(std::int64_t)>& keep) {
  std::vector<std::int64_t> dropped;
  std::lock_guard lock(mutex_);
  std::erase_if(waiting_, [&](const ThumbnailRequest& r) {
    if (keep(r.id)) return false;
    dropped.push_back(r.id);
    return true;
  });
  return dropped;
}

// The worker count stays as it is: running workers find the queue empty at their next pop and
// retire there.
void ThumbnailQueue::clear() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
}

std::size_t ThumbnailQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

// --- The cache ---------------------------------------------------------------------

namespace {

bool names_no_file(std::string_view key) { return key.empty() || key == library::kUnreadableThumb; }

// A picture decoded at `have` serves a view drawing at `want` (0: as stored).
bool large_enough(std::uint32_t have, std::uint32_t want) { return have == 0 || (want != 0 && have >= want); }

// The back of the list is the most recently used. splice relinks the node without invalidating its
// iterator, so entry.use stays valid.
void touch(ThumbnailCache& cache, CachedThumbnail& entry) {
  cache.use_order.splice(cache.use_order.end(), cache.use_order, entry.use);
}

// Keeps the byte count, use order and map in step. The map entry goes last because the other two
// steps still read from it.
void forget(ThumbnailCache& cache, std::unordered_map<std::int64_t, CachedThumbnail>::iterator at) {
  cache.bytes -= at->second.bytes;
  cache.use_order.erase(at->second.use);
  cache.thumbnails.erase(at);
}

// The worker: takes loads until none wait; each result goes to the main thread.
void run_loads(std::shared_ptr<ThumbnailQueue> queue, QPointer<Editor> weak) {
  // An empty result means pop has already given this worker's place back, so the loop must end
  // there and not ask again.
  while (std::optional<ThumbnailRequest> request = queue->pop()) {
    canvas::SharedImage image = load_thumbnail_file(request->file, request->edge);
    post_to_editor(weak, [r = std::move(*request), image = std::move(image)](Editor& e) mutable {
      keep_loaded_thumbnail(e, r.library_serial, r.id, std::move(r.key), std::move(image), r.edge);
    });
  }
}

}  // namespace

canvas::SharedImage thumbnail_image(Editor& editor, std::int64_t id, std::string_view key, std::uint32_t edge) {
  ThumbnailCache& cache = editor.thumbnails;
  const auto cached = cache.thumbnails.find(id);
  canvas::SharedImage stale;
  if (cached != cache.thumbnails.end()) {
    // Counts as use even when the picture turns out to be outdated, since the view goes on drawing
    // it meanwhile.
    touch(cache, cached->second);
    // A key that names no file accepts whatever picture is cached. Otherwise key and size must
    // both fit: a picture decoded for 256 serves 200, but 400 or 0 starts a new load.
    if (names_no_file(key) || (cached->second.key == key && large_enough(cached->second.edge, edge)))
      return cached->second.image;
    stale = cached->second.image;
  } else if (names_no_file(key)) {
    return {};
  }
  // One load per photo at a time, even if the key or size has changed since; a later request after
  // the arrival picks up the difference.
  if (cache.loading.contains(id) || !editor.library) return stale;
  // Only the same key is held back after a failure; a new key gets a fresh try.
  if (const auto failed = cache.failed.find(id); failed != cache.failed.end() && failed->second == key) return stale;
  // Keys of any other shape (a package from elsewhere) name no file of ours.
  std::optional<std::filesystem::path> file = library::preview_path(editor.library->catalog.package, id, key);
  if (!file) return stale;

  // Marked before queueing, so the next redraw does not queue the same photo again.
  cache.loading.insert(id);
  if (cache.queue->push(ThumbnailRequest{id, std::string(key), file->string(), edge, editor.library_serial()}))
    editor.host().run_in_background(
        [queue = cache.queue, weak = QPointer<Editor>(&editor)] { run_loads(queue, weak); });
  return stale;
}

void keep_loaded_thumbnail(Editor& editor, std::uint64_t library_serial, std::int64_t id, std::string key,
                           canvas::SharedImage image, std::uint32_t edge) {
  // The caches were emptied when the other library opened; the id names
  // another photo there.
  if (library_serial != editor.library_serial()) return;
  ThumbnailCache& cache = editor.thumbnails;
  // Cleared before the result is looked at, so a failed load also frees the photo for a later
  // request.
  cache.loading.erase(id);
  if (!image) {
    cache.failed.insert_or_assign(id, std::move(key));
    return;
  }
  cache.failed.erase(id);
  // The old entry must go first: emplace does not replace an existing id, and its bytes and list
  // node would be left counted.
  if (auto old = cache.thumbnails.find(id); old != cache.thumbnails.end()) forget(cache, old);
  // Measured before the image is moved into the entry; forget subtracts this same stored number.
  const std::size_t bytes = image->pixels.size() + sizeof(CachedThumbnail);
  // Must precede the emplace, which stores the iterator to this new last node.
  cache.use_order.push_back(id);
  cache.thumbnails.emplace(id, CachedThumbnail{std::move(key), std::move(image), edge, bytes, std::prev(cache.use_order.end())});
  // With a limit of 100, two pictures of 45 and a new one of 30 make 120; dropping the least
  // recently used leaves 75.
  cache.bytes += bytes;
  // The newest picture stays even when it alone is over the limit.
  while (cache.bytes > cache.byte_limit && cache.use_order.size() > 1)
    forget(cache, cache.thumbnails.find(cache.use_order.front()));
  // Raised last, so a view that asks again at once finds the picture stored and the eviction done.
  emit editor.thumbnail_arrived(id);
}

void drop_thumbnail_requests(Editor& editor, const std::unordered_set<std::int64_t>& wanted) {
  ThumbnailCache& cache = editor.thumbnails;
  // Without clearing the marks, thumbnail_image would take these photos as still loading and never
  // queue them again. Loads already with a worker keep theirs until the result arrives.
  for (std::int64_t id : cache.queue->drop_unless([&](std::int64_t id) { return wanted.contains(id); }))
    cache.loading.erase(id);
}

}  // namespace photo_app::editor
