#pragma once

#include "platform/Http.hpp"
#include "platform/ImageDecoder.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dovrel {

// The transfers of one HTTP client on libcurl's multi interface. One thread at a time uses it
// (the client's worker; wakeup() excepted): it starts transfers, moves them on and turns the
// finished ones into answers, decoding the bodies of Image requests. TLS peers are verified;
// redirects are followed a bounded number of times; a body (after any content decoding) over
// maxBodyBytes ends its transfer with an error (at its header when the length it announces is
// over), and so does a transfer that stalls (fewer than slowestBytesPerSecond on average over its
// stall time); error texts are one short line.
class CurlTransfers {
public:
    static constexpr std::size_t maxBodyBytes = 8 * 1024 * 1024;
    static constexpr long slowestBytesPerSecond = 100;

    struct Finished {
        std::uint64_t id;
        HttpRequest answer; // everything but done
    };

    // userAgent: sent with every request. decoder: decodes Image bodies; it outlives this.
    // timeout: longest time a whole transfer may take before it ends with an error; stallTime:
    // how long it may move fewer than slowestBytesPerSecond on average.
    CurlTransfers(std::string userAgent, const ImageDecoder& decoder,
                  std::chrono::milliseconds timeout, std::chrono::seconds stallTime);
    // Drops the transfers in flight without waiting for their name lookups.
    ~CurlTransfers();
    CurlTransfers(const CurlTransfers&) = delete;
    CurlTransfers& operator=(const CurlTransfers&) = delete;

    // Starts a GET; a request that libcurl refuses at once is appended to finished.
    void start(std::uint64_t id, const std::string& url, HttpBody body,
               std::vector<Finished>& finished);
    // Moves every transfer on without waiting and appends the ones that ended.
    void perform(std::vector<Finished>& finished);
    // Waits until a transfer has something to do, wakeup() is called, or `longest` passes.
    void wait(std::chrono::milliseconds longest);
    // Ends the current or next wait() at once. Safe from any thread.
    void wakeup();

    // One transfer in flight; defined beside the code whose libcurl callbacks fill it.
    struct Transfer;

private:
    Finished finish(Transfer& transfer, void* easy, int result) const;

    std::string userAgent_;
    const ImageDecoder& decoder_;
    std::chrono::milliseconds timeout_;
    std::chrono::seconds stallTime_;
    void* multi_; // CURLM*, kept opaque so users of this header need no curl headers
    std::map<void*, std::unique_ptr<Transfer>> transfers_; // keyed by the transfer's CURL*
};

} // namespace dovrel
