#pragma once

#include "platform/Receiver.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// The tuner's signal in a SAT>IP server's DESCRIBE answer: an SDP text ("v=0" first) whose
// media attributes carry "tuner=ID,LEVEL,LOCK,QUALITY,..." (level 0-255, lock 0 or 1, quality
// 0-15). Several streams: the first locked tuner, else the first one.
class TunerField {
public:
    TunerField() = delete;

    // The reading, or none with why: not SDP, no tuner field, or a field out of its form or
    // range anywhere in the answer (a garbled answer gives no reading at all).
    static std::optional<SignalReading> parse(std::string_view sdp, std::string& why);
};

} // namespace dovrel
