#pragma once

#include "backends/receiver/JobThread.hpp"
#include "platform/Receiver.hpp"

#include <chrono>
#include <string>

namespace dovrel {

// The receiver service over the network: readings through SignalReader (libcurl's RTSP and
// HTTP) on a worker thread of their own, one after another, and searches through SsdpSearch
// on another, so that a search never holds a reading up. pump() hands the finished ones to the
// frame loop. A source that is not a receiver address gives an error at the next pump.
class CurlReceiver final : public Receiver {
public:
    struct Config {
        std::chrono::milliseconds timeout{1000}; // longest wait for one answer
        std::string searchAddress = "239.255.255.250";
        int searchPort = 1900;
        std::chrono::milliseconds searchTime{1500};
    };

    explicit CurlReceiver(Config config);
    CurlReceiver() : CurlReceiver(Config{}) {}
    ~CurlReceiver() override;

    SignalRequestPtr read(std::string_view source,
                          const std::optional<Transponder>& transponder) override;
    ReceiverSearchPtr search() override;
    void release() override;
    void pump() override;
    int pending() const override { return pending_; }

    struct Readers; // the worker's own SignalReader

private:
    Config config_;
    std::unique_ptr<Readers> readers_;
    JobThread readings_;
    JobThread searches_;
    int pending_ = 0;
};

} // namespace dovrel
