#pragma once

#include "platform/Http.hpp"
#include "platform/ImageDecoder.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace dovrel {

// HTTP GET through the browser's fetch (Emscripten's fetch API). The browser calls back between
// frames; pump() completes what has arrived, so a request becomes done only inside pump(), and
// decodes Image bodies there. Errors are one short line, as the desktop client gives them: the
// status line for an error status (its body kept as text), "the body is larger than 8 MB" for
// a body over maxBodyBytes, the time-out, or the browser's failure. The page's origin rules
// apply: the map service that serves the page answers on the same origin.
//
// Runs with the fixed step (scenarios) cannot wait for the network between frames, as the
// browser answers only between its tasks: with Completion::WhenSettled, get() only queues the
// request, and settle(), which the frame calls before it starts, fetches every queued one at
// once through a synchronous XMLHttpRequest (no time-out then: the browser allows none).
class WebHttp final : public Http {
public:
    enum class Completion { InTheBackground, WhenSettled };

    static constexpr std::size_t maxBodyBytes = 8 * 1024 * 1024;

    // decoder outlives the client; timeout: the longest time one request may take.
    WebHttp(const ImageDecoder& decoder,
            std::chrono::milliseconds timeout = std::chrono::seconds(30),
            Completion completion = Completion::InTheBackground);
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    HttpRequestPtr get(std::string_view url, HttpBody body) override;
    void pump() override;
    int pending() const override;
    // With Completion::WhenSettled, fetches the queued requests now; pump() completes them.
    void settle();
    std::string escapeUrl(std::string_view text) const override;
    std::string decodeForm(std::string_view text) const override;

private:
    struct Waiting {
        HttpRequestPtr request;
        HttpBody body;
    };
    void start(std::uint64_t id, const std::string& url);
    void complete(HttpRequest& request, HttpBody body, struct FetchArrival& arrival) const;

    const ImageDecoder& decoder_;
    std::chrono::milliseconds timeout_;
    Completion completion_;
    std::map<std::uint64_t, Waiting> waiting_;    // by the id of its fetch
    std::map<std::uint64_t, std::string> queued_; // WhenSettled: URLs not fetched yet, by id
};

} // namespace dovrel
