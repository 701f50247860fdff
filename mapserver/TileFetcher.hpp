#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace dovrel::mapd {

// How tiles are downloaded.
struct FetchPolicy {
    std::string userAgent;
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds transferTimeout{8000};
    int retries = 2;                        // after a failed attempt, not after a time-out
    std::chrono::milliseconds backOff{400}; // before the first retry, doubled for each next one
    std::size_t maxBytes = 2 * 1024 * 1024;
};

// One answer of a tile server.
struct FetchResult {
    enum class Outcome {
        Fetched,     // body is the tile
        NotModified, // the validator sent is still good
        Absent,      // the server has no such tile (4xx)
        Failed,      // unreachable, stalled, 5xx, too large: the source is unusable for now
    };
    Outcome outcome = Outcome::Failed;
    std::string body;
    std::string etag;
    std::int64_t freshUntil = 0; // seconds since 1970, from Cache-Control or Expires
    bool storable = true;        // false for Cache-Control: no-store
    std::string error;
};

class TileFetcher {
public:
    // A GET of `url`, conditional on `etag` when it is not empty, retried with back-off after
    // failures that may pass (a refused connection, a 5xx or 429 answer). Time-outs are not
    // retried: a stalled server would hold the map for each attempt.
    static FetchResult fetch(const std::string& url, const std::string& etag,
                             const FetchPolicy& policy);
};

} // namespace dovrel::mapd
