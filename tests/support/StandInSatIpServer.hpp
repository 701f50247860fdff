#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dovrel::test {

// A SAT>IP server's RTSP on 127.0.0.1, as the test sets it over time: DESCRIBE answers a
// session description whose tuner field carries the level, lock and quality set (the tuner in
// use, or after a SETUP the session's stream), or nothing in use (404); it can answer garbage,
// stall (read requests and never answer) or be gone (connections refused). SETUP opens stream 7
// with a session; PLAY, OPTIONS and TEARDOWN are answered 200. Each request's method and URI are
// kept. Connections stay open, one thread each, with every CSeq echoed.
class StandInSatIpServer {
public:
    enum class Mode { Answer, NoTuner, Garbage, Stall, Gone };

    StandInSatIpServer();
    ~StandInSatIpServer();
    StandInSatIpServer(const StandInSatIpServer&) = delete;
    StandInSatIpServer& operator=(const StandInSatIpServer&) = delete;

    int port() const { return port_; }
    // "satip://127.0.0.1:<port>".
    std::string source() const;
    void setTuner(int level, bool lock, int quality);
    void setMode(Mode mode);
    // "METHOD URI" of every request so far.
    std::vector<std::string> requests() const;

private:
    void serve();
    void answer(int connection);
    std::string reply(const std::string& request);
    void listenAgain();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    int level_ = 0;
    bool lock_ = false;
    int quality_ = 0;
    Mode mode_ = Mode::Answer;
    bool tuned_ = false;
    std::vector<std::string> requests_;
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

} // namespace dovrel::test
