#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// Where a receiver answers: "satip://HOST[:PORT]" (a SAT>IP server's RTSP, port 554 unless
// given) or "http://HOST[:PORT]" (a receiver's JSON interface, port 80 unless given). HOST is a
// name (letters, digits, hyphens and dots), an IPv4 address or an IPv6 address in brackets.
struct ReceiverAddress {
    enum class Kind { SatIp, Json };

    Kind kind = Kind::SatIp;
    std::string host; // lower case; an IPv6 address keeps its brackets
    int port = 0;

    // The address of text, or none for anything else: another scheme, a path, a query, user
    // information, blanks, an empty host or a port outside 1 to 65535.
    static std::optional<ReceiverAddress> parse(std::string_view text);

    // "satip://host:port" or "http://host:port": equal texts, the same receiver.
    std::string text() const;
    // "rtsp://host:port/" or "http://host:port", for the requests.
    std::string base() const;

    bool operator==(const ReceiverAddress&) const = default;
};

} // namespace dovrel
