/*
 * Queues requests and completes them in pump(), with the reading and sources set at that moment,
 * not when they were asked for. The queues share ownership, so a request its caller drops still
 * lives until pump() clears them.
 */
#include "backends/sim/SimReceiver.hpp"

namespace dovrel {

SignalRequestPtr SimReceiver::read(std::string_view /*source*/,
                                   const std::optional<Transponder>& transponder) {
    lastTransponder_ = transponder;
    readings_.push_back(std::make_shared<SignalRequest>());
    return readings_.back();
}

ReceiverSearchPtr SimReceiver::search() {
    searches_.push_back(std::make_shared<ReceiverSearch>());
    return searches_.back();
}

void SimReceiver::pump() {
    for (const SignalRequestPtr& request : readings_) {
        request->reading = reading_;
        // No reading still completes the request, with error filled in.
        if (!reading_) {
            request->error = "the simulated receiver gives no reading";
        }
        request->done = true;
    }
    readings_.clear();
    for (const ReceiverSearchPtr& search : searches_) {
        search->found = found_;
        search->done = true;
    }
    searches_.clear();
}

} // namespace dovrel
