#include "backends/host/ReceiverAddress.hpp"

#include "text/NumberReader.hpp"

#include <algorithm>
#include <cctype>

namespace dovrel {

namespace {

constexpr int defaultRtspPort = 554;
constexpr int defaultHttpPort = 80;
constexpr std::size_t longestHost = 253;

bool nameCharacter(char c) {
    // The cast matters: isalnum() is undefined for the negative values a plain char can have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

bool ipv6Character(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

// A host name or IPv4 address: labels of name characters, none empty, none starting or ending
// with a hyphen. An IPv6 address in brackets: hexadecimal digits, colons and dots.
bool validHost(std::string_view host) {
    if (host.empty() || host.size() > longestHost) {
        return false;
    }
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1, ipv6Character) &&
               host.find(':') != std::string_view::npos;
    }
    if (!std::all_of(host.begin(), host.end(), nameCharacter)) {
        return false;
    }
    std::size_t start = 0;
    // The bound includes host.size() so that a trailing dot is caught: in "a." the second label
    // starts at 2, is empty and is refused. For "a.b" start goes 0, 2, 4 and the loop ends.
    while (start <= host.size()) {
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, end - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<ReceiverAddress> ReceiverAddress::parse(std::string_view text) {
    ReceiverAddress address;
    int defaultPort = 0;
    if (text.starts_with("satip://")) {
        address.kind = Kind::SatIp;
        defaultPort = defaultRtspPort;
        text.remove_prefix(8);
    } else if (text.starts_with("http://")) {
        address.kind = Kind::Json;
        defaultPort = defaultHttpPort;
        text.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    // The port follows the last colon outside an IPv6 address's brackets.
    const std::size_t bracket = text.rfind(']');
    const std::size_t colon = text.rfind(':');
    std::string_view host = text;
    address.port = defaultPort;
    // In "[::1]:80" the last colon (5) lies after the bracket (4) and starts a port; in "[::1]" it
    // lies at 2, inside the address.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = text.substr(0, colon);
        const std::string_view port = text.substr(colon + 1);
        const std::optional<int> number = port.empty() || port.front() == '+' || port.front() == '-'
                                              ? std::nullopt
                                              : readInt(port);
        if (!number || *number < 1 || *number > 65535) {
            return std::nullopt;
        }
        address.port = *number;
    }
    if (!validHost(host)) {
        return std::nullopt;
    }
    address.host.assign(host);
    std::transform(address.host.begin(), address.host.end(), address.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return address;
}

std::string ReceiverAddress::text() const {
    return (kind == Kind::SatIp ? "satip://" : "http://") + host + ":" + std::to_string(port);
}

std::string ReceiverAddress::base() const {
    return (kind == Kind::SatIp ? "rtsp://" : "http://") + host + ":" + std::to_string(port) +
           (kind == Kind::SatIp ? "/" : "");
}

} // namespace dovrel
