#pragma once

#include "platform/Receiver.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// The map service's receiver relay, for the browser, which can speak neither RTSP nor
// multicast: on the page's own origin,
//   GET /receiver/signal?source=SOURCE[&freq=MHZ&pol=P&sr=KSYMBOLS&msys=dvbs|dvbs2]
// reads the one receiver the service was started with (SOURCE must name it) and answers 200
// with "LEVEL LOCK QUALITY" ("200 1 12"), or 502 with why when the receiver gave no reading;
//   GET /receiver/sources
// answers the configured receiver's source, the only one the page can reach.
class RelayProtocol {
public:
    RelayProtocol() = delete;

    static constexpr std::string_view signalPath = "/receiver/signal";
    static constexpr std::string_view sourcesPath = "/receiver/sources";

    static std::string formatReading(const SignalReading& reading);
    // Strict: three whole numbers separated by one space, each in its range.
    static std::optional<SignalReading> parseReading(std::string_view text);
};

} // namespace dovrel
