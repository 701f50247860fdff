#pragma once

#include "platform/Receiver.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// The current tuner's signal in a receiver's JSON answer, in one of two shapes:
// - Signal, the answer of "/api/signal" of the common open receiver web interface: an object
//   with "snr" and "agc" (or its spelling "acg") in percent, 0 to 100, and "lock" (a flag)
//   when the receiver gives it, else locked while the SNR is above 0; "result", when present,
//   must be true. Level = agc × 255 / 100, quality = snr × 15 / 100, rounded.
// - Inputs, the answer of "/api/status/inputs" of the open TV server: "entries", the tuners;
//   the first with a subscription ("subs" above 0) is the one in use, else the first. Its
//   "signal" and "snr" come with their scales: 1 relative (0 to 65535), 2 in thousandths of a
//   dB(m) (signal -80 to -20 dBm over the level's range, SNR 0 to 15 dB as the quality). A tuner
//   delivering a stream ("bps" above 0) is locked.
// Parsed strictly: anything else (not JSON, a missing or mistyped field, a value out of range, a
// scale of 0, which means the tuner does not report it) gives no reading and why.
class JsonSignal {
public:
    JsonSignal() = delete;

    enum class Shape { Signal, Inputs };

    static constexpr std::string_view signalPath = "/api/signal";
    static constexpr std::string_view inputsPath = "/api/status/inputs";

    static std::optional<SignalReading> parse(std::string_view body, Shape shape, std::string& why);
};

} // namespace dovrel
