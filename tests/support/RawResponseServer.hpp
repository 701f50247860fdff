#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dovrel::test {

// A peer on 127.0.0.1 that answers with bytes written as given: for answers an HTTP library will
// not produce (a status line of any length, a body compressed by the test, a body cut short) and
// for peers that misbehave in time (silent, a byte a second) or go away (the connection refused).
// Each connection is served on its own thread: it gets the answer for its request's target after
// the request's header, then is closed.
class RawResponseServer {
public:
    // How the answer's bytes are sent.
    enum class Pace {
        Whole,      // at once
        OneASecond, // one byte a second
        Silent,     // none: the connection stays open until the client or the server ends it
    };
    struct Answer {
        std::string bytes;
        Pace pace = Pace::Whole;
    };
    // The answer to a request for a target (the path and query of its request line).
    using Answers = std::function<Answer(const std::string& target)>;

    // Answers every request with the same bytes, at once.
    explicit RawResponseServer(std::string response);
    explicit RawResponseServer(Answers answers);
    ~RawResponseServer();
    RawResponseServer(const RawResponseServer&) = delete;
    RawResponseServer& operator=(const RawResponseServer&) = delete;

    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    // Stops listening, so that connections are refused, or listens again on the same port.
    void refuseConnections(bool refuse);

private:
    void listen();
    void serve();
    void answer(int connection) const;
    // Sends the bytes at the pace, until the client goes away or the server stops.
    void send(int connection, const Answer& answer) const;
    // Waits up to the time, or until the server stops or the client closes; false then.
    bool pause(int connection, std::chrono::milliseconds time) const;

    Answers answers_;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> refusing_ = false;
    std::atomic<bool> listening_ = false;
    std::mutex connectionsMutex_;
    std::vector<std::thread> connections_;
    int listener_ = -1; // the serving thread's
    std::thread thread_;
};

} // namespace dovrel::test
