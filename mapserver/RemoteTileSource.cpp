/*
 * Serves map tiles from a remote server through an optional cache. A call of tiles() first takes
 * what fresh cached copies can answer, then lets the calling thread and one helper work through
 * the rest, and lastly falls back on stale copies. Calls on one source share the download permits
 * and the pause, which is kept in an atomic: a failed fetch sets it, and workers stop taking tiles
 * while it lasts.
 */
#include "RemoteTileSource.hpp"

#include <algorithm>
#include <ctime>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace dovrel::mapd {

namespace {

std::int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes what lies between "://" and the next "/", "?" or "#", so a port stays: "host:8080/a" gives
// "host:8080".
std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://");
    const std::size_t from = start == std::string::npos ? 0 : start + 3;
    const std::size_t end = url.find_first_of("/?#", from);
    return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

} // namespace

RemoteTileSource::RemoteTileSource(TileUrlTemplate url, RemoteTileOptions options, TileCache* cache,
                                   LogLine log)
    : url_(std::move(url)), options_(std::move(options)), cache_(cache), log_(std::move(log)),
      host_(hostOf(url_.text())) {
    // libcurl's global set-up runs once per process, before a source can start a transfer.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One tile of a map: what the cache has, and what the map gets.
struct RemoteTileSource::Slot {
    std::optional<CachedTile> cached;
    std::optional<std::string> tile;
};

bool RemoteTileSource::paused() const {
    return steadyNow() < pausedUntil_.load();
}

std::chrono::milliseconds RemoteTileSource::pausedFor() const {
    const std::int64_t left = pausedUntil_.load() - steadyNow();
    // Rounded up, so that 1 ns left reads as 1 ms and zero means the pause is over.
    return std::chrono::ceil<std::chrono::milliseconds>(
        std::chrono::nanoseconds(std::max<std::int64_t>(0, left)));
}

void RemoteTileSource::failed(const std::string& error) {
    // The cap of 16 keeps the shift within an int. With a pause of 2 s and a maximum of 120 s,
    // failures in a row give 2, 4, 8, 16, 32, 64 and then 120 s.
    const int inRow = std::min(++failuresInRow_, 16);
    const std::chrono::milliseconds pause =
        std::min<std::chrono::milliseconds>(options_.pause * (1 << (inRow - 1)), options_.maxPause);
    pausedUntil_ = steadyNow() + std::chrono::nanoseconds(pause).count();
    log_("tiles: " + host_ + " failed (" + error + "); cached tiles and the land map for " +
         std::to_string(pause.count() / 1000) + " s");
}

void RemoteTileSource::succeeded() {
    failuresInRow_ = 0;
}

void RemoteTileSource::fetchInto(Slot& slot, const std::string& address) {
    FetchResult result =
        TileFetcher::fetch(address, slot.cached ? slot.cached->etag : "", options_.fetch);
    switch (result.outcome) {
    case FetchResult::Outcome::Fetched:
        succeeded();
        if (cache_ && result.storable) {
            // Copies the body, so it must come before the move below.
            cache_->store(address, {result.body, result.etag, result.freshUntil});
        }
        slot.tile = std::move(result.body);
        break;
    case FetchResult::Outcome::NotModified:
        succeeded();
        if (slot.cached) {
            cache_->renew(address, result.freshUntil, result.etag);
            slot.tile = std::move(slot.cached->data);
        }
        break;
    case FetchResult::Outcome::Absent:
        // The server did answer, so the run of failures ends; the tile stays empty and tiles() may
        // still use a stale copy.
        succeeded();
        break;
    case FetchResult::Outcome::Failed:
        failed(result.error);
        break;
    }
}

std::vector<std::optional<std::string>> RemoteTileSource::tiles(const std::vector<TileKey>& keys,
                                                                bool highDensity) {
    std::vector<Slot> slots(keys.size());
    std::vector<std::size_t> pending;
    const std::int64_t now = std::time(nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (cache_) {
            slots[i].cached = cache_->find(url_.url(keys[i], highDensity));
        }
        if (slots[i].cached && slots[i].cached->freshUntil > now) {
            slots[i].tile = std::move(slots[i].cached->data);
        } else {
            pending.push_back(i);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.mapBudget;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each index of pending is handed out once, so the two threads write to different slots
        // and need no lock.
        for (std::size_t n = next++; n < pending.size() && !paused(); n = next++) {
            if (!downloads_.try_acquire_until(deadline)) {
                return;
            }
            // Waiting for the permit may have taken long enough for another download to fail and
            // set the pause.
            if (!paused()) {
                fetchInto(slots[pending[n]], url_.url(keys[pending[n]], highDensity));
            }
            downloads_.release();
        }
    };
    if (!pending.empty() && !paused()) {
        std::thread helper(work);
        work();
        helper.join();
    }
    std::vector<std::optional<std::string>> out;
    out.reserve(slots.size());
    for (Slot& slot : slots) {
        if (!slot.tile && slot.cached) {
            slot.tile = std::move(slot.cached->data); // stale, but better than none
        }
        out.push_back(std::move(slot.tile));
    }
    return out;
}

} // namespace dovrel::mapd
