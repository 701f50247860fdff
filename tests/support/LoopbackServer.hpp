#pragma once

#include <functional>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

namespace dovrel::test {

class SelfSignedCertificate;

// An HTTP server on 127.0.0.1 at a free port, answering from a background thread until it is
// destroyed. Routes are added by the function handed to the constructor, before it listens.
class LoopbackServer {
public:
    using Routes = std::function<void(httplib::Server&)>;

    explicit LoopbackServer(const Routes& routes);
    // Serves HTTPS with the certificate, which must outlive the server.
    LoopbackServer(const Routes& routes, const SelfSignedCertificate& certificate);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https for a server with a certificate) followed by path.
    std::string url(const std::string& path) const;

private:
    LoopbackServer(std::unique_ptr<httplib::Server> server, const Routes& routes,
                   std::string scheme);

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
};

// A loopback port on which connections are refused, for as long as this lives: bound and never
// listened on, so that no other program (another test running at once) can take it meanwhile.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    int number() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string url() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

} // namespace dovrel::test
