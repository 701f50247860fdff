/*
 * A blocking TCP client that sends and receives raw bytes, so tests control exactly what goes over
 * the connection and when. Every wait for data or for room to send goes through poll with a time
 * limit, so a silent server ends a call instead of hanging the test.
 */
#include "RawClient.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace dovrel::test {

namespace {

// Long enough for a loaded machine; only a server that never answers waits this long.
constexpr int patienceMs = 20000;

// Also true once the peer has closed or the socket has failed; the recv that follows tells these
// apart from data.
bool readable(int socket, int waitMs) {
    pollfd event{socket, POLLIN, 0};
    return ::poll(&event, 1, waitMs) > 0;
}

} // namespace

RawClient::RawClient(int port, const char* from) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // Binding to the given address before connecting makes the server see it as the peer, so one
    // machine can act as several clients.
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        throw std::runtime_error("cannot connect from " + std::string(from));
    }
}

RawClient::~RawClient() {
    ::close(socket_);
}

bool RawClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd event{socket_, POLLOUT, 0};
        if (::poll(&event, 1, patienceMs) <= 0 || (event.revents & (POLLERR | POLLHUP)) != 0) {
            return false;
        }
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
        // into an error instead of a SIGPIPE that would kill the process.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RawClient::readAll(std::size_t limit) {
    std::string out;
    char buffer[65536];
    // The limit is tested before each read, so the result can exceed it by almost one buffer.
    while (out.size() < limit && readable(socket_, patienceMs)) {
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

std::string RawClient::readAnswer() {
    std::string out;
    char c = 0;
    // Reads the head byte by byte so as not to take bytes past its end, which could belong to the
    // body or the next answer.
    while (!out.ends_with("\r\n\r\n") && readable(socket_, patienceMs) &&
           ::recv(socket_, &c, 1, 0) == 1) {
        out += c;
    }
    const auto at = out.find("Content-Length: ");
    // 16 is the length of "Content-Length: ". Without that header, no body is read.
    std::size_t length = at == std::string::npos ? 0 : std::stoul(out.substr(at + 16));
    char buffer[65536];
    while (length > 0 && readable(socket_, patienceMs)) {
        const ssize_t got = ::recv(socket_, buffer, std::min(length, sizeof buffer), 0);
        if (got <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
        length -= static_cast<std::size_t>(got);
    }
    return out;
}

bool RawClient::answerWithin(std::chrono::milliseconds time) {
    return readable(socket_, static_cast<int>(time.count()));
}

bool RawClient::closedByServer() {
    char c = 0;
    // Peeking leaves the data in place for later reads. Unread data counts as open, even if the
    // server has closed behind it.
    const ssize_t got = ::recv(socket_, &c, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool RawClient::waitClosed() {
    char buffer[4096];
    while (readable(socket_, patienceMs)) {
        // Discards whatever still arrives, so a close behind unread data is found too.
        if (::recv(socket_, buffer, sizeof buffer, 0) <= 0) {
            return true;
        }
    }
    return false;
}

int statusOf(const std::string& answer) {
    const auto space = answer.find(' ');
    if (!answer.starts_with("HTTP/1.") || space == std::string::npos) {
        return 0;
    }
    // For "HTTP/1.1 404 Not Found", atoi starts after the first space and stops at the next,
    // giving 404.
    return std::atoi(answer.c_str() + space + 1);
}

std::string bodyOf(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

} // namespace dovrel::test
