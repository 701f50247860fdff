#pragma once

#include "platform/Receiver.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dovrel {

// The simulated phone's receiver: every source answers with the reading set here (none: the
// source does not answer), and a search finds the sources set here. Requests complete at the
// next pump, as a receiver on the home network answers within a frame or two.
class SimReceiver final : public Receiver {
public:
    // The reading every source gives from now on; none makes them give an error.
    void setReading(std::optional<SignalReading> reading) { reading_ = reading; }
    void setFound(std::vector<std::string> sources) { found_ = std::move(sources); }
    // The transponder of the latest read, none when it asked for the tuner in use.
    const std::optional<Transponder>& lastTransponder() const { return lastTransponder_; }
    int releases() const { return releases_; }

    SignalRequestPtr read(std::string_view source,
                          const std::optional<Transponder>& transponder) override;
    ReceiverSearchPtr search() override;
    void release() override { ++releases_; }
    void pump() override;
    int pending() const override { return static_cast<int>(readings_.size() + searches_.size()); }

private:
    std::optional<SignalReading> reading_;
    std::vector<std::string> found_;
    std::optional<Transponder> lastTransponder_;
    int releases_ = 0;
    std::vector<SignalRequestPtr> readings_;
    std::vector<ReceiverSearchPtr> searches_;
};

} // namespace dovrel
