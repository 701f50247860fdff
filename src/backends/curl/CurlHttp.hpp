#pragma once

#include "platform/Http.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace dovrel {

// HTTP GET client on libcurl's multi interface, driven by the frame loop on one thread: get()
// only queues a transfer, pump() moves every transfer on without waiting and completes the
// finished ones. TLS peers are verified; redirects are followed a bounded number of times.
// The client keeps each request alive until it completes, so callers may drop theirs.
class CurlHttp final : public Http {
public:
    // version: the application's version, sent as the user agent "Dovrel/<version>".
    // timeout: longest time a whole transfer may take before it ends with an error.
    explicit CurlHttp(std::string_view version,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestPtr get(std::string_view url) override;
    void pump() override;
    int pending() const override;

private:
    struct Transfer;

    std::string userAgent_;
    std::chrono::milliseconds timeout_;
    void* multi_; // CURLM*, kept opaque so users of this header need no curl headers
    std::map<void*, std::unique_ptr<Transfer>> transfers_; // keyed by the transfer's CURL*
};

} // namespace dovrel
