#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace dovrel::test {

// An HTTP server on 127.0.0.1 at a free port, answering from a background thread until it is
// destroyed. Routes are added by the function handed to the constructor, before it listens.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

// A loopback port that nothing listens on (bound once to find it, then released).
int unusedPort();

} // namespace dovrel::test
