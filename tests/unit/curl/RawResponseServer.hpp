#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace dovrel::test {

// A peer on 127.0.0.1 that answers every request with the same bytes, written as given: for
// answers an HTTP library will not produce (a status line of any length, a body compressed by
// the test). Each connection gets the bytes after its request's header, then is closed.
class RawResponseServer {
public:
    explicit RawResponseServer(std::string response);
    ~RawResponseServer();
    RawResponseServer(const RawResponseServer&) = delete;
    RawResponseServer& operator=(const RawResponseServer&) = delete;

    std::string url(const std::string& path) const;

private:
    void serve();
    void answer(int connection) const;

    std::string response_;
    int listener_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace dovrel::test
