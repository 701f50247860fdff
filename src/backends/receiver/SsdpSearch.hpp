#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace dovrel {

// The search of the local network for SAT>IP servers: one SSDP M-SEARCH for the SAT>IP
// server's device type, sent to the multicast group (or, in tests, to a loopback peer), and the
// answers taken for a while. An answer counts when it is an "HTTP/1.1 200 OK" with that search
// target and a LOCATION whose host is the address it came from (another host named there is
// ignored: the source must be the one that answered). Each server is found once, as
// "satip://ADDRESS".
class SsdpSearch {
public:
    SsdpSearch() = delete;

    static constexpr const char* multicastGroup = "239.255.255.250";
    static constexpr int ssdpPort = 1900;
    static constexpr const char* searchTarget = "urn:ses-com:device:SatIPServer:1";

    // IPv4 address and port to send the search to; listens for `listen` after sending.
    static std::vector<std::string> run(const std::string& address, int port,
                                        std::chrono::milliseconds listen, std::string& why);

    // The source that one answer datagram gives, from the sender's dotted address; empty when it
    // does not count.
    static std::string sourceOf(const std::string& answer, const std::string& sender);
};

} // namespace dovrel
