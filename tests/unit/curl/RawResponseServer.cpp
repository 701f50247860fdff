/*
 * Plays back a stored byte string to HTTP clients over plain sockets. The constructor opens a
 * loopback listener, then starts a thread in serve(), which takes one connection at a time and
 * hands it to answer(). The destructor sets stopping_, the flag both threads share, and joins the
 * thread before closing the listener, so serve() cannot poll a closed descriptor.
 */
#include "RawResponseServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace dovrel::test {

RawResponseServer::RawResponseServer(std::string response)
    : response_(std::move(response)), listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // The zeroed address leaves the port at 0, so the system picks a free one; getsockname() reads
    // it back for url().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        if (listener_ >= 0) {
            ::close(listener_);
        }
        throw std::runtime_error("raw response server: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawResponseServer::~RawResponseServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string RawResponseServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawResponseServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue; // looks at stopping_ again every 20 ms
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection >= 0) {
            answer(connection);
            ::close(connection);
        }
    }
}

void RawResponseServer::answer(int connection) const {
    std::string request;
    char buffer[4096];
    // The blank line may be split over several reads, so the search covers all bytes received so
    // far.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::string_view rest = response_;
    while (!rest.empty()) {
        // With MSG_NOSIGNAL a write to a closed connection returns an error instead of raising
        // SIGPIPE, which would end the test process.
        const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return; // the client gave up, as it does past its body limit
        }
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
}

} // namespace dovrel::test
