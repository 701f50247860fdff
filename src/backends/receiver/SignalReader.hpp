#pragma once

#include "backends/host/ReceiverAddress.hpp"
#include "backends/receiver/JsonSignal.hpp"
#include "platform/Receiver.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace dovrel {

// Reads receivers' signal over the network, blocking: one thread uses it (a worker of the
// application's receiver, or a request of the relay). SAT>IP over RTSP through libcurl: without
// a transponder, DESCRIBE of the server (the tuners its streams use); with one, a session of
// our own tuned to it (SETUP with no PIDs to stream, PLAY), then DESCRIBE of that stream, the
// session kept alive and torn down by release() or a change of transponder. JSON receivers:
// GET of "/api/signal", else (the path not found) of "/api/status/inputs", remembered per
// receiver. Every request ends within `timeout`; answers over 64 KB are refused.
class SignalReader {
public:
    explicit SignalReader(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    ~SignalReader(); // tears the sessions down
    SignalReader(const SignalReader&) = delete;
    SignalReader& operator=(const SignalReader&) = delete;

    // One reading, or none and why (one short line).
    std::optional<SignalReading> read(const ReceiverAddress& address,
                                      const std::optional<Transponder>& transponder,
                                      std::string& why);
    // Tears down every session opened by read.
    void release();

    // The SETUP query of a transponder ("?src=1&freq=...&pol=...&msys=...&sr=...&pids=none").
    static std::string tuningQuery(const Transponder& transponder);

    struct Session; // one RTSP connection and what it has set up

private:
    std::optional<SignalReading> readSatIp(const ReceiverAddress& address,
                                           const std::optional<Transponder>& transponder,
                                           std::string& why);
    std::optional<SignalReading> readJson(const ReceiverAddress& address, std::string& why);

    std::chrono::milliseconds timeout_;
    std::map<std::string, std::unique_ptr<Session>> sessions_; // by address text
    std::map<std::string, JsonSignal::Shape> shapes_;          // by address text
};

} // namespace dovrel
