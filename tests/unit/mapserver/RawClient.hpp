#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace dovrel::test {

// A client that writes raw bytes to a loopback server and reads what comes back, for requests
// no HTTP library would send. Each wait is bounded: a server that stays silent ends it.
class RawClient {
public:
    // Connects to 127.0.0.1:port from the loopback address `from` (127.0.0.0/8: every one is
    // this machine's, so one test can be several clients).
    RawClient(int port, const char* from = "127.0.0.1");
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // False once the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // What the server sends until it closes, at most `limit` bytes.
    std::string readAll(std::size_t limit = 1 << 20);
    // One answer on a kept-alive connection: its header and its Content-Length's bytes.
    std::string readAnswer();
    // Whether anything comes (bytes or the close) within the time: for what must not come, so
    // a slow machine cannot make it fail.
    bool answerWithin(std::chrono::milliseconds time);
    // True when the server has closed the connection by now (nothing read is pending).
    bool closedByServer();
    // Waits, boundedly, until the server closes the connection; false if it did not.
    bool waitClosed();

private:
    int socket_ = -1;
};

// The status of a raw answer ("HTTP/1.1 431 ..." gives 431), or 0.
int statusOf(const std::string& answer);
// The body of a raw answer: what follows its header.
std::string bodyOf(const std::string& answer);

} // namespace dovrel::test
