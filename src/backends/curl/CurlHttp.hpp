#pragma once

#include "backends/curl/CurlTransfers.hpp"
#include "platform/Http.hpp"
#include "platform/ImageDecoder.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dovrel {

// HTTP GET client on libcurl. The transfers run on the client's own worker thread, which also
// decodes the bodies of Image requests, so no frame waits for the network, for unpacking a body
// or for a decode. The frame loop's side only hands requests over (get) and takes finished ones
// back (pump), under one lock held for a swap of lists: every HttpRequest is touched by the
// frame loop's thread alone, and becomes done inside pump(). The client keeps each request alive
// until it completes, so callers may drop theirs. Destroying the client never waits for the
// network (transfers in flight are dropped, name lookups included), only for a decode in
// progress.
class CurlHttp final : public Http {
public:
    static constexpr std::size_t maxBodyBytes = CurlTransfers::maxBodyBytes;

    // version: the application's version, sent as the user agent "Dovrel/<version>".
    // decoder: decodes Image bodies on the worker thread; it outlives the client.
    // timeout: longest time a whole transfer may take before it ends with an error.
    // stallTime: a transfer that moves fewer than CurlTransfers::slowestBytesPerSecond on average
    // over this long (a silent peer, one that trickles) ends with an error before its timeout.
    CurlHttp(std::string_view version, const ImageDecoder& decoder,
             std::chrono::milliseconds timeout = std::chrono::seconds(30),
             std::chrono::seconds stallTime = std::chrono::seconds(10));
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestPtr get(std::string_view url, HttpBody body) override;
    void pump() override;
    int pending() const override;
    std::string escapeUrl(std::string_view text) const override;
    std::string decodeForm(std::string_view text) const override;

private:
    struct Job {
        std::uint64_t id;
        std::string url;
        HttpBody body;
    };

    // The worker thread's loop: start the handed-over jobs, move transfers on, hand back the
    // finished ones, wait for the network or a wakeup.
    void run();

    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, HttpRequestPtr> waiting_; // frame loop's thread only

    std::mutex mutex_; // guards the three below
    std::vector<Job> jobs_;
    std::vector<CurlTransfers::Finished> finished_;
    bool stopping_ = false;

    CurlTransfers transfers_; // worker thread only, and wakeup()
    std::thread worker_;
};

} // namespace dovrel
