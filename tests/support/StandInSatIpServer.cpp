/*
 * Speaks just enough RTSP over loopback TCP to play a SAT>IP tuner whose signal values and
 * misbehaviour a test can change while clients are connected. One thread accepts connections and
 * starts a thread for each, which cuts the incoming bytes into requests and sends what reply()
 * returns. mutex_ guards the mode, tuner values, request log and connection list, which these
 * threads share with the test.
 */
#include "StandInSatIpServer.hpp"

#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace dovrel::test {

namespace {

// A listening socket on 127.0.0.1 at port (0: a free one).
int listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error("the stand-in SAT>IP server cannot listen");
    }
    return fd;
}

std::string headerValue(const std::string& request, const std::string& name) {
    const std::size_t at = request.find("\r\n" + name + ":");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the line break, the name and the colon, for CSeq 2 + 4 + 1 = 7 characters from at, and
    // then the spaces before the value.
    const std::size_t begin = request.find_first_not_of(' ', at + name.size() + 3);
    return request.substr(begin, request.find("\r\n", begin) - begin);
}

} // namespace

StandInSatIpServer::StandInSatIpServer() : listener_(listenOn(0)) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { serve(); });
}

StandInSatIpServer::~StandInSatIpServer() {
    stopping_ = true;
    // Joined first, so that connections_ and threads_ can no longer grow while they are shut down
    // and joined below.
    acceptor_.join();
    {
        const std::lock_guard lock(mutex_);
        for (const int connection : connections_) {
            ::shutdown(connection, SHUT_RDWR);
        }
    }
    // mutex_ must be released by now, since a thread still inside reply() has to take it before it
    // can finish.
    for (std::thread& thread : threads_) {
        thread.join();
    }
    // Closed only after the threads have ended, so none of them can use a descriptor number that
    // has since been given to something else.
    for (const int connection : connections_) {
        ::close(connection);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

std::string StandInSatIpServer::source() const {
    return "satip://127.0.0.1:" + std::to_string(port_);
}

void StandInSatIpServer::setTuner(int level, bool lock, int quality) {
    const std::lock_guard guard(mutex_);
    level_ = level;
    lock_ = lock;
    quality_ = quality;
}

void StandInSatIpServer::setMode(Mode mode) {
    const std::lock_guard lock(mutex_);
    mode_ = mode;
    // Ends the existing connections without closing them, as their threads still use the
    // descriptors; serve() turns away new ones while the mode lasts.
    if (mode == Mode::Gone) {
        for (const int connection : connections_) {
            ::shutdown(connection, SHUT_RDWR);
        }
    }
}

std::vector<std::string> StandInSatIpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void StandInSatIpServer::serve() {
    while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) {
            continue;
        }
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        // Held from the mode check through the registration, so setMode(Gone) either finds this
        // connection in the list or has its mode seen here.
        const std::lock_guard lock(mutex_);
        if (mode_ == Mode::Gone) {
            ::close(connection); // as a refused connection, without a reply
            continue;
        }
        connections_.push_back(connection);
        threads_.emplace_back([this, connection] { answer(connection); });
    }
}

void StandInSatIpServer::answer(int connection) {
    std::string pending;
    std::array<char, 4096> buffer{};
    while (!stopping_) {
        // Requests already received are answered before waiting for more: two that arrive in one
        // read get two replies, and one split across reads stays in pending until its blank line
        // comes.
        const std::size_t end = pending.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::string request = pending.substr(0, end + 4);
            pending.erase(0, end + 4);
            const std::string bytes = reply(request);
            // An empty reply sends nothing and keeps the loop reading.
            if (!bytes.empty() &&
                ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
                return;
            }
            continue;
        }
        pollfd wait{connection, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) {
            continue;
        }
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            return;
        }
        pending.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

std::string StandInSatIpServer::reply(const std::string& request) {
    const std::string line = request.substr(0, request.find("\r\n"));
    const std::string method = line.substr(0, line.find(' '));
    const std::size_t uriStart = line.find(' ') + 1;
    // For "DESCRIBE /x RTSP/1.0", uriStart is 9 and the last space is at 11, which leaves the two
    // characters "/x".
    const std::string uri = line.substr(uriStart, line.rfind(' ') - uriStart);
    const std::lock_guard lock(mutex_);
    // Logged before the mode is considered, so requests() also shows those left unanswered.
    requests_.push_back(method + " " + uri);
    if (mode_ == Mode::Stall || mode_ == Mode::Gone) {
        return {};
    }
    std::string head = "RTSP/1.0 200 OK\r\nCSeq: " + headerValue(request, "CSeq") + "\r\n";
    std::string body;
    if (method == "SETUP") {
        tuned_ = true;
        head += "Session: 12345678;timeout=60\r\ncom.ses.streamID: 7\r\nTransport: " +
                headerValue(request, "Transport") + "\r\n";
    } else if (method == "TEARDOWN") {
        tuned_ = false;
    } else if (method == "DESCRIBE") {
        if (mode_ == Mode::NoTuner) {
            return "RTSP/1.0 404 Not Found\r\nCSeq: " + headerValue(request, "CSeq") + "\r\n\r\n";
        }
        // After setTuner(200, true, 12) the line carries "tuner=1,200,1,12" and then fixed values;
        // Garbage puts two words and an empty field where those three numbers belong.
        body = mode_ == Mode::Garbage
                   ? "v=0\r\na=fmtp:33 ver=1.0;src=1;tuner=1,lots,yes,;pids=0\r\n"
                   : "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=SatIPServer:1 1\r\nt=0 0\r\n"
                     "m=video 0 RTP/AVP 33\r\na=control:stream=7\r\na=fmtp:33 ver=1.0;src=1;"
                     "tuner=1," +
                         std::to_string(level_) + "," + (lock_ ? "1" : "0") + "," +
                         std::to_string(quality_) +
                         ",11494.00,h,dvbs2,8psk,on,0.35,22000,34;"
                         "pids=none\r\na=sendonly\r\n";
        head += "Content-Type: application/sdp\r\nContent-Base: rtsp://127.0.0.1:" +
                std::to_string(port_) + "/\r\n";
    }
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return head + body;
}

} // namespace dovrel::test
