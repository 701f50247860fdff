#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace dovrel::test {

// A virtual X server on a display number it picks itself, for the time of a test.
class XvfbServer {
public:
    // Starts Xvfb, found on PATH, and waits until it takes clients; running() is false when it
    // did not, and found() tells whether there was a program to start. The deadline only gives up
    // on a server that never starts, however loaded the machine.
    explicit XvfbServer(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();

    bool found() const { return found_; }
    bool running() const { return !display_.empty(); }
    // Such as ":3".
    const std::string& display() const { return display_; }

private:
    bool found_ = true;
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace dovrel::test
