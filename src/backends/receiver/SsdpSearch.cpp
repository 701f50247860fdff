/*
 * Finds servers by sending one UDP datagram and collecting the answers until a deadline. run owns
 * the socket and the clock; it hands each datagram, with the dotted address it came from, to
 * sourceOf, which decides from the text alone whether the answer counts. Answers that do not count
 * are dropped, and a source already listed is not added again. A search that could not be sent
 * fills why, while a quiet network gives an empty list and leaves why untouched.
 */
#include "backends/receiver/SsdpSearch.hpp"

#include "backends/host/ReceiverAddress.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dovrel {

namespace {

constexpr int multicastHops = 2; // the home network, not beyond its first router
// recvfrom cuts a longer datagram to this size and drops the rest, so a header past it counts as
// absent.
constexpr std::size_t longestAnswer = 2048;

// Closes the descriptor on every way out of run. Copying is ruled out because two owners would
// close the same descriptor twice; fd is negative when the socket could not be made, which run
// checks before use.
struct Socket {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The value of a header of the answer (case-insensitive name), trimmed; empty when absent.
std::string header(const std::string& answer, std::string_view name) {
    std::istringstream lines(answer);
    std::string line;
    while (std::getline(lines, line)) {
        // The size test comes first so that the index is within the line. The colon must follow
        // the name directly: ST matches "ST: x" but not "SERVER: x", whose third character is R.
        if (line.size() > name.size() && line[name.size()] == ':' &&
            strncasecmp(line.data(), name.data(), name.size()) == 0) {
            std::string value = line.substr(name.size() + 1);
            const std::size_t first = value.find_first_not_of(" \t");
            const std::size_t last = value.find_last_not_of(" \t\r");
            return first == std::string::npos ? "" : value.substr(first, last - first + 1);
        }
    }
    return {};
}

} // namespace

std::string SsdpSearch::sourceOf(const std::string& answer, const std::string& sender) {
    if (!answer.starts_with("HTTP/1.1 200 OK\r\n") || header(answer, "ST") != searchTarget) {
        return {};
    }
    // LOCATION: http://HOST[:PORT]/PATH of the device description.
    const std::string location = header(answer, "LOCATION");
    if (!location.starts_with("http://")) {
        return {};
    }
    // The search starts after the 7 characters of the scheme, whose own slashes would match. With
    // HOST:80/d.xml behind the scheme the slash is at 14, and the text before it is parsed.
    const std::size_t slash = location.find('/', 7);
    const auto described = ReceiverAddress::parse(
        location.substr(0, slash == std::string::npos ? std::string::npos : slash));
    if (!described || described->host != sender) {
        return {};
    }
    return "satip://" + sender;
}

std::vector<std::string> SsdpSearch::run(const std::string& address, int port,
                                         std::chrono::milliseconds listen, std::string& why) {
    std::vector<std::string> found;
    Socket socket;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    if (socket.fd < 0 || ::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
        why = "the search cannot be sent to " + address;
        return found;
    }
    const int hops = multicastHops;
    ::setsockopt(socket.fd, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops);
    const std::string search = std::string("M-SEARCH * HTTP/1.1\r\nHOST: ") + multicastGroup + ":" +
                               std::to_string(ssdpPort) +
                               "\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\nST: " + searchTarget +
                               "\r\n\r\n";
    if (::sendto(socket.fd, search.data(), search.size(), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        why = std::string("the search was not sent: ") + std::strerror(errno);
        return found;
    }
    const auto until = std::chrono::steady_clock::now() + listen;
    std::array<char, longestAnswer> buffer{};
    for (auto now = std::chrono::steady_clock::now(); now < until;
         now = std::chrono::steady_clock::now()) {
        pollfd wait{socket.fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        // The cast rounds down, so with 0.4 ms left it gives 0 and poll would return at once, over
        // and over; the 1 added makes it wait.
        if (::poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0) {
            continue;
        }
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t bytes = ::recvfrom(socket.fd, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (bytes <= 0) {
            continue;
        }
        std::array<char, INET_ADDRSTRLEN> sender{};
        ::inet_ntop(AF_INET, &from.sin_addr, sender.data(), sender.size());
        const std::string source =
            sourceOf(std::string(buffer.data(), static_cast<std::size_t>(bytes)), sender.data());
        if (!source.empty() && std::find(found.begin(), found.end(), source) == found.end()) {
            found.push_back(source);
        }
    }
    return found;
}

} // namespace dovrel
