/*
 * Answers loopback HTTP requests with raw bytes at a chosen pace, to show how a client copes with
 * slow, silent or odd servers. One thread runs serve(), which accepts connections and gives each
 * its own thread; that thread reads the request head, asks answers_ for the reply and sends it.
 * The threads learn of a stop or a refusal from shared flags, which they look at again after each
 * short wait.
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

namespace {

// How often waiting threads look at the server's state again.
constexpr std::chrono::milliseconds tick(20);

// The target of a request's first line ("GET /path?query HTTP/1.1").
std::string targetOf(std::string_view request) {
    // In "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the 6 characters from index 4 are
    // returned: "/a?b=1".
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    if (start == std::string_view::npos || end == std::string_view::npos) {
        return {};
    }
    return std::string(request.substr(start + 1, end - start - 1));
}

} // namespace

RawResponseServer::RawResponseServer(std::string response)
    : RawResponseServer(
          [response = std::move(response)](const std::string&) { return Answer{response}; }) {}

RawResponseServer::RawResponseServer(Answers answers) : answers_(std::move(answers)) {
    // Listening before the thread exists sets port_ for url() and lets a failure reach the caller
    // as an exception.
    listen();
    thread_ = std::thread([this] { serve(); });
}

RawResponseServer::~RawResponseServer() {
    stopping_ = true;
    // Once serve() has ended nothing adds to connections_, so the loop below can walk it without
    // the mutex.
    thread_.join();
    for (std::thread& connection : connections_) {
        connection.join();
    }
}

std::string RawResponseServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawResponseServer::refuseConnections(bool refuse) {
    refusing_ = refuse;
    // Only the serving thread opens or closes the listener after construction, so the caller waits
    // until listening_ shows that the change has happened.
    while (listening_ == refuse) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void RawResponseServer::listen() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_)); // 0 the first time: any port
    socklen_t length = sizeof(address);
    if (listener < 0 ||
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        throw std::runtime_error("raw response server: cannot listen on loopback");
    }
    // Kept for the next listen(), so that a server which refused for a while comes back on the
    // same port and its earlier URLs still work.
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    listening_ = true;
}

void RawResponseServer::serve() {
    while (!stopping_) {
        // True when the wish and the socket disagree: refusing with a listener open, or accepting
        // with none.
        if (refusing_ != (listener_ < 0)) {
            if (refusing_) {
                ::close(listener_);
                listener_ = -1;
                listening_ = false;
            } else {
                listen();
            }
        }
        if (listener_ < 0) {
            std::this_thread::sleep_for(tick);
            continue;
        }
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(tick.count())) <= 0) {
            continue;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection >= 0) {
            const std::lock_guard lock(connectionsMutex_);
            connections_.emplace_back([this, connection] {
                answer(connection);
                ::close(connection);
            });
        }
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

void RawResponseServer::answer(int connection) const {
    std::string request;
    char buffer[4096];
    // The head may arrive in several pieces, so they are gathered until its blank line; a body is
    // not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (stopping_) {
            return;
        }
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(tick.count())) <= 0) {
            continue;
        }
        const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // Runs on the connection's thread, so answers_ may be called for several requests at once.
    send(connection, answers_(targetOf(request)));
}

void RawResponseServer::send(int connection, const Answer& answer) const {
    std::string_view rest = answer.bytes;
    switch (answer.pace) {
    case Pace::Silent:
        while (pause(connection, tick)) {
        }
        return;
    case Pace::OneASecond:
        for (const char byte : rest) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by
            // default end the whole test process.
            if (::send(connection, &byte, 1, MSG_NOSIGNAL) != 1 ||
                !pause(connection, std::chrono::seconds(1))) {
                return;
            }
        }
        return;
    case Pace::Whole:
        break;
    }
    // send() may take only part of the bytes, so the rest is offered again.
    while (!rest.empty()) {
        const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return; // the client gave up, as it does past its body limit
        }
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Returns true when the time passed with the client still there, false as soon as it closed or the
// server is stopping. Each poll lasts at most one tick, so a stop is noticed quickly even within a
// pause of a second.
bool RawResponseServer::pause(int connection, std::chrono::milliseconds time) const {
    const auto until = std::chrono::steady_clock::now() + time;
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        // A client that closed makes the socket readable with nothing to read.
        pollfd closed{connection, POLLIN, 0};
        if (::poll(&closed, 1, static_cast<int>(tick.count())) > 0) {
            char byte = 0;
            // MSG_PEEK leaves the byte unread, and MSG_DONTWAIT keeps the check from blocking.
            if (::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
                return false;
            }
            std::this_thread::sleep_for(tick); // more request bytes: not a close
        }
    }
    return !stopping_;
}

} // namespace dovrel::test
