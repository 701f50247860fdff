/*
 * Checks which SSDP answers count as a SAT>IP server, first on literal datagrams and then in a
 * real search over UDP on the loopback address. For the search, a responder thread answers with
 * good, foreign and garbled datagrams while the test pumps the receiver until the search is done.
 * The receiver is pointed at the responder's own port, so the test does not depend on the network
 * around it.
 */
#include "backends/receiver/SsdpSearch.hpp"

#include "backends/receiver/CurlReceiver.hpp"

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace dovrel {
namespace {

using namespace std::chrono_literals;

// Builds a well-formed answer. The target defaults to the one searched for; a row passes another
// to have the answer refused for that alone.
std::string answer(const std::string& location,
                   const std::string& target = SsdpSearch::searchTarget) {
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nLOCATION: " + location +
           "\r\nST: " + target + "\r\nUSN: uuid:1::" + target + "\r\n\r\n";
}

TEST(SsdpSearch, AnAnswerCountsOnlyFromTheServerItNames) {
    // Only the host of LOCATION goes into the source: port 8080 and the path belong to the
    // description, so both are dropped. A NOTIFY or a 404 is ignored, as neither is a successful
    // answer to a search.
    const struct {
        std::string datagram;
        const char* sender;
        const char* source; // empty: ignored
    } cases[] = {
        {answer("http://192.168.1.20:8080/desc.xml"), "192.168.1.20", "satip://192.168.1.20"},
        {answer("http://192.168.1.20/desc.xml"), "192.168.1.20", "satip://192.168.1.20"},
        {answer("http://192.168.1.99:8080/desc.xml"), "192.168.1.20", ""}, // another host named
        {answer("https://192.168.1.20/desc.xml"), "192.168.1.20", ""},
        {answer("http://192.168.1.20 /desc.xml"), "192.168.1.20", ""},
        {answer("http://192.168.1.20/desc.xml", "upnp:rootdevice"), "192.168.1.20", ""},
        {"HTTP/1.1 404 Not Found\r\n\r\n", "192.168.1.20", ""},
        {"NOTIFY * HTTP/1.1\r\nLOCATION: http://192.168.1.20/\r\n\r\n", "192.168.1.20", ""},
        {"", "192.168.1.20", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SsdpSearch::sourceOf(c.datagram, c.sender), c.source) << c.datagram;
    }
}

// A stand-in on 127.0.0.1 for the servers of a network: to each search it gets it answers as a
// SAT>IP server at 127.0.0.1 (twice), as one naming another host, and with garbage.
class StandInResponder {
public:
    // The port is left at 0, so the system picks a free one and getsockname() tells which. The
    // thread starts last, when the socket is bound and port_ is set.
    StandInResponder() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: closing the socket before the join would let serve() go on using a closed
    // descriptor.
    ~StandInResponder() {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    int searches() const { return searches_; }

private:
    void serve() {
        std::array<char, 2048> buffer{};
        while (!stopping_) {
            pollfd wait{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stopping_ regularly, which keeps the
            // destructor's join short.
            if (::poll(&wait, 1, 20) <= 0) {
                continue;
            }
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &size);
            // recvfrom() returns -1 on failure; that becomes an empty string, which the checks
            // below turn away.
            const std::string search(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
            // The line breaks on both sides make ST and MAN match as whole header lines, in
            // whatever order they come.
            if (!search.starts_with("M-SEARCH * HTTP/1.1\r\n") ||
                search.find("\r\nST: urn:ses-com:device:SatIPServer:1\r\n") == std::string::npos ||
                search.find("\r\nMAN: \"ssdp:discover\"\r\n") == std::string::npos) {
                continue;
            }
            // Counted before answering, so the count is up to date once the search has its result.
            ++searches_;
            for (const std::string& datagram :
                 {answer("http://127.0.0.1:8080/desc.xml"), answer("http://10.1.2.3/desc.xml"),
                  std::string("garbage"), answer("http://127.0.0.1:8080/desc.xml")}) {
                ::sendto(fd_, datagram.data(), datagram.size(), 0,
                         reinterpret_cast<const sockaddr*>(&from), size);
            }
        }
    }

    int fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> searches_ = 0;
    std::thread thread_;
};

TEST(SsdpSearch, FindsTheServerThatAnswersOnceAndIgnoresTheRest) {
    StandInResponder responder;
    CurlReceiver::Config config;
    config.searchAddress = "127.0.0.1";
    config.searchPort = responder.port();
    config.searchTime = 300ms;
    CurlReceiver receiver(config);
    const ReceiverSearchPtr search = receiver.search();
    for (int round = 0; round < 2000 && !search->done; ++round) {
        std::this_thread::sleep_for(2ms);
        receiver.pump();
    }
    ASSERT_TRUE(search->done);
    EXPECT_EQ(search->found, std::vector<std::string>{"satip://127.0.0.1"});
    EXPECT_EQ(responder.searches(), 1);
    EXPECT_EQ(receiver.pending(), 0);
}

TEST(SsdpSearch, NothingAnsweringFindsNothing) {
    std::string why;
    // The list alone cannot tell silence from an unusable address: both calls return it empty.
    EXPECT_TRUE(SsdpSearch::run("127.0.0.1", 9, 100ms, why).empty()); // the discard port
    EXPECT_TRUE(SsdpSearch::run("not an address", 1900, 100ms, why).empty());
    EXPECT_FALSE(why.empty());
}

} // namespace
} // namespace dovrel
