#pragma once

#include "MapService.hpp"
#include "backends/host/ReceiverAddress.hpp"
#include "backends/receiver/SignalReader.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dovrel::mapd {

// The receiver relay of the web app (RelayProtocol): the browser can speak neither RTSP nor
// multicast, so the page reads one receiver's signal through the service that serves it, on
// the same origin. Only the receiver the service was started with is reached, and only with
// the two requests of the protocol: a source other than it is refused (403), and so is any other
// parameter, a parameter given twice, a transponder given in part or out of range (400). One
// reading at a time: a request waits for the one in flight at most the reader's time-out, then
// is answered 503, so that requests never pile up behind a receiver that stalls.
class ReceiverRelay {
public:
    using LogLine = std::function<void(const std::string&)>;

    struct Answer {
        int status = 200;
        std::string body;
    };
    using Parameters = std::multimap<std::string, std::string>;

    ReceiverRelay(ReceiverAddress receiver, LogLine log,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

    // The protocol's two routes, for the service's table.
    std::vector<HttpRoute> routes();
    // The answer to a GET of the path with these decoded query parameters.
    Answer answer(const std::string& path, const Parameters& parameters);

private:
    Answer signal(const Parameters& parameters);

    ReceiverAddress receiver_;
    LogLine log_;
    std::chrono::milliseconds timeout_;
    std::timed_mutex mutex_; // the reader is used by one request at a time
    SignalReader reader_;
    std::chrono::steady_clock::time_point lastReading_;
};

} // namespace dovrel::mapd
