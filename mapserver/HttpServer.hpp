#pragma once

#include "HttpExchange.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dovrel::mapd {

class JobPool;

// What one client may ask of the server, and for how long.
struct HttpLimits {
    std::size_t bodyBytes = 64 * 1024;    // larger bodies: 413, before they are read
    std::size_t headerLines = 100;        // more: 431
    std::size_t headerBytes = 16 * 1024;  // more: 431
    std::chrono::seconds headersTime{10}; // from the connection or the previous answer
    std::chrono::seconds requestTime{30}; // the same, to the answer
    std::chrono::seconds stallTime{10};   // sending an answer without progress
    unsigned connections = 512;
    unsigned connectionsPerAddress = 32;
    unsigned threads = 4; // each with its own event loop
    // The threads that make the answers, shared by every connection: a connection's loop does
    // not wait while its answer is made, and clients held by one loop are answered at once.
    unsigned answerThreads = std::max(1U, std::thread::hardware_concurrency());
    // The clock of the deadlines; the tests move one of their own.
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
    // Called once a request has ended and its connection's next deadlines are set (after its
    // answer's last byte left): the tests wait on it before they move their clock.
    std::function<void()> requestEnded;
};

// The HTTP(S) server under the service: reads requests within the limits, answers those it
// refuses itself (400, 413, 431) and passes the others to its handler, on a pool of event-loop
// threads; the handler runs on a pool of its own while the connection waits. Connections past
// their deadline are closed.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using LogLine = std::function<void(const std::string&)>;

    HttpServer(Handler handler, HttpLimits limits, LogLine log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // HTTPS with these PEM texts, read from the files named in `source`; before bind().
    void useTls(std::string certificate, std::string privateKey, std::string source);
    // Listens on the address and port (0 for any free one, never a port another socket holds)
    // and starts answering; the port bound, or -1 with error() saying why.
    int bind(const std::string& address, int port);
    const std::string& error() const { return error_; }
    // Closes connections past their deadline until stop() is called from another thread, also
    // when stop() came first; then stops the server.
    void serve();
    void stop();

private:
    friend struct HttpServerCallbacks;
    struct Connection;
    struct Daemon;
    void sweep();
    void stopDaemon();

    Handler handler_;
    HttpLimits limits_;
    LogLine log_;
    std::string certificate_;
    std::string privateKey_;
    std::string tlsSource_;
    std::string error_;
    std::unique_ptr<JobPool> answers_;
    std::unique_ptr<Daemon> daemon_;
    std::mutex stopMutex_;
    std::condition_variable stopAsked_;
    bool stopping_ = false;
};

} // namespace dovrel::mapd
