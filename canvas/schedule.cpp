// Tile scheduling: which tiles the canvas wants this frame, which jobs to
// cancel, and the jobs that render the missing tiles.

#include "canvas/numeric.h"
#include "canvas/tile_canvas.h"

namespace canvas {
namespace {

// One request, owned by whoever runs it; it never reads the canvas.
struct TileJob {
  std::shared_ptr<std::atomic<bool>> cancel;
  std::shared_ptr<const TileSource> source;
  shell::Sender<FinishedTile> finished;
  TileRequest request;
  uint64_t request_id = 0;
};

void run_tile_job(const TileJob& job) {
  FinishedTile report{nullptr, 0, job.request_id, job.request.key, job.request.generation};
  if (!job.cancel->load(std::memory_order_relaxed)) {
    const IsCancelled is_cancelled = [flag = job.cancel.get()] { return flag->load(std::memory_order_relaxed); };
    std::optional<RgbaImage> tile = job.source->render_tile(job.request, is_cancelled);
    const uint32_t n = job.request.tile_size;
    if (tile && tile->width == n && tile->height == n) {
      report.bytes = tile->pixels.size();
      report.image = std::make_shared<const RgbaImage>(std::move(*tile));
    }
  }
  job.finished.send(std::move(report));
}

void add_rows(std::vector<TileKey>& list, const TileRange& range, uint64_t bits, int32_t level,
              const std::optional<TileRange>& skip = std::nullopt) {
  for (int32_t r = range.y0; r <= range.y1; ++r) {
    for (int32_t c = range.x0; c <= range.x1; ++c) {
      if (skip && c >= skip->x0 && c <= skip->x1 && r >= skip->y0 && r <= skip->y1) continue;
      list.push_back({bits, level, c, r});
    }
  }
}

bool holds(const TileRange& range, const TileKey& key) {
  return key.column >= range.x0 && key.column <= range.x1 && key.row >= range.y0 && key.row <= range.y1;
}

}  // namespace

void TileCanvas::schedule_tiles(int32_t level, const std::optional<TileRange>& range,
                                const std::vector<TileKey>& visible) {
  const uint64_t bits = current_rotation_bits();
  std::vector<TileKey> wanted = visible;
  // The wanted tiles of the level lie in `around`: the visible range, or the
  // ring one tile wider when it is listed (it holds the visible range, both
  // lying inside the content's tiles); those of the coarser level in `coarser`.
  std::optional<TileRange> around = range;
  if (range) {
    TileRange ring{saturating_add(range->x0, -1), saturating_add(range->x1, 1), saturating_add(range->y0, -1),
                   saturating_add(range->y1, 1)};
    if (const auto content = content_tile_range(level)) {
      ring.x0 = std::max(ring.x0, content->x0), ring.y0 = std::max(ring.y0, content->y0);
      ring.x1 = std::min(ring.x1, content->x1), ring.y1 = std::min(ring.y1, content->y1);
    }
    if (ring.count() <= kMaxTilesPerLevel) {
      add_rows(wanted, ring, bits, level, range);
      around = ring;
    }
  }
  std::optional<TileRange> coarser;
  if (level >= kMinLevel + 1) {
    coarser = visible_tile_range(level - 1);
    if (coarser) add_rows(wanted, *coarser, bits, level - 1);
  }
  auto is_wanted = [&](const TileKey& key) {
    if (key.rotation_bits != bits) return false;
    if (key.level == level) return around && holds(*around, key);
    return key.level == level - 1 && coarser && holds(*coarser, key);
  };

  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.generation == generation_ && is_wanted(it->first)) {
      ++it;
      continue;
    }
    it->second.cancel->store(true, std::memory_order_relaxed);
    it = pending_.erase(it);
  }

  std::vector<CanvasPool::Job> jobs;
  for (const TileKey& key : wanted) {
    if (const auto cached = cache_.find(key); cached != cache_.end() && cached->second.generation == generation_) {
      cached->second.last_used = ++use_clock_;
      continue;
    }
    if (pending_.count(key)) continue;
    if (pending_.size() >= max_in_flight_) break;
    request_tile(key, jobs);
  }
  // Spawned together: the workers are woken once for the frame's requests.
  if (pool_) pool_->spawn_all(std::move(jobs));
}

void TileCanvas::request_tile(const TileKey& key, std::vector<CanvasPool::Job>& jobs) {
  const uint64_t request_id = ++request_counter_;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  pending_.emplace(key, PendingTile{cancel, request_id, generation_});
  TileJob job{std::move(cancel), source_, finished_tx_,
              TileRequest{tile_transform(key, tile_size_), key, generation_, tile_size_}, request_id};
  if (pool_) jobs.push_back([job = std::move(job)] { run_tile_job(job); });
  else run_tile_job(job);
}

}  // namespace canvas
