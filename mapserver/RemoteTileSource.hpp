#pragma once

#include "TileCache.hpp"
#include "TileFetcher.hpp"
#include "TileSource.hpp"
#include "TileUrlTemplate.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>

namespace dovrel::mapd {

struct RemoteTileOptions {
    std::string attribution;
    int maxZoom = 19;
    FetchPolicy fetch;
    // After a failure the source is left alone this long, doubled for each failure in a row up
    // to `maxPause`; meanwhile maps take cached tiles and the land map.
    std::chrono::milliseconds pause{2000};
    std::chrono::milliseconds maxPause{120000};
    // No download is begun for a map after this long: its missing tiles come from the land map.
    std::chrono::milliseconds mapBudget{10000};
};

// Tiles from a tile server, through the cache: fresh cached tiles are used as they are, stale
// ones revalidated with their ETag, and at most 2 downloads run at once for the source, however
// many maps are being made. With the source unreachable, stale tiles are still used.
class RemoteTileSource : public TileSource {
public:
    using LogLine = std::function<void(const std::string&)>;

    // `cache` may be null (nothing kept); it must outlive the source.
    RemoteTileSource(TileUrlTemplate url, RemoteTileOptions options, TileCache* cache, LogLine log);

    std::vector<std::optional<std::string>> tiles(const std::vector<TileKey>& keys,
                                                  bool highDensity) override;
    bool hasHighDensity() const override { return url_.hasHighDensity(); }
    int minZoom() const override { return 0; }
    int maxZoom() const override { return options_.maxZoom; }
    const std::string& attribution() const override { return options_.attribution; }
    std::chrono::milliseconds pausedFor() const override;

private:
    struct Slot;
    void fetchInto(Slot& slot, const std::string& address);
    bool paused() const;
    void failed(const std::string& error);
    void succeeded();

    TileUrlTemplate url_;
    RemoteTileOptions options_;
    TileCache* cache_;
    LogLine log_;
    std::string host_; // logged instead of addresses, which may carry a key
    std::counting_semaphore<2> downloads_{2};
    std::atomic<std::int64_t> pausedUntil_{0}; // steady clock, nanoseconds
    std::atomic<int> failuresInRow_{0};
};

} // namespace dovrel::mapd
