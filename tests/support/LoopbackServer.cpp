/*
 * Runs a real httplib server on a background thread for tests, and holds a loopback port that
 * refuses connections. Both public constructors delegate to the private one, which registers the
 * routes, binds, starts the thread and returns only once the server is running. The destructor
 * stops the server before joining, since the thread stays in its listen call until then.
 */
#include "LoopbackServer.hpp"

#include "SelfSignedCertificate.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace dovrel::test {

LoopbackServer::LoopbackServer(const Routes& routes)
    : LoopbackServer(std::make_unique<httplib::Server>(), routes, "http") {}

LoopbackServer::LoopbackServer(const Routes& routes, const SelfSignedCertificate& certificate)
    : LoopbackServer(
          std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key()),
          routes, "https") {}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, const Routes& routes,
                               std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
    if (!server_->is_valid()) {
        throw std::runtime_error("loopback server: cannot serve " + scheme_);
    }
    routes(*server_);
    // Binding happens here rather than on the thread, so port_ is known before url() can be
    // called, and both throws come while there is no thread to join.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ < 0) {
        throw std::runtime_error("loopback server: no free port");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only takes effect once the server runs, so wait for that before handing it out.
    while (!server_->is_running()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    server_->stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

RefusedPort::RefusedPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (socket_ < 0) {
        throw std::runtime_error("RefusedPort: no socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then writes the chosen port back into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket_);
        // A constructor that throws gets no destructor call, so the socket is closed by hand
        // first.
        throw std::runtime_error("RefusedPort: bind failed");
    }
    port_ = ntohs(address.sin_port);
}

RefusedPort::~RefusedPort() {
    ::close(socket_);
}

std::string RefusedPort::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

} // namespace dovrel::test
